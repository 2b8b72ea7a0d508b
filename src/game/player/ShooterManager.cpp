/*
 * Runs a first-person gun from drawing to reloading. Enabling it loads damage, clip size and
 * reserve for the selected slot from the game record. Each frame then turns held fire input into
 * shots spaced by a timer, or into a reload request when the clip is empty. A shot leaves along
 * the camera's forward direction as a ray or a projectile, and the tag it meets decides the
 * outcome. The loaded flag ties this together: reloading clears it, firing needs it, and the end
 * of the reload sets it. Aiming moves the gun between its sight position and the hip pose recorded
 * on the first frame.
 */
#include "game/player/ShooterManager.h"

#include <fmt/format.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CameraTweens.h"
#include "engine/render/RenderEffects.h"
#include "engine/tween/Tweens.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/episode/UImanager.h"
#include "game/player/BulletHitEffect.h"
#include "game/player/CameraRecoil.h"
#include "game/player/EnemyDamage.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/player/WeaponManager.h"
#include "game/player/ZoomInOut.h"
#include "game/state/GameManager.h"

namespace game {
namespace {

// Starts at the object itself and climbs, so the nearest match wins. A null object or a chain
// without the type gives null.
engine::Component* InSelfOrParents(engine::SceneObject* o, std::string_view type) {
    for (; o; o = o->Parent())
        if (engine::Component* c = PeerComponents::On(o, type)) return c;
    return nullptr;
}

// Null when there is no game manager or it holds no record, so callers test the result before
// reading ammo or upgrades.
GameData* Record() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->GData.get() : nullptr;
}

constexpr engine::AnimationKey kShoot{"Shoot"}, kReload{"Reload"}, kRun{"Run"}, kIdle{"Idle"};

}  // namespace

// The strings are the names by which these members are looked up, so they must stay in step with
// content and with callers by name, odd spellings such as RestIronSigfht included.
void ShooterManager::Describe(engine::Describer<ShooterManager>& d) {
    d.Field("currentWeaponType", &ShooterManager::currentWeaponType);
    d.Field("FireRange", &ShooterManager::FireRange);
    d.Field("forcetoVehicle", &ShooterManager::forcetoVehicle);
    d.Field("DamagePower", &ShooterManager::DamagePower);
    d.Field("DamageMultiplier", &ShooterManager::DamageMultiplier);
    d.Field("HandAnim", &ShooterManager::HandAnim);
    d.Field("MuzzelFlash", &ShooterManager::MuzzelFlash);
    d.Field("ignoreLayer", &ShooterManager::ignoreLayer);
    d.Field("FireTime", &ShooterManager::FireTime);
    d.Field("GunAudio", &ShooterManager::GunAudio);
    d.Field("fireSound", &ShooterManager::fireSound);
    d.Field("Reload", &ShooterManager::Reload);
    d.Field("ammo", &ShooterManager::ammo);
    d.Field("AmmoRemaining", &ShooterManager::AmmoRemaining);
    d.Field("MaxAmmoClip", &ShooterManager::MaxAmmoClip);
    d.Field("NextFire", &ShooterManager::NextFire);
    d.Field("ReloadTime", &ShooterManager::ReloadTime);
    d.Field("WeaponReloading", &ShooterManager::WeaponReloading);
    d.Field("mainCam", &ShooterManager::mainCam);
    d.Field("GroundEffect", &ShooterManager::GroundEffect);
    d.Field("TreeEffect", &ShooterManager::TreeEffect);
    d.Field("MatelEffect", &ShooterManager::MatelEffect);
    d.Field("RockEffect", &ShooterManager::RockEffect);
    d.Field("bloodEffect", &ShooterManager::bloodEffect);
    d.Field("GlassEffect", &ShooterManager::GlassEffect);
    d.Field("WoodEffect", &ShooterManager::WoodEffect);
    d.Field("WallEffect", &ShooterManager::WallEffect);
    d.Field("HayEffect", &ShooterManager::HayEffect);
    d.Field("loaded", &ShooterManager::loaded);
    d.Field("Enemy", &ShooterManager::Enemy);
    d.Field("Ground", &ShooterManager::Ground);
    d.Field("Tree", &ShooterManager::Tree);
    d.Field("Metal", &ShooterManager::Metal);
    d.Field("Rock", &ShooterManager::Rock);
    d.Field("Box", &ShooterManager::Box);
    d.Field("CCTV", &ShooterManager::CCTV);
    d.Field("Character", &ShooterManager::Character);
    d.Field("Glass", &ShooterManager::Glass);
    d.Field("practiceTargets", &ShooterManager::practiceTargets);
    d.Field("Door", &ShooterManager::Door);
    d.Field("Wood", &ShooterManager::Wood);
    d.Field("Wall", &ShooterManager::Wall);
    d.Field("Hay", &ShooterManager::Hay);
    d.Field("OriginPos", &ShooterManager::OriginPos);
    d.Field("IronSightPos", &ShooterManager::IronSightPos);
    d.Field("IronSightActive", &ShooterManager::IronSightActive);
    d.Field("IronSightTime", &ShooterManager::IronSightTime);
    d.Field("IronSightZoom", &ShooterManager::IronSightZoom);
    d.Field("IronSightZoomOut", &ShooterManager::IronSightZoomOut);
    d.Field("FPS", &ShooterManager::FPS);
    d.Field("WM", &ShooterManager::WM);
    d.Field("PM", &ShooterManager::PM);
    d.Field("Recoil", &ShooterManager::Recoil);
    d.Field("XRecoil", &ShooterManager::XRecoil);
    d.Field("YRecoil", &ShooterManager::YRecoil);
    d.Field("ZRecoil", &ShooterManager::ZRecoil);
    d.Field("firetype", &ShooterManager::firetype);
    d.Field("ProjectileBullet", &ShooterManager::ProjectileBullet);
    d.Field("FirePoint", &ShooterManager::FirePoint);
    d.Field("BulletSpeed", &ShooterManager::BulletSpeed);
    d.Method("Shoot", &ShooterManager::Shoot);
    d.Method("ReloadWeapon", &ShooterManager::ReloadWeapon);
    d.Method("CheckAmmoInitValue", &ShooterManager::CheckAmmoInitValue);
    d.Method("UpdateAmmos", &ShooterManager::UpdateAmmos);
    d.Method("checkIronSight", &ShooterManager::checkIronSight);
    d.Method("RestIronSigfht", &ShooterManager::RestIronSigfht);
    d.Method("AddAmmo", &ShooterManager::AddAmmo);
}

