// Armed agents from the real templates: perception, the chase, fire cadence and range, reloads,
// death, the melee weapon volume, bullets and the aim.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/armed/AIStateMachine.h"
#include "game/armed/AgentTestRig.h"
#include "game/state/GameManager.h"

namespace {

using game::AIAgent;
using game::AIStateID;
using game::RayCastShooting;
using game::WeaponIK;

// One NaN or infinite component is enough to fail, because a single bad value spreads to the whole
// rotation and to the bones below it.
bool Finite(const engine::Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST(AIAgent, RangedAgentSeesChasesAndFiresAtItsRateOnlyInRange) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 12});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    rt.Frames(2);
    ASSERT_TRUE(a->stateMac);
    EXPECT_TRUE(rt.log.Contains("Not Has Path"));
    // Inside the cone and the radius, nothing in between: it sees the player and engages.
    for (int i = 0; i < 120 && a->StateId() != AIStateID::Attack; ++i) rt.Frames(1);
    // The wait above ends as soon as Attack is entered and gives up after 120 frames, two seconds,
    // so an agent that never engages fails here instead of hanging the test.
    EXPECT_TRUE(a->SawPlayer);
    EXPECT_EQ(a->Player.Get(), player);
    ASSERT_EQ(a->StateId(), AIStateID::Attack);
    EXPECT_EQ(a->CurrentstateID, 3);
    EXPECT_LT(a->Agent->StoppingDistance(), a->AIConfig->AttackDistance)
        << "it can always close in and shoot";
    // Three seconds in range: a shot every timeforNextFire (0.5 s) seconds.
    const size_t before = rt.Count("Shooting");
    // 180 frames are three seconds, room for 3 / 0.5 = 6 shots. The window opens at an unknown
    // point between two shots, so the sixth may fall just outside it and 5 is accepted as well.
    rt.Frames(180);
    const size_t shots = rt.Count("Shooting") - before;
    EXPECT_GE(shots, 5u);
    EXPECT_LE(shots, 6u);
    EXPECT_LT(ph->CurrentHealth, ph->MaxHealth) << "steady shots at 12 units hit";
    EXPECT_TRUE(a->WeaponShooting->IsFiring);
    // Out of range (and too far for the agent to close in within the next frames): it holds fire.
    a->Agent->SetEnabled(false);
    // With its NavAgent off the agent cannot follow, so the distance stays out of range for the
    // whole check.
    player->Transform().SetPosition({0, 1, 40});
    // The count is read only after two frames, so a shot fired before the agent has noticed the
    // new distance is not held against it.
    rt.Frames(2);
    const size_t far = rt.Count("Shooting");
    // 120 frames cover four fire intervals; an agent that kept shooting would surely raise the
    // count.
    rt.Frames(120);
    EXPECT_EQ(rt.Count("Shooting"), far);
    EXPECT_FALSE(a->WeaponShooting->IsFiring);
    EXPECT_EQ(a->StateId(), AIStateID::Attack) << "the shooting state never leaves by itself";
    // Back in range: firing again.
    player->Transform().SetPosition({0, 1, 10});
    // One second spans two fire intervals, enough for at least one new shot whatever the timer
    // held when the player came back.
    rt.Frames(60);
    EXPECT_GT(rt.Count("Shooting"), far);
}

