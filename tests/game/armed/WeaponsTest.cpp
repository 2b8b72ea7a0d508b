// Gun firing, reloading, weapon slots and the syringe, on a player built in code.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/armed/ArmedTestRig.h"
#include "game/player/HealthManager.h"
#include "game/player/ShooterManager.h"
#include "game/player/WeaponChecker.h"
#include "game/player/WeaponManager.h"
#include "game/state/GameManager.h"

namespace {

// Sets gun and manager fields directly, steps simulated time through rt, then reads back the
// fields, the log and the game record. Apart from the ownership check, the tests start with
// MakeArmedPlayer, which leaves the first weapon drawn and ready. The record fetched in the
// constructor is the one the weapons take clip sizes, damage and reserves from and write the
// reserve back to, so a test can compare a gun with it or change it midway. Delays such as
// drawing, reloading and healing finish only when time is advanced, so the waits are part of each
// check.
class WeaponsTest : public ::testing::Test {
protected:
    WeaponsTest() {
        game::RegisterWeaponTypes();
        input = rt.Rt().AddSubsystem(std::make_unique<engine::InputSystem>());
        rt.Rt().AddSubsystem(std::make_unique<engine::TweenSystem>());
        rt.Bootstrap();
        rt.Frames(1);
        record = rt.Record();
    }

    // Player at the origin looking along +Z, two weapon slots under the camera and a syringe.
    void MakeArmedPlayer(int slots = 2) {
        player = rt.MakeRealPlayer({0, 0, 0});
        camera = rt.W().CreateObject("PlayerCam", player);
        camera->SetTag("MainCamera");
        camera->Transform().SetLocalPosition({0, 1.0f, 0});
        camera->AddComponent<engine::Camera>();
        // The syringe and guns are built detached and inactive, so their components are filled in
        // before they join the world and before the manager picks a weapon to draw.
        auto syringe = std::make_unique<engine::SceneObject>("Syringe");
        syringe->SetActive(false);
        syringe->AddComponent<engine::AudioSource>();
        syringe->AddComponent<game::HealthManager>();
        std::vector<std::unique_ptr<engine::SceneObject>> guns;
        for (int i = 0; i < slots; ++i) {
            auto g = std::make_unique<engine::SceneObject>(i == 0 ? "Pistol" : "Shotgun");
            g->SetActive(false);
            g->Transform().SetLocalRotation(engine::EulerDegrees(hipTurn));
            g->AddComponent<engine::AudioSource>();
            auto* s = g->AddComponent<game::ShooterManager>();
            // The component starts off as well as its object. Drawing has to switch on both, which
            // is why later checks use IsActiveAndEnabled and not ActiveSelf alone.
            s->SetEnabled(false);
            s->Enemy = "Enemy";
            s->Glass = "Glass";
            s->Reload = "PickUp";
            s->fireSound = "Beep";
            s->ReloadTime = 0.5f;
            // A mask with one bit set for the player's layer, not the layer number itself.
            s->ignoreLayer = 1 << gametest::kPlayerLayer;
            guns.push_back(std::move(g));
        }
        wm = player->AddComponent<game::WeaponManager>();
        // Ownership moves from guns into the world under the camera, and the manager's list keeps
        // what Attach returns. No frame runs between adding the manager and filling its lists, so
        // its first update already finds them complete.
        for (auto& g : guns) wm->Weapons.emplace_back(rt.W().Attach(std::move(g), camera));
        wm->Syringe = rt.W().Attach(std::move(syringe), camera);
        rt.Seconds(1.2);  // the draw delay
    }
    // Valid only after MakeArmedPlayer and for an existing slot, as neither is checked here.
    game::ShooterManager* Gun(int slot) { return wm->Weapons[slot]->GetComponent<game::ShooterManager>(); }
    // Set it before MakeArmedPlayer, which copies it into each gun as it is built; a later change
    // has no effect on them.
    engine::Vec3 hipTurn{0.0f};  // the guns' turn at the hip, degrees