// Follows the manager's current selection rather than a number stored on this weapon. Without a
// manager it gives -1, so callers check the range before indexing.
int ShooterManager::Slot() const {
    const WeaponManager* wm = WM.Get();
    return wm ? wm->WeaponSelected : -1;
}

void ShooterManager::OnEnable() {
    WM = engine::World::Current().FindObjectOfType<WeaponManager>();
    // Cleared on each enable, so that aiming during an earlier draw does not stop the reset for
    // this one.
    aimedSinceEnable_ = false;
    StartRoutine(DelayedReset());
    CheckAmmoInitValue();
}

engine::Routine ShooterManager::DelayedReset() {
    co_await engine::Wait(1.0f);
    // A sight engaged since the weapon was drawn is the player's aim: pulling the view back to the
    // hip under an open sight (or scope) would leave them aiming at a wide view.
    if (!aimedSinceEnable_) RestIronSigfht();
}

// Loads this weapon's numbers from the record and fills the clip. Each check returns before
// anything is assigned, so bad content leaves the previous damage and ammo values standing.
void ShooterManager::CheckAmmoInitValue() {
    GameData* g = Record();
    if (!g) return;
    // A weapon enabled before the player's WeaponManager was live found none; look again.
    if (!WM) WM = engine::World::Current().FindObjectOfType<WeaponManager>();
    const int slot = Slot();
    // The slot indexes two separate tables below, so it must fit both. The -1 from a missing
    // manager is caught here too.
    if (slot < 0 || slot >= static_cast<int>(g->WS.size()) || slot >= static_cast<int>(g->Ammos.size())) {
        engine::Log::Error(fmt::format("content error: {}: weapon slot {} has no GameData.WS / Ammos entry",
                                       Object().Path(), slot));
        return;
    }
    // Upgrade levels are zero-based indexes into the weapon's own tables: with clip sizes 6, 8 and
    // 12, an ammo level of 1 selects 8.
    const WeaponStats& w = g->WS[slot];
    if (w.currentDamageLevel < 0 || w.currentDamageLevel >= static_cast<int>(w.Damage.size()) ||
        w.currentAmmoLevel < 0 || w.currentAmmoLevel >= static_cast<int>(w.AmmoClip.size())) {
        engine::Log::Error(fmt::format("content error: GameData.WS[{}]: upgrade level out of range of its tables", slot));
        return;
    }
    DamagePower = w.Damage[w.currentDamageLevel];
    MaxAmmoClip = w.AmmoClip[w.currentAmmoLevel];
    AmmoRemaining = g->Ammos[slot];
    // The clip starts full and the reserve is not charged for it: a clip size of 6 with 20 in the
    // record shows 6 and 20.
    ammo = MaxAmmoClip;
    // With a clip size below 1 both flags keep their earlier values, as there is nothing to fire.
    if (MaxAmmoClip >= 1) {
        WeaponReloading = false;
        loaded = true;
    }
    SetTexts();
}