TEST(AIAgent, AnEmptyClipReloadsOnceAndTheFirstShotAfterComesAtOnce) {
    gametest::AgentRuntime rt;
    rt.MakeRealPlayer({0, 1, 10});
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    // A one-second reload lasts about 60 frames, and the frame counts below are chosen around
    // that.
    a->reloadTime = 1.0f;
    rt.Frames(2);
    RayCastShooting* gun = a->WeaponShooting.Get();
    ASSERT_NE(gun, nullptr);
    // Two rounds empty the clip after two shots, which is why exactly 2 lines are expected when
    // the reload starts.
    gun->AmmoLeft = 2;
    // Starts the chase directly, so the test does not depend on when the agent first sees the
    // player.
    a->ChasePlayer();
    for (int i = 0; i < 240 && !a->Isreloading; ++i) rt.Frames(1);
    ASSERT_TRUE(a->Isreloading);
    EXPECT_EQ(rt.Count("Shooting"), 2u);
    // Half of the reload passes here with the clip still empty. An agent that started a new reload
    // on each frame with no ammo would log many lines by now.
    rt.Frames(30);
    EXPECT_EQ(rt.Count("Reloading"), 1u) << "one reload per empty clip";
    for (int i = 0; i < 90 && a->Isreloading; ++i) rt.Frames(1);
    EXPECT_FALSE(a->Isreloading);
    EXPECT_EQ(rt.Count("Reloading"), 1u);
    // Two frames are far shorter than the 0.5 s between shots, so a third shot can appear here
    // only if the timer had already run out while the gun was reloading.
    rt.Frames(2);
    EXPECT_EQ(rt.Count("Shooting"), 3u) << "the fire timer ran on during the reload";
    // The clip was refilled to 30 and the shot just counted took one round: 30 - 1 = 29.
    EXPECT_FLOAT_EQ(gun->AmmoLeft, 29.0f);

    // A reload cut off by deactivation finishes once the agent is back.
    gun->AmmoLeft = 0;
    for (int i = 0; i < 60 && !a->Isreloading; ++i) rt.Frames(1);
    ASSERT_TRUE(a->Isreloading);
    a->Object().SetActive(false);
    // The agent stays inactive for two seconds, twice the reload time. If deactivation simply
    // dropped the reload, Isreloading would stay true for good and the agent would never shoot
    // again.
    rt.Frames(120);
    a->Object().SetActive(true);
    for (int i = 0; i < 120 && a->Isreloading; ++i) rt.Frames(1);
    EXPECT_FALSE(a->Isreloading);
    EXPECT_GT(gun->AmmoLeft, 0.0f);
}

TEST(AIAgent, AHitWakesAnIdleAgentAndPullsItOutOfTheAttack) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, -10});  // behind it: unseen
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    // Half a second gives perception time to run, so staying Idle means the player was really not
    // noticed.
    rt.Frames(30);
    EXPECT_EQ(a->StateId(), AIStateID::Idle);
    EXPECT_FALSE(a->SawPlayer);
    a->ChasePlayer();  // what the player's gun calls on a hit
    EXPECT_EQ(a->Player.Get(), player);
    EXPECT_EQ(a->StateId(), AIStateID::Chase);
    EXPECT_TRUE(a->WeaponAimming->Enabled());
    // Ten units is already within the attack distance, so the chase has nothing to close and hands
    // over to Attack within two frames.
    rt.Frames(2);
    EXPECT_EQ(a->StateId(), AIStateID::Attack);
    // A hit during the attack sends the agent back through Chase, even though the target has not
    // moved.
    a->ChasePlayer();
    EXPECT_EQ(a->StateId(), AIStateID::Chase);
}