    gametest::ArmedRuntime rt;
    engine::InputSystem* input = nullptr;
    std::shared_ptr<game::GameData> record;
    // The raw pointers below refer to objects that the world in rt owns. They stay null until
    // MakeArmedPlayer runs.
    engine::SceneObject* player = nullptr;
    engine::SceneObject* camera = nullptr;
    game::WeaponManager* wm = nullptr;
};

TEST_F(WeaponsTest, StartingWeaponIsDrawnWithAFullClipFromTheRecord) {
    MakeArmedPlayer();
    game::ShooterManager* g = Gun(0);
    EXPECT_TRUE(g->IsActiveAndEnabled());
    EXPECT_FALSE(wm->Weapons[1]->ActiveSelf());
    // Index 0 is the clip size before any upgrade; the slot's currentAmmoLevel picks the entry.
    EXPECT_EQ(g->MaxAmmoClip, record->WS[0].AmmoClip[0]);
    EXPECT_EQ(g->ammo, g->MaxAmmoClip);
    EXPECT_EQ(g->AmmoRemaining, record->Ammos[0]);
    EXPECT_FLOAT_EQ(g->DamagePower, record->WS[0].Damage[0]);
}

TEST_F(WeaponsTest, ReloadArithmetic) {
    MakeArmedPlayer();
    struct Case {
        int clip, reserve, wantClip, wantReserve;
    };
    // With a clip of 6 holding 2, four rounds are missing. A reserve of 3 gives all it has, so 2 +
    // 3 = 5 and 0 are left; a reserve of 10 gives just four, so the clip is 6 and 6 are left.
    for (const Case& c : {Case{2, 3, 5, 0}, Case{2, 10, 6, 6}}) {
        SCOPED_TRACE(testing::Message() << c.clip << "+" << c.reserve);
        game::ShooterManager* g = Gun(0);
        g->MaxAmmoClip = 6;
        g->ammo = c.clip;
        g->AmmoRemaining = c.reserve;
        g->ReloadWeapon();
        EXPECT_FALSE(g->loaded);
        // Just past the ReloadTime of 0.5 s; the ammo moves over at the end of that time, not at
        // the call.
        rt.Seconds(0.6);
        EXPECT_TRUE(g->loaded);
        EXPECT_EQ(g->ammo, c.wantClip);
        EXPECT_EQ(g->AmmoRemaining, c.wantReserve);
        EXPECT_EQ(record->Ammos[0], c.wantReserve);
    }
}

TEST_F(WeaponsTest, ReloadingAFullClipOrWithAnEmptyReserveDoesNothing) {
    MakeArmedPlayer();
    game::ShooterManager* g = Gun(0);
    // The first pair is the full clip. MaxAmmoClip is not set here, so this relies on the record's
    // starting clip holding no more than 12. The second pair has room in the clip but nothing to
    // fill it with.
    for (auto [clip, reserve] : {std::pair{12, 30}, std::pair{3, 0}}) {
        g->ammo = clip;
        g->AmmoRemaining = reserve;
        // Cleared for each pair, so the check below sees only what this attempt logged.
        rt.log.Clear();
        g->ReloadWeapon();
        EXPECT_TRUE(g->loaded);
        EXPECT_FALSE(g->GunAudio->IsPlaying()) << "no reload sound";
        // Waits longer than a reload takes, so one started by mistake would have finished and
        // shown up in the log and the counts.
        rt.Seconds(0.6);
        EXPECT_FALSE(rt.log.Contains("reloaded"));
        EXPECT_EQ(g->ammo, clip);
        EXPECT_EQ(g->AmmoRemaining, reserve);
    }
}

TEST_F(WeaponsTest, SwitchingBackRefillsTheClipWithoutTouchingTheReserve) {
    MakeArmedPlayer();
    game::ShooterManager* g = Gun(0);
    g->ammo = 1;
    const int reserve = g->AmmoRemaining;
    // The gun is already drawn with the old clip size, so the new level can only show once the
    // weapon is drawn again.
    record->WS[0].currentAmmoLevel = 2;  // upgraded meanwhile
    wm->SelectCurrentWeapon(1);
    rt.Seconds(1.1);
    EXPECT_FALSE(wm->Weapons[0]->ActiveSelf());
    EXPECT_TRUE(Gun(1)->IsActiveAndEnabled());
    wm->SelectCurrentWeapon(0);
    rt.Seconds(1.1);
    EXPECT_TRUE(g->IsActiveAndEnabled());
    EXPECT_EQ(g->ammo, record->WS[0].AmmoClip[2]);
    EXPECT_EQ(g->AmmoRemaining, reserve);
    EXPECT_EQ(record->Ammos[0], reserve);
}

TEST_F(WeaponsTest, HoldingFireGivesAtMostOneShotPerFireTimePlusOneFrame) {
    MakeArmedPlayer();
    game::ShooterManager* g = Gun(0);
    // A clip this large never runs dry during the test, so no reload interrupts the firing and the
    // drop in ammo is the number of shots.
    g->ammo = 1000;
    g->MaxAmmoClip = 1000;
    ASSERT_EQ(engine::Input::SetScriptedAxis("Fire", 1.0f, 1.0f), "");
    rt.Seconds(1.0);
    const int shots = 1000 - g->ammo;
    // 0.1 s plus one frame of 1/60 s between shots.
    EXPECT_LE(shots, static_cast<int>(1.0 / (0.1 + 1.0 / 60.0)) + 1);
    // The upper bound is 1 / (0.1 + 0.0167) = 8.57, cut to 8, plus the shot at the start, which
    // makes 9. This lower bound keeps a gun that hardly fires from passing.
    EXPECT_GE(shots, 7);
}

TEST_F(WeaponsTest, EmptyClipRequestsOneReload) {
    MakeArmedPlayer();
    game::ShooterManager* g = Gun(0);
    g->ammo = 0;
    g->AmmoRemaining = 5;
    // Fire stays held over some 18 frames with an empty clip, so many frames could ask for a
    // reload, yet only one may be logged.
    ASSERT_EQ(engine::Input::SetScriptedAxis("Fire", 1.0f, 0.3f), "");
    rt.Seconds(0.3);
    // 0.3 s is still inside the 0.5 s reload. The next wait brings the total to 0.8 s, well past
    // its end.
    EXPECT_TRUE(g->WeaponReloading);
    rt.Seconds(0.5);
    EXPECT_EQ(rt.log.Count("reloaded"), 1u);
    EXPECT_EQ(g->ammo, 5);
    EXPECT_FALSE(g->WeaponReloading);
}

TEST_F(WeaponsTest, GlassHitRemovesTheGlass) {
    MakeArmedPlayer();
    auto* glass = rt.W().CreateObject("Window");
    glass->SetTag("Glass");
    // The pane stands at the camera's height of 1 m on its +Z line, so a shot from the centre of
    // the view meets it.
    glass->Transform().SetPosition({0, 1.0f, 5});
    glass->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.1f});
    rt.Frames(1);
    Gun(0)->Shoot();
    EXPECT_FALSE(glass->ActiveSelf());
}