// Each label is optional, and without a UI the counts still run; only the display is skipped.
void ShooterManager::SetTexts() {
    UImanager* ui = UImanager::Instance();
    if (!ui) return;
    if (engine::Text* t = ui->AmmosInClip.Get()) t->SetText(std::to_string(ammo));
    if (engine::Text* t = ui->FullAmmos.Get()) t->SetText(std::to_string(AmmoRemaining));
}

// Looks up the scene's partners and records the hip pose, replacing whatever content had set in
// these fields. The pose has to be read before a sight movement shifts the gun, because later
// movements return to exactly these values.
void ShooterManager::OnFirstFrame() {
    engine::World& w = engine::World::Current();
    FPS = w.FindObjectOfType<FirstPersonController>();
    PM = w.FindObjectOfType<PlayerManager>();
    Recoil = w.FindObjectOfType<CameraRecoil>();
    mainCam = engine::Camera::Main();
    GunAudio = Object().GetComponent<engine::AudioSource>();
    HandAnim = Object().GetComponent<engine::AnimationController>();
    OriginPos = Transform().LocalPosition();
    originRot_ = Transform().LocalRotation();
}

void ShooterManager::OnFrame() {
    // A secondary weapon skips the whole frame step: no firing, no aiming and no movement flags.
    if (currentWeaponType == WeaponType::Secondery) return;
    // Counts up and goes back to zero on a shot. With FireTime 0.1 and frames of 0.04 seconds it
    // reads 0.04, 0.08, then 0.12, so a held trigger fires on every third frame.
    NextFire += engine::Time::DeltaTime();
    if (engine::Input::Fire().GetAxis("Jump") > 0.0f && NextFire > FireTime) {
        if (ammo <= 0) {
            // The timer is not reset on an empty clip, so a held trigger comes back here each
            // frame. The flag lets the reload request go out once instead of every time.
            if (!WeaponReloading) {
                loaded = false;
                if (WeaponManager* wm = WM.Get()) wm->ReloadWeapon();
                WeaponReloading = true;
            }
        } else if (loaded) {
            // Reached only while loaded, so a reload begun with rounds still in the clip blocks
            // firing until it ends.
            NextFire = 0.0f;
            Shoot();
            // The kick is added here and not in Shoot, so calling Shoot directly fires without
            // recoil.
            if (CameraRecoil* r = Recoil.Get()) r->AddRecoil(XRecoil, YRecoil, ZRecoil);
        }
    }
    // Handled after firing, so a shot made on the same frame as an aim press leaves before the
    // sight changes.
    ReadAimButton();

    FirstPersonController* fps = FPS.Get();
    PlayerManager* pm = PM.Get();
    bool moving = false;
    // Any speed above zero counts as moving; there is no dead zone.
    if (fps)
        if (engine::CharacterController* cc = fps->m_CharacterController.Get()) moving = glm::length(cc->Velocity()) > 0.0f;
    engine::AnimationController* hand = HandAnim.Get();
    if (fps && !fps->m_IsWalking && moving) {
        // While the player aims, running and walking leave the player's movement flags as they
        // were. The idle branch below sets them whether aiming or not.
        if (pm && !pm->IsAim) {
            pm->IsWalking = false;
            pm->IsIdle = false;
            pm->IsRunning = true;
        }
        engine::Log::Info("Is Running");
        // The run animation waits for a loaded gun, so it does not start over a reload.
        if (loaded && hand) {
            hand->SetBool(kRun, true);
            hand->SetBool(kIdle, false);
        }
    } else if (fps && fps->m_IsWalking && moving) {
        engine::Log::Info("Is Walking");
        if (pm && !pm->IsAim) {
            pm->IsRunning = false;
            pm->IsWalking = true;
            pm->IsIdle = false;
        }
        // Walking has no animation key of its own and uses the idle one.
        if (hand) {
            hand->SetBool(kRun, false);
            hand->SetBool(kIdle, true);
        }
    } else {
        // Also taken when no controller was found, since movement cannot be judged then.
        engine::Log::Info("Is Idle");
        if (hand) {
            hand->SetBool(kRun, false);
            hand->SetBool(kIdle, true);
        }
        if (pm) {
            pm->IsRunning = false;
            pm->IsWalking = false;
            pm->IsIdle = true;
        }
    }
}