TEST(AIAgent, DeathIsCountedOnceStoresItsFlagStopsFireAndIsFinal) {
    gametest::AgentRuntime rt;
    rt.MakeRealPlayer({0, 1, 10});
    // The last argument becomes PlayerPrefValue before the agent enters the world. It is the store
    // key under which the death is saved and looked up by a later spawn.
    AIAgent* a = rt.Spawn("agent_ranged", {0, 0, 0}, "E2_Agent_test");
    rt.Frames(2);
    a->ChasePlayer();
    rt.Frames(40);
    ASSERT_GT(rt.Count("Shooting"), 0u);
    auto* health = a->Object().GetComponent<game::AIHealth>();
    auto* gm = game::GameManager::instance();
    ASSERT_TRUE(gm && gm->GData);
    // The count is compared with its value before the fight, so the test does not rely on the
    // record starting at zero.
    const int kills = gm->GData->ES[gm->EpisodeSelected].EnemiesKilledInEachEpisode;
    engine::SceneObject* hips = a->Object().Find("Hips");
    ASSERT_NE(hips, nullptr);
    // The first hit of 60 leaves the agent alive and the following two must finish it. At least
    // one of them is more than the kill needs, yet the episode's count may rise by one only.
    health->GetDamage(60, {1, 0, 0}, 1);
    EXPECT_TRUE(a->isAlive);
    health->GetDamage(60, {1, 0, 0}, 1);
    health->GetDamage(60, {1, 0, 0}, 1);
    EXPECT_EQ(gm->GData->ES[gm->EpisodeSelected].EnemiesKilledInEachEpisode, kills + 1);
    EXPECT_EQ(rt.store->GetInt("E2_Agent_test"), 1);
    EXPECT_TRUE(rt.log.Contains("E2_Agent_test1"));
    EXPECT_TRUE(a->isdead);
    EXPECT_FALSE(a->isAlive);
    EXPECT_EQ(a->StateId(), AIStateID::Dead);
    EXPECT_FALSE(a->EnemyDetcted) << "the aim stops in the death frame";
    EXPECT_FALSE(a->Agent->Enabled());
    auto* body = hips->GetComponent<engine::RigidBody>();
    EXPECT_FALSE(body->IsKinematic());
    // The hits point along x with no upward part, and no frame has run since, so this upward speed
    // can only come from the push given at death.
    EXPECT_GT(body->Velocity().y, 1.0f) << "the push reached the hips";
    // Neither a scene event nor another hit brings it back.
    a->ChangeState();
    // ChasePlayer normally forces Chase from Idle or Attack, so Dead has to refuse it explicitly;
    // otherwise a shot at the corpse would wake it.
    a->ChasePlayer();
    EXPECT_EQ(a->StateId(), AIStateID::Dead);
    const size_t shots = rt.Count("Shooting");
    rt.Frames(120);
    EXPECT_EQ(rt.Count("Shooting"), shots);
    // A later run with the same store: absent from the start.
    AIAgent* again = rt.Spawn("agent_ranged", {3, 0, 0}, "E2_Agent_test");
    // The new agent carries the same key, finds the stored 1 and switches itself off, so a killed
    // enemy does not return when the level is loaded again.
    EXPECT_FALSE(again->Object().ActiveSelf());
    EXPECT_TRUE(rt.log.Contains("if Condinion"));
}

TEST(AIAgent, MeleeAgentStrikesThroughItsBladeAndACorpseOrRunnerIsHarmless) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 6});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    AIAgent* a = rt.Spawn("agent_melee", {0, 0, 0});
    rt.Frames(2);
    EXPECT_EQ(a->WeaponAimming.Get(), nullptr) << "melee agents carry no aim";
    a->ChasePlayer();
    // Up to ten seconds to walk the six units; the loop ends on the frame in which the melee state
    // is entered.
    for (int i = 0; i < 600 && a->StateId() != AIStateID::Melee; ++i) rt.Frames(1);
    ASSERT_EQ(a->StateId(), AIStateID::Melee);
    EXPECT_TRUE(rt.log.Contains("less then Melee Attack"));
    // The test never damages the player itself. It waits up to 15 seconds for a strike to switch
    // the blade on and touch the player.
    for (int i = 0; i < 900 && ph->CurrentHealth >= ph->MaxHealth; ++i) rt.Frames(1);
    EXPECT_LT(ph->CurrentHealth, ph->MaxHealth) << "the blade's volume struck";
    EXPECT_TRUE(rt.log.Contains("inside Attack"));
    auto* blade = a->MeleeWeapon->GetComponent<engine::BoxCollider>();
    ASSERT_NE(blade, nullptr);
    // Leaving the melee state mid-strike switches the blade off.
    a->ActiveMeleeWeaponTrigger();
    // ChasePlayer moves the agent from Melee to Chase before the strike's closing event can
    // arrive, so leaving the state has to do the cleanup. A blade left on would hurt the player by
    // mere contact during the run.
    a->ChasePlayer();
    EXPECT_FALSE(blade->Enabled());
    // So does death.
    rt.Frames(1);
    a->ActiveMeleeWeaponTrigger();
    // One hit far above the agent's health kills it while the blade is on, so death must switch it
    // off too.
    a->Object().GetComponent<game::AIHealth>()->GetDamage(500, {0, 0, 1}, 1);
    EXPECT_FALSE(blade->Enabled());
    const float health = ph->CurrentHealth;
    a->ActiveMeleeWeaponTrigger();  // a late animation event cannot revive it: the controller is off
    a->DisActiveMeleeWeaponTrigger();
    // Two seconds beside the player without any loss of health show that the corpse deals no
    // damage.
    rt.Frames(120);
    EXPECT_FLOAT_EQ(ph->CurrentHealth, health);
}