TEST_F(WeaponsTest, HeadShotTriplesAndTheMultiplierCarriesToAnEnemyWithoutReactions) {
    MakeArmedPlayer();
    // The zombie's head (local y 1.6) sits on the camera's line at z = 5.
    auto body = rt.MakeBodyZombie({.position = {0, -0.6f, 5}});
    rt.Frames(2);
    game::ShooterManager* g = Gun(0);
    g->DamagePower = 20.0f;
    g->Shoot();
    // 20 damage times 3 for the head is 60, which leaves 40 of 100.
    EXPECT_FLOAT_EQ(body.health->CurrentHealth, 40.0f);
    EXPECT_FLOAT_EQ(g->DamageMultiplier, 3.0f);
    EXPECT_TRUE(body.zm->IsPerformingAction) << "head reaction";
    EXPECT_EQ(body.zm->currentTarget.Get(), player->GetComponent<game::PlayerManager>());
    // Removed at once, because the zombie at z = 5 would otherwise stand in the line of fire to
    // the agent at z = 6.
    rt.W().DestroyNow(&body.zm->Object());

    // An enemy with health and a hit box but no zombie reactions (an armed agent).
    auto agent = std::make_unique<engine::SceneObject>("Agent");
    agent->Transform().SetPosition({0, 1.0f, 6});
    auto* health = agent->AddComponent<game::AIHealth>();
    health->MaxHealth = 100.0f;
    agent->SetTag("Enemy");
    agent->AddComponent<engine::BoxCollider>();
    agent->AddComponent<game::HitBox>();
    rt.W().Attach(std::move(agent));
    rt.Frames(2);
    g->Shoot();
    // The multiplier is still 3 from the head shot, as nothing on this enemy sets a new one: 100 -
    // 20 * 3 = 40. A multiplier of 1 would leave 80.
    EXPECT_FLOAT_EQ(health->CurrentHealth, 40.0f);
}