void ShooterManager::ReadAimButton() {
    // checkIronSight can only flip the sight, so the input side is given the present state and
    // answers whether a flip is due.
    if (engine::Input::FlipRequested("Fire1", IronSightActive)) checkIronSight();
}

// Fires one round without looking at the clip, the loaded flag or the timer; OnFrame checks all
// three before calling, and other callers must do the same.
void ShooterManager::Shoot() {
    if (engine::AnimationController* hand = HandAnim.Get()) hand->SetTrigger(kShoot);
    if (engine::AudioSource* a = GunAudio.Get(); a && !fireSound.empty()) a->PlayOneShot(fireSound);
    if (engine::ParticleSystem* p = MuzzelFlash.Get()) p->Play();
    // The flash sits at the muzzle particles when they are set, otherwise at the weapon object.
    if (engine::RenderEffects* fx = engine::RenderEffects::Current())
        fx->MuzzleFlash(MuzzelFlash.Get() ? MuzzelFlash.Get()->Object() : Object());
    // The round is spent before the camera is looked up, so with no camera the sound and flash
    // still play and the count still drops, but nothing is hit.
    ammo -= 1;
    if (UImanager* ui = UImanager::Instance())
        if (engine::Text* t = ui->AmmosInClip.Get()) t->SetText(std::to_string(ammo));
    engine::Camera* cam = mainCam.Get();
    // The stored camera is set on the first frame; this covers a shot when that reference is
    // empty.
    if (!cam) cam = engine::Camera::Main();
    if (!cam) return;
    // Kept at unit length because later steps scale it: it is multiplied by the push strength, or
    // by the bullet speed when there is no fire point.
    const engine::Vec3 d = glm::normalize(cam->Transform().Forward());
    const engine::Vec3 origin = cam->Transform().Position();
    if (firetype == GunFireType::Projectile)
        ShootProjectile(origin, d);
    else
        ShootRay(origin, d);
}

// Creates the bullet at the fire point but casts the ray from the camera, so the target is what
// the player looks at and not what the barrel faces.
void ShooterManager::ShootProjectile(const engine::Vec3& origin, const engine::Vec3& d) {
    engine::Log::Info("Fire by projectile");
    engine::SceneObject* fp = FirePoint.Get();
    const engine::Vec3 at = fp ? fp->Transform().Position() : origin;
    const engine::Quat rot = fp ? fp->Transform().Rotation() : engine::LookRotation(d);
    engine::SceneObject* bullet = ProjectileBullet ? engine::Instantiate(ProjectileBullet, at, rot) : nullptr;
    // Inverting the ignored bits gives the layers the ray may hit: a value of 4 drops only layer
    // 2, and 0 lets the ray meet every layer.
    const uint32_t mask = ~static_cast<uint32_t>(ignoreLayer);
    auto hit = engine::Physics::Raycast(origin, d, static_cast<float>(FireRange), mask);
    if (hit) {
        Rayhit = *hit;
        if (!hit->collider) return;
        if (hit->collider->Object().CompareTag("Goals")) {
            engine::Log::Info(hit->object->Name());
            // A goal is handled by steering the bullet to the hit point, and the return keeps the
            // plain launch velocity below from being applied as well.
            if (BulletHitEffect* e = bullet ? bullet->GetComponent<BulletHitEffect>() : nullptr)
                e->Steer(hit->point, hit->object);
            return;
        }
    }
    // The bullet flies along the fire point's own forward direction, so that object's rotation in
    // content sets the path. The camera direction is used only without one.
    if (bullet)
        if (auto* rb = bullet->GetComponent<engine::RigidBody>())
            rb->SetVelocity((fp ? fp->Transform().Forward() : d) * BulletSpeed);
}