TEST(AIAgent, PatrolsItsWaypointsAndNullContentIsReportedNotFollowed) {
    gametest::AgentRuntime rt;
    auto path = std::make_unique<engine::SceneObject>("Path");
    auto* container = path->AddComponent<game::WayPointContainer>();
    // The waypoints are the container's child objects, in the order they are adopted: node 0 at x
    // = -6 and node 1 at x = 6.
    for (float x : {-6.0f, 6.0f}) {
        auto n = std::make_unique<engine::SceneObject>("P");
        n->Transform().SetPosition({x, 0, 0});
        path->AdoptChild(std::move(n));
    }
    rt.W().Attach(std::move(path));
    rt.Frames(1);
    AIAgent* a = rt.Spawn("agent_melee", {-6, 0, 0});
    // Path is set after the spawn but before the first frame runs. The agent picks its opening
    // state from it in those first frames; without a path it would log "Not Has Path", as in the
    // first test.
    a->Path = container;
    a->StopAtWayPoint = false;
    rt.Frames(2);
    EXPECT_TRUE(rt.log.Contains("Has Path"));
    EXPECT_EQ(a->StateId(), AIStateID::WayPoint);
    // The first loop waits until node 0 is the goal, whatever the index was at the start, and the
    // second until the agent moves on from it. Together they show that node 0 was really visited.
    for (int i = 0; i < 900 && a->CurrentNode != 0; ++i) rt.Frames(1);
    for (int i = 0; i < 900 && a->CurrentNode == 0; ++i) rt.Frames(1);
    EXPECT_EQ(a->CurrentNode, 1) << "reached the first waypoint and walks to the second";
    for (int i = 0; i < 900 && a->CurrentNode == 1; ++i) rt.Frames(1);
    // CurrentNode changes on arrival, so the agent must be near the second waypoint now. The 1.5
    // units allow for it counting as arrived a little before the exact point.
    EXPECT_LT(glm::length(a->Transform().Position() - engine::Vec3(6, 0, 0)), 1.5f);
    // An index out of range: one content-error line, the agent stands.
    a->CurrentNode = 7;
    // Valid indexes are 0 and 1. The bad one is met again on each of these ten frames, yet it may
    // be reported once only.
    rt.Frames(10);
    EXPECT_EQ(rt.log.Count("content error: " + a->Object().Path() +
                           ": AIAgent.CurrentNode 7 is out of range (0..1)"),
              1u);
}