TEST_F(WeaponsTest, EnemyWithoutHitBoxEndsTheShotQuietly) {
    MakeArmedPlayer();
    auto* dummy = rt.W().CreateObject("Dummy");
    dummy->SetTag("Enemy");
    dummy->Transform().SetPosition({0, 1.0f, 4});
    dummy->AddComponent<engine::BoxCollider>();
    rt.Frames(1);
    // Counted after the setup, so that only errors from the shot itself matter.
    const size_t errors = rt.log.CountSeverity(engine::Severity::Error);
    Gun(0)->Shoot();
    EXPECT_EQ(rt.log.CountSeverity(engine::Severity::Error), errors);
}

TEST_F(WeaponsTest, SyringeRefusesAtFullHealthOrWithoutBoxesElseHealsWithOneBox) {
    MakeArmedPlayer();
    auto* ph = player->GetComponent<game::PlayerHealth>();
    record->NoOfMedicBox = 2;
    wm->ActiveSyringe();  // full health
    EXPECT_FALSE(wm->Syringe->ActiveSelf());
    EXPECT_TRUE(wm->Weapons[0]->ActiveSelf());

    ph->CurrentHealth = 30.0f;
    record->NoOfMedicBox = 0;
    wm->ActiveSyringe();  // no boxes
    EXPECT_FALSE(wm->Syringe->ActiveSelf());
    EXPECT_TRUE(wm->Weapons[0]->ActiveSelf());

    record->NoOfMedicBox = 2;
    wm->ActiveSyringe();
    EXPECT_TRUE(wm->Syringe->ActiveSelf());
    EXPECT_FALSE(wm->Weapons[0]->ActiveSelf());
    // After this wait the healing is over: health is full, one of the two boxes is spent, and the
    // weapon's object is back in place of the syringe.
    rt.Seconds(2.1);
    EXPECT_FLOAT_EQ(ph->CurrentHealth, ph->MaxHealth);
    EXPECT_EQ(record->NoOfMedicBox, 1);
    EXPECT_FALSE(wm->Syringe->ActiveSelf());
    EXPECT_TRUE(wm->Weapons[0]->ActiveSelf());
    // The returning gun goes through its draw delay again, so its component is enabled later than
    // its object. The box count is read once more to show that no second box goes.
    rt.Seconds(1.1);
    EXPECT_TRUE(Gun(0)->IsActiveAndEnabled());
    EXPECT_EQ(record->NoOfMedicBox, 1);
}

TEST_F(WeaponsTest, OutOfRangeSlotIsOneContentErrorAndNoSwitch) {
    MakeArmedPlayer();
    const size_t errors = rt.log.CountSeverity(engine::Severity::Error);
    wm->SelectCurrentWeapon(7);
    // Two frames give a repeated error time to appear; the bad slot must be reported once, not on
    // each update.
    rt.Frames(2);
    EXPECT_EQ(rt.log.CountSeverity(engine::Severity::Error), errors + 1);
    EXPECT_EQ(wm->WeaponSelected, 0);
    EXPECT_TRUE(wm->Weapons[0]->ActiveSelf());
}