// Casts one ray and answers by the tag of what it strikes. The rows are separate tests, not an
// else chain, so two tag fields holding the same text would both respond. A tag that matches no
// row still leaves a decal.
void ShooterManager::ShootRay(const engine::Vec3& origin, const engine::Vec3& d) {
    const uint32_t mask = ~static_cast<uint32_t>(ignoreLayer);
    auto hit = engine::Physics::Raycast(origin, d, static_cast<float>(FireRange), mask);
    if (!hit) return;
    engine::Log::Info(hit->object ? hit->object->Tag() : std::string());
    if (!hit->collider) return;
    engine::SceneObject& o = *hit->object;
    const std::string tag = o.Tag();  // copied: a row may deactivate the object
    const engine::Vec3 p = hit->point;
    // A hole in what is not flesh or glass.
    if (tag != Enemy && tag != Character && tag != "Head" && tag != Glass)
        if (engine::RenderEffects* fx = engine::RenderEffects::Current()) fx->Decal(p, hit->normal);
    if (tag == Character) Spawn(bloodEffect, p);
    // DamageEnemy spawns the blood itself, which is why an enemy has no effect row of its own
    // here.
    if (tag == Enemy && !DamageEnemy(*hit, d)) return;
    if (tag == "Head") Spawn(bloodEffect, p);
    if (tag == Tree) Spawn(TreeEffect, p);
    // Lives twice as long as the other effects, which use the default of 0.4 seconds.
    if (tag == Rock) Spawn(RockEffect, p, 0.8f);
    if (tag == Metal) Spawn(MatelEffect, p);
    // Box borrows TreeEffect and CCTV borrows MatelEffect, so changing either template alters two
    // surfaces.
    if (tag == Box) Spawn(TreeEffect, p);
    if (tag == CCTV) Spawn(MatelEffect, p);
    if (tag == Glass) {
        Spawn(GlassEffect, p);
        // Glass vanishes on the first hit. The point and tag were copied earlier, so the remaining
        // rows do not read from the deactivated object.
        o.SetActive(false);
    }
    if (tag == practiceTargets) Spawn(GroundEffect, p);
    if (tag == Wood) Spawn(WoodEffect, p);
    if (tag == Door) Spawn(WoodEffect, p);
    if (tag == Wall) Spawn(WallEffect, p);
    if (tag == Ground) Spawn(WallEffect, p);
    if (tag == Hay) Spawn(HayEffect, p);
}