TEST(AIAgent, ATargetWithoutAManagerIsAliveWithOneContentError) {
    gametest::AgentRuntime rt;
    auto dummy = std::make_unique<engine::SceneObject>("Dummy");
    // The layer is what makes this bare capsule count as a target; it has none of the player
    // components.
    dummy->SetLayer(gametest::kPlayerLayer);
    dummy->Transform().SetPosition({0, 1, 8});
    dummy->AddComponent<engine::CapsuleCollider>();
    rt.W().Attach(std::move(dummy));
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    a->AIConfig = std::make_shared<game::AIAgentConfig>(*a->AIConfig);
    // Three shots need little more than a second of firing, and 200 frames leave time to see the
    // target first.
    for (int i = 0; i < 200 && rt.Count("Shooting") < 3; ++i) rt.Frames(1);
    EXPECT_GE(rt.Count("Shooting"), 3u) << "treated as alive";
    size_t errors = 0;
    // The search is by part of the text, so it also catches the message if it is logged with a
    // different beginning.
    for (const auto& l : rt.log.Lines())
        if (l.text.find("neither a PlayerManager nor a PlayerTwoManager") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
    // No config at all: defaults and one line, never a crash.
    a->AIConfig.reset();
    // The config is read again during these five frames, so a message that is not limited to once
    // would show up several times.
    rt.Frames(5);
    EXPECT_EQ(rt.log.Count("content error: " + a->Object().Path() +
                           ": AIAgent.AIConfig is not set; using defaults"),
              1u);
}

TEST(PlayerTwoManager, FourBulletsOfThirtyKillTheSecondCharacterAndItFalls) {
    gametest::AgentRuntime rt;
    // Episode 4's companion, from its template.
    engine::SceneObject* two = engine::Instantiate(engine::TemplateLibrary::Get("companion"), {0, 1, 8},
                                                   engine::EulerDegrees({0, 180, 0}));
    ASSERT_NE(two, nullptr);
    auto* pt = two->GetComponent<game::PlayerTwoManager>();
    auto* anim = two->GetComponent<engine::AnimationController>();
    ASSERT_TRUE(pt && anim);
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    // Health goes 100, 70, 40, 10 and then 0, so the fourth hit sets isDead and ends the loop.
    for (int i = 0; i < 600 && !pt->isDead; ++i) rt.Frames(1);
    EXPECT_TRUE(pt->isDead);
    EXPECT_FLOAT_EQ(pt->currentHealth, 0.0f) << "never below 0";
    EXPECT_EQ(rt.Count("Shooting"), 4u) << "four hits of 30 from 100";
    EXPECT_TRUE(anim->GetBool("Die"));
    // Two more seconds, or four fire intervals, in which the agent stays in Attack but must hold
    // its fire; they also let the fall animation reach its end.
    rt.Frames(120);
    EXPECT_EQ(rt.Count("Shooting"), 4u) << "no shots at a dead target";
    EXPECT_EQ(a->StateId(), AIStateID::Attack);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Fallen");
    EXPECT_LT(two->Find("Pivot/Head")->Transform().Position().y, 0.8f) << "lying on the ground";
    // The health record on its own: 100 - 4 x 30 stops at 0.
    game::PlayerTwoManager m;
    // Here the component belongs to no scene object, so SendDamage has to work without an
    // animator. Three hits take 90 and leave 10; the fourth would give -20 and is held at 0.
    for (int i = 0; i < 3; ++i) m.SendDamage(30);
    EXPECT_FLOAT_EQ(m.currentHealth, 10.0f);
    EXPECT_FALSE(m.isDead);
    m.SendDamage(30);
    EXPECT_FLOAT_EQ(m.currentHealth, 0.0f);
    EXPECT_TRUE(m.isDead);
}

TEST(RayCastShooting, BulletsDropFollowTheirArcAndWallsStopThem) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 12});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    rt.Frames(2);
    RayCastShooting* gun = a->WeaponShooting.Get();
    // The arc: with BulletDrop 5 after 2 s, 10 units below the straight line.
    RayCastShooting::Bullet b;
    b.initPos = {0, 50, 0};
    b.initVelocity = {0, 0, 10};
    b.Time = 2;
    gun->BulletDrop = 5;
    // After 2 s the straight line is at y = 50, z = 10 x 2 = 20. The drop is half of 5 times 2
    // squared, which is 10, so y becomes 40 and z is unchanged.
    const engine::Vec3 p = gun->GetPosition(b);
    EXPECT_NEAR(p.y, 40.0f, 1e-4f);
    EXPECT_NEAR(p.z, 20.0f, 1e-4f);
    // Without drop the shots below fly straight, and their end points can be worked out from the
    // aim alone.
    gun->BulletDrop = 0;
    // Into the open sky: the bullet waits in the air, then expires with its tracer.
    a->Object().Transform().SetRotation(engine::EulerDegrees({0, 180, 0}));
    gun->StartFiring(a->Transform().Position() + engine::Vec3(0, 30, -200));
    ASSERT_EQ(gun->bullets.size(), 1u);
    engine::TrailRenderer* tracer = gun->bullets[0].tracer.Get();
    ASSERT_NE(tracer, nullptr);
    gun->UpdateBullets(gametest::kFrame);
    EXPECT_EQ(gun->bullets.size(), 1u);
    // One large step of three seconds takes the bullet past its lifetime, so it is removed without
    // having hit anything.
    gun->UpdateBullets(3.0f);
    EXPECT_TRUE(gun->bullets.empty());
    rt.Frames(1);
    EXPECT_EQ(gun->bullets.size(), 0u);
    // A wall in front of the player: no damage, the bullet is gone, its tracer marks the wall.
    a->Agent->SetEnabled(false);
    a->Object().Transform().SetRotation(engine::Quat(1, 0, 0, 0));
    // The wall is 0.4 thick and centred at z = 6, so the face turned to the gun is at 6 - 0.2 =
    // 5.8, where the tracer is expected to end.
    rt.MakeWall({0, 1.5f, 6}, {4, 3, 0.4f});
    rt.Frames(1);
    const float health = ph->CurrentHealth;
    gun->StartFiring(player->Transform().Position() + engine::Vec3(0, 0.6f, 0));
    // The tracer is fetched before the update, because the hit removes the bullet from the list
    // and the reference to it would be gone.
    engine::TrailRenderer* t2 = gun->bullets.back().tracer.Get();
    // The bullet covers the whole way to the wall in a single frame, so the hit must be found
    // along the path travelled and not just at its end point.
    gun->UpdateBullets(gametest::kFrame);
    EXPECT_TRUE(gun->bullets.empty());
    EXPECT_FLOAT_EQ(ph->CurrentHealth, health);
    ASSERT_NE(t2, nullptr);
    EXPECT_NEAR(t2->Transform().Position().z, 5.8f, 0.05f);
    // Its own hit boxes never stop its bullets: fired from inside its chest, they still fly on.
    gun->StartFiring(a->Transform().Position() + engine::Vec3(0, 1.3f, -20));
    gun->UpdateBullets(gametest::kFrame);
    EXPECT_EQ(gun->bullets.size(), 1u);
    // Deactivating the gun takes its bullets and tracers with it.
    a->Object().SetActive(false);
    EXPECT_TRUE(gun->bullets.empty());
}