// Aimed, the gun turns straight from its hip turn, so its sight lines up with the view's centre; back
// at the hip it turns as it was.
TEST_F(WeaponsTest, IronSightTogglesAimZoomAndGunPosition) {
    hipTurn = {-2.0f, -18.0f, -4.0f};
    MakeArmedPlayer();
    const engine::Quat hip = engine::EulerDegrees(hipTurn);
    // Zero when both turns are the same. The absolute value is needed because a quaternion and its
    // negative describe one rotation. A turn of 18 degrees gives 1 - cos(9 degrees), about 0.012,
    // far above the 1e-5 allowed below.
    auto turnedFrom = [](const engine::Quat& a, const engine::Quat& b) { return 1.0f - std::abs(glm::dot(a, b)); };
    game::ShooterManager* g = Gun(0);
    g->IronSightPos = {0, -0.1f, 0.3f};
    g->IronSightZoom = 35.0f;
    g->IronSightZoomOut = 60.0f;
    auto* pm = player->GetComponent<game::PlayerManager>();
    auto* cam = camera->GetComponent<engine::Camera>();
    rt.Seconds(1.0);  // past the delayed sight reset that drawing the weapon started
    EXPECT_TRUE(rt.log.Contains("FOW restting"));
    g->checkIronSight();
    EXPECT_TRUE(rt.log.Contains("Iron SIght is active"));
    EXPECT_TRUE(pm->IsAim);
    rt.Seconds(0.5);
    EXPECT_NEAR(cam->fieldOfView, 35.0f, 0.01f);
    EXPECT_NEAR(glm::length(g->Transform().LocalPosition() - g->IronSightPos), 0.0f, 1e-4f);
    // The identity rotation relative to the camera, so the gun points exactly where the view does.
    EXPECT_LT(turnedFrom(g->Transform().LocalRotation(), engine::Quat(1, 0, 0, 0)), 1e-5f);
    g->checkIronSight();
    EXPECT_FALSE(pm->IsAim);
    rt.Seconds(0.5);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 0.01f);
    EXPECT_NEAR(glm::length(g->Transform().LocalPosition() - g->OriginPos), 0.0f, 1e-4f);
    EXPECT_LT(turnedFrom(g->Transform().LocalRotation(), hip), 1e-5f);
}

TEST_F(WeaponsTest, DisactiveWeaponHidesTheDrawnWeaponAfterTwoSeconds) {
    MakeArmedPlayer();
    wm->DisactiveWeapon();
    rt.Seconds(1.9);
    EXPECT_TRUE(wm->Weapons[0]->ActiveSelf());
    // Brings the total to 2.1 s, so the two waits enclose the two-second delay from both sides.
    rt.Seconds(0.2);
    EXPECT_FALSE(wm->Weapons[0]->ActiveSelf());
    EXPECT_FALSE(Gun(0)->Enabled());
}

TEST_F(WeaponsTest, PistolIsAlwaysOwned) {
    auto* o = rt.W().CreateObject("Check");
    auto* c = o->AddComponent<game::WeaponChecker>();
    c->PlayerPrefValue = "Pistol";
    auto* other = o->AddComponent<game::WeaponChecker>();
    other->PlayerPrefValue = "Sniper";
    rt.Frames(1);
    c->CheckWeapon();
    other->CheckWeapon();
    EXPECT_TRUE(c->WeaponPurchased);
    EXPECT_EQ(c->WeaponStats, 1);
    // Neither name was put in the store by this test, yet only the pistol counts as bought.
    EXPECT_FALSE(other->WeaponPurchased);
    rt.store->SetInt("Sniper", 1);
    // CheckWeapon has to read the store again on each call, or the purchase made just above would
    // go unseen.
    other->CheckWeapon();
    EXPECT_TRUE(other->WeaponPurchased);
}

}  // namespace