// Needs a hit box on the struck object itself, while the zombie's other components may sit on the
// collider's object or any parent. It redirects the enemy at the player, plays the body part's
// reaction, and only then applies damage, because the switch picks the multiplier that the damage
// call uses.
bool ShooterManager::DamageEnemy(const engine::RaycastHit& hit, const engine::Vec3& d) {
    engine::SceneObject& o = *hit.object;
    engine::Component* hitBox = PeerComponents::On(&o, "HitBox");
    if (!hitBox) return false;
    engine::Log::Info(o.Name());
    engine::SceneObject* from = &hit.collider->Object();
    engine::Component* effect = InSelfOrParents(from, "ZombieEffectManager");
    engine::Component* zombie = InSelfOrParents(from, "ZombieManager");
    engine::Component* agent = InSelfOrParents(from, "AIAgent");
    // Each of the three components is optional: an enemy lacking any of them skips that step and
    // is still damaged through its hit box.
    if (zombie) {
        engine::Component* player = nullptr;
        if (GamePlayHandler* gp = GamePlayHandler::Instance(); gp && gp->Player)
            player = gp->Player->GetComponent<PlayerManager>();
        if (!player) player = PM.Get();  // no gameplay hub (tests, arenas): the scene's player
        if (player) EnemyDamage::SetRefField(*zombie, "currentTarget", player);
    }
    if (agent) PeerComponents::Call(agent, "ChasePlayer");
    if (effect) {
        const char* reaction = nullptr;
        // The collider's layer names the body part. With a DamagePower of 20, a head hit passes 20
        // with a multiplier of 3, and a torso or limb hit passes 20 with 1. Other layers trigger
        // no reaction call.
        switch (from->Layer()) {
            case engine::Layers::kHead: DamageMultiplier = 3.0f; reaction = "DamageZombieHead"; break;
            case engine::Layers::kTorso: DamageMultiplier = 1.0f; reaction = "DamageZombieTorso"; break;
            case engine::Layers::kLeftArm: DamageMultiplier = 1.0f; reaction = "DamageZombieLeftArm"; break;
            case engine::Layers::kRightArm: DamageMultiplier = 1.0f; reaction = "DamageZombieRightArm"; break;
            case engine::Layers::kLeftLeg: DamageMultiplier = 1.0f; reaction = "DamageZombieLeftLeg"; break;
            case engine::Layers::kRightLeg: DamageMultiplier = 1.0f; reaction = "DamageZombieRightLeg"; break;
            default: break;
        }
        if (reaction) PeerComponents::Call(effect, reaction);
    }
    // Power and multiplier travel separately. The push is the shot direction times forcetoVehicle,
    // so (0, 0, 1) at a strength of 10 becomes (0, 0, 10).
    EnemyDamage::ThroughHitBox(o, DamagePower, d * forcetoVehicle, DamageMultiplier);
    Spawn(bloodEffect, hit.point);
    engine::Log::Info(o.Name());
    return true;
}

void ShooterManager::Spawn(const engine::TemplateRef& effect, const engine::Vec3& point, float lifetime) {
    // An unset template means no effect, so content may leave out surfaces it does not need.
    if (!effect) return;
    // Each instance is scheduled for removal as soon as it is made, so repeated shots do not pile
    // effects up in the world.
    if (engine::SceneObject* e = engine::Instantiate(effect, point, engine::LookRotation(point)))
        engine::World::Current().Destroy(e, lifetime);
}

// Starts a reload only when the reserve has rounds and the clip has room. The counts stay
// untouched here and change when ReloadRoutine finishes its wait.
void ShooterManager::ReloadWeapon() {
    if (AmmoRemaining <= 0 || ammo >= MaxAmmoClip) return;
    if (engine::AudioSource* a = GunAudio.Get(); a && !Reload.empty()) a->PlayOneShot(Reload);
    if (engine::AnimationController* hand = HandAnim.Get()) {
        hand->SetBool(kReload, true);
        hand->SetBool(kRun, false);
        hand->SetBool(kIdle, false);
    }
    // Cleared before the routine starts, so OnFrame cannot fire during the wait.
    loaded = false;
    StartRoutine(ReloadRoutine());
}

engine::Routine ShooterManager::ReloadRoutine() {
    co_await engine::Wait(ReloadTime);
    engine::Log::Info("reloaded");
    // Clip and reserve are pooled and dealt out again, so no round is lost. A reserve of 10 with 2
    // in a clip of 6 makes 12, giving 6 and 6; a reserve of 3 makes 5, giving 5 and 0. Reading
    // them after the wait includes ammo added meanwhile.
    const int total = AmmoRemaining + ammo;
    ammo = std::min(total, MaxAmmoClip);
    AmmoRemaining = total - ammo;
    // Only the reserve goes back to the record, where the next CheckAmmoInitValue or UpdateAmmos
    // reads it. Without a record the weapon still reloads from its own counts.
    if (GameData* g = Record()) {
        const int slot = Slot();
        if (slot >= 0 && slot < static_cast<int>(g->Ammos.size()))
            g->Ammos[slot] = AmmoRemaining;
        else
            engine::Log::Error(fmt::format("content error: weapon slot {} has no GameData.Ammos entry", slot));
    }
    SetTexts();
    WeaponReloading = false;
    loaded = true;
    if (engine::AnimationController* hand = HandAnim.Get()) {
        hand->SetBool(kReload, false);
        // Neither run nor idle is chosen here; OnFrame sets one of them again from the player's
        // movement.
        hand->SetBool(kIdle, false);
    }
}