TEST(WeaponIK, BlendsOutBeyondTheAngleAndNearTheMuzzle) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 12});
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    rt.Frames(2);
    WeaponIK* ik = a->WeaponAimming.Get();
    ASSERT_TRUE(ik && ik->AImPoint);
    a->Player = player;
    // With no offset the aimed-at point is the player's position itself, so each case below
    // controls it exactly.
    ik->Offset = engine::Vec3(0.0f);
    engine::Transform& muzzle = ik->AImPoint->Transform();
    const engine::Vec3 origin = muzzle.Position();
    const engine::Vec3 A = muzzle.Forward();
    struct Case {
        const char* what;
        float angle, distance, wantB;  // degrees off the barrel, units from the muzzle, blend-out
    };
    // The angle cases sit 10 units away, where distance adds nothing to the blend. The last case
    // is turned by 30 degrees because a target straight ahead shares the barrel's direction, and a
    // half blend would then not show in the direction at all.
    for (const Case c : {Case{"on the barrel", 0, 10, 0}, Case{"at 115 degrees", 115, 10, 0.5f},
                         Case{"at 140 degrees", 140, 10, 1}, Case{"0.5 units away", 0, 0.5f, 1},
                         Case{"1 unit away", 30, 1.0f, 0.5f}}) {
        // The target direction: the barrel turned about the vertical by the case's angle.
        const engine::Vec3 T =
            glm::angleAxis(glm::radians(c.angle), glm::normalize(glm::cross(A, engine::kRight))) * A *
            c.distance;
        player->Transform().SetPosition(origin + T);
        const engine::Vec3 D = ik->GetTargetPosition() - origin;
        const engine::Vec3 want = WeaponIK::SlerpVectors(T, A, c.wantB);
        EXPECT_LT(glm::length(D - want), 1e-3f) << c.what;
        // At full blend the direction must equal the barrel's. This is checked separately, since
        // the expected vector above comes from SlerpVectors and would share any error in it.
        if (c.wantB >= 1) {
            EXPECT_GT(glm::dot(glm::normalize(D), A), 0.999f) << c.what << ": the barrel's own direction";
        }
    }
    // Fully faded: the bones keep their animated pose.
    player->Transform().SetPosition(origin + A * 0.5f);
    engine::SceneObject* spine = ik->BoneTransforms[0].Get();
    const engine::Quat before = spine->Transform().Rotation();
    // The target lies straight ahead at 0.5 units, the fully faded case from above, so aim and
    // target directions agree and even a weight of 1 must not turn the bone.
    ik->AimAtTarget(*spine, ik->GetTargetPosition(), 1.0f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(before, spine->Transform().Rotation())), 0.9999f);
}

TEST(WeaponIK, NoNaNWithTheTargetAtTheMuzzleAndSafeVectorMaths) {
    gametest::AgentRuntime rt;
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 10});
    AIAgent* a = rt.SpawnSteady("agent_ranged", {0, 0, 0});
    rt.Frames(2);
    a->ChasePlayer();
    WeaponIK* ik = a->WeaponAimming.Get();
    a->Agent->SetEnabled(false);
    // Aiming moves the bones and with them the muzzle, so the player is put back on it before each
    // frame. A thousand rounds let a small error build up until it would show.
    for (int i = 0; i < 1000; ++i) {
        // The aimed-at point sits exactly on the muzzle every frame.
        player->Transform().SetPosition(ik->AImPoint->Transform().Position() - ik->Offset);
        rt.Frames(1);
    }
    for (const auto& b : ik->BoneTransforms) EXPECT_TRUE(Finite(b->Transform().Rotation()));
    EXPECT_TRUE(engine::IsFinite(ik->AImPoint->Transform().Position()));
    const engine::Vec3 zero(0.0f), x(1, 0, 0), y(0, 2, 0);
    // The pairs cover the awkward inputs: zero vectors without a direction, opposite vectors
    // without a unique turning axis, equal vectors with no angle, and vectors of different length.
    for (auto [from, to] : {std::pair{zero, x}, {x, zero}, {x, -x}, {y, -y}, {x, x}, {x, y}}) {
        const engine::Quat q = WeaponIK::FromToRotation(from, to);
        EXPECT_TRUE(Finite(q));
        // A zero vector has no direction to compare, so those pairs only have to give a finite
        // result.
        if (glm::length(from) > 0 && glm::length(to) > 0) {
            EXPECT_GT(glm::dot(q * glm::normalize(from), glm::normalize(to)), 0.999f);
        }
        for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_TRUE(engine::IsFinite(WeaponIK::SlerpVectors(from, to, t)));
    }
    // Half way between opposite unit vectors the direction is open, but the result must not become
    // longer than the inputs.
    EXPECT_LT(glm::length(WeaponIK::SlerpVectors(x, -x, 0.5f)), 1.0f + 1e-4f);
}

TEST(WeaponIK, ABoneTheBodyLacksIsSkippedWithOneContentError) {
    gametest::AgentRuntime rt;
    std::string error;
    // Built by hand instead of through Spawn, which attaches the agent before returning. The extra
    // bone must be in the list before the component starts and looks its bones up.
    auto o = engine::TemplateLibrary::Get("agent_ranged")->Build(error);
    ASSERT_TRUE(o);
    auto* ik = o->GetComponent<WeaponIK>();
    ik->humanBones.push_back({engine::HumanBone::LeftToes, 1.0f});
    engine::SceneObject* agent = rt.W().Attach(std::move(o));
    rt.Frames(3);
    EXPECT_EQ(
        rt.log.Count("content error: " + agent->Path() + ": WeaponIK has no bone LeftToes; it is skipped"),
        1u);
    EXPECT_EQ(ik->BoneTransforms.size(), 3u);
    // The missing bone keeps its place as an empty entry, so BoneTransforms still lines up with
    // humanBones by index; code that walks the list has to test each entry.
    EXPECT_FALSE(ik->BoneTransforms[2]);
}

TEST(AIAgent, SpawnedWorldWarZombieCopiesChaseAtOnce) {
    gametest::AgentRuntime rt;
    // The player stands 20 units behind the zombie, so sight cannot explain a chase that begins
    // within two frames.
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, -20});
    std::string error;
    engine::SceneObject* z = engine::Instantiate(engine::TemplateLibrary::Get("worldwar_zombie"), {0, 0, 0},
                                                 engine::Quat(1, 0, 0, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Name(), "worldwar zombie(Clone)");
    rt.Frames(2);
    auto* a = z->GetComponent<AIAgent>();
    EXPECT_EQ(a->StateId(), AIStateID::Chase);
    EXPECT_EQ(a->Player.Get(), player);
}

}  // namespace