// Copies the reserve from the record after it was changed elsewhere. The clip and its text are
// left alone, and a bad slot keeps the old reserve.
void ShooterManager::UpdateAmmos() {
    GameData* g = Record();
    const int slot = Slot();
    if (!g || slot < 0 || slot >= static_cast<int>(g->Ammos.size())) {
        engine::Log::Error(fmt::format("content error: weapon slot {} has no GameData.Ammos entry", slot));
        return;
    }
    AmmoRemaining = g->Ammos[slot];
    if (UImanager* ui = UImanager::Instance())
        if (engine::Text* t = ui->FullAmmos.Get()) t->SetText(std::to_string(AmmoRemaining));
}

// Changes this weapon's own count only. The record and the text follow when a reload completes,
// whereas UpdateAmmos replaces the count with the record's value.
void ShooterManager::AddAmmo(int Ammos) { AmmoRemaining += Ammos; }

void ShooterManager::checkIronSight() {
    // Flipped before the movements start, because their completions compare against it to see
    // whether they are still wanted.
    IronSightActive = !IronSightActive;
    aimedSinceEnable_ = true;
    engine::Camera* cam = mainCam.Get();
    // The scope depends on the object's name, so renaming that object in content leaves it with
    // the plain iron sight.
    const bool sniper = Object().Name() == "Sniper";
    // The completions run later, when the weapon may be gone, so they hold a reference they can
    // test instead of a bare pointer.
    engine::Ref<ShooterManager> self(this);
    if (!IronSightActive) {
        if (PlayerManager* pm = PM.Get()) pm->IsAim = false;
        engine::Log::Info("Iron SIght is Not active");
        // The view takes a fixed 0.4 seconds while the gun uses IronSightTime, so at the default
        // of 0.2 the gun arrives halfway through the zoom.
        if (cam) engine::CameraTweens::FieldOfView(*cam, IronSightZoomOut, 0.4f).SetUnscaled(false);
        engine::Tweens::LocalRotate(Transform(), originRot_, IronSightTime);
        // A completion acts only if the sight is still in the state it was moving to: a quick second
        // press must not let a stale movement show or hide the scope.
        engine::Tweens::LocalMove(Transform(), OriginPos, IronSightTime).OnComplete([self, sniper] {
            if (!self || !sniper || self.Get()->IronSightActive) return;
            ZoomInOut::ShowScope(false);
        });
    } else {
        engine::Log::Info("Iron SIght is active");
        if (PlayerManager* pm = PM.Get()) pm->IsAim = true;
        if (cam) engine::CameraTweens::FieldOfView(*cam, IronSightZoom, 0.4f).SetUnscaled(false);
        // The identity rotation, with w first, which removes the hip turn.
        engine::Tweens::LocalRotate(Transform(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), IronSightTime);
        // The scope appears once the gun has reached the sight position, not at the press.
        engine::Tweens::LocalMove(Transform(), IronSightPos, IronSightTime).OnComplete([self, sniper] {
            if (!self || !sniper || !self.Get()->IronSightActive) return;
            ZoomInOut::ShowScope(true);
            if (ZoomInOut* zoom = ZoomInOut::instance()) zoom->AdvanceOnScopeEntry();
        });
    }
}

// Sends the view and gun back to the hip without touching IronSightActive, the player's aim flag
// or the scope. It relies on the pose saved in OnFirstFrame.
void ShooterManager::RestIronSigfht() {
    engine::Log::Info("FOW restting");
    if (engine::Camera* cam = mainCam.Get())
        engine::CameraTweens::FieldOfView(*cam, IronSightZoomOut, 0.4f).SetUnscaled(false);
    engine::Tweens::LocalMove(Transform(), OriginPos, IronSightTime).SetUnscaled(false);
    engine::Tweens::LocalRotate(Transform(), originRot_, IronSightTime).SetUnscaled(false);
}

}  // namespace game
