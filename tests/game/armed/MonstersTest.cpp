// Creatures, the knife, spawners, level clocks and shells on the armed test runtime: a creature
// built in code with the real monster controller, the real player components, and content templates.
#include <gtest/gtest.h>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/armed/ArmedTestRig.h"
#include "game/armed/AttackingAnimal.h"
#include "game/armed/Axe.h"
#include "game/armed/EnemyManager.h"
#include "game/armed/GameTimer.h"
#include "game/armed/Shell.h"
#include "game/episode/UImanager.h"

namespace {

using Motion = game::AttackingAnimal::MotionState;

class Monsters : public ::testing::Test {
protected:
    gametest::ArmedRuntime rt;

    struct Creature {
        game::AttackingAnimal* aa = nullptr;
        engine::SceneObject* strike = nullptr;
        engine::SceneObject* hips = nullptr;
    };

    // A creature facing +z with the monster controller, a ragdoll body, a trigger volume for the
    // knife and a strike volume; `player` is its prey.
    Creature MakeCreature(const engine::Vec3& at, engine::SceneObject* player, float sawTime = 1.0f) {
        auto c = std::make_unique<engine::SceneObject>("Gorilla");
        c->Transform().SetPosition(at);
        c->AddComponent<engine::AudioSource>();
        c->AddComponent<engine::AnimationController>()->controller = "monster";
        c->AddComponent<game::AiRagDoll>();
        auto* volume = c->AddComponent<engine::CapsuleCollider>();
        volume->SetIsTrigger(true);
        volume->SetRadius(1.0f);
        volume->SetHeight(3.0f);
        auto* aa = c->AddComponent<game::AttackingAnimal>();
        aa->lookRadius = 15.0f;
        aa->lookAngle = 120.0f;
        aa->targetMask = 1 << gametest::kPlayerLayer;
        aa->obstacle = 1 << gametest::kObstacleLayer;
        aa->SawTime = sawTime;
        aa->WalkSpeed = 1.0f;
        aa->RunSpeed = 4.0f;
        aa->AttackRadius = 3.0f;
        aa->DeadSound = "ZombieDeath";
        aa->Player = player;
        engine::SceneObject* hips = c->AdoptChild(std::make_unique<engine::SceneObject>("Hips"));
        hips->Transform().SetLocalPosition({0, 1.6f, 0});
        hips->SetLayer(engine::Layers::kTorso);
        hips->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.6f, 0.7f});
        hips->AddComponent<engine::RigidBody>();
        engine::SceneObject* strike = c->AdoptChild(std::make_unique<engine::SceneObject>("Strike"));
        strike->Transform().SetLocalPosition({0, 1.0f, 1.4f});
        strike->SetLayer(engine::Layers::kIgnoreRaycast);
        auto* box = strike->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2, 1.5f, 1.5f});
        box->SetEnabled(false);
        strike->AddComponent<game::EnemyAttack>()->DamageAmount = 20.0f;
        aa->AttackObj = strike;
        engine::SceneObject* hold = c->AdoptChild(std::make_unique<engine::SceneObject>("EatPlayerPos"));
        hold->Transform().SetLocalPosition({0, 2.2f, 1.3f});
        aa->EatPlayerPos = hold;
        rt.W().Attach(std::move(c));
        return {aa, strike, hips};
    }

    engine::SceneObject* Player(const engine::Vec3& at) {
        engine::SceneObject* p = rt.MakeRealPlayer(at);
        return p;
    }

    // A knife blade: a trigger on a kinematic body, as the player's knife rides the player's body.
    engine::SceneObject* MakeBlade(const engine::Vec3& at) {
        auto b = std::make_unique<engine::SceneObject>("Blade");
        b->SetTag("Knife");
        b->Transform().SetPosition(at);
        b->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        auto* cap = b->AddComponent<engine::CapsuleCollider>();
        cap->SetIsTrigger(true);
        cap->SetRadius(0.1f);
        cap->SetHeight(0.5f);
        return rt.W().Attach(std::move(b));
    }

    // Frames until the creature's motion is `m`; the frames it took (-1: never within `limit`).
    int FramesUntil(game::AttackingAnimal* aa, Motion m, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (aa->motion == m) return i;
            rt.Frames(1);
        }
        return aa->motion == m ? limit : -1;
    }
};

TEST_F(Monsters, WithoutPatrolPointsItIdlesThenStaresForSawTimeAndCharges) {
    // An untagged object lies about: an empty patrol tag must not make it a patrol point.
    rt.W().CreateObject("Untagged Thing");
    for (float sawTime : {0.0f, 1.5f}) {
        engine::SceneObject* player = Player({0, 1, 30});
        Creature c = MakeCreature({0, 0, 0}, player, sawTime);
        rt.Frames(2);
        EXPECT_TRUE(c.aa->Waypoint.empty());
        EXPECT_EQ(c.aa->motion, Motion::idle);
        EXPECT_TRUE(rt.log.Contains("dsdsddsssddds"));
        // Into its sight, eight metres ahead.
        player->Transform().SetPosition({0, 1, 8});
        ASSERT_GE(FramesUntil(c.aa, Motion::Saw, 10), 0);
        EXPECT_TRUE(c.aa->SawPlayer);
        const int stare = FramesUntil(c.aa, Motion::Chase, 600);
        ASSERT_GE(stare, 0);
        EXPECT_NEAR(stare * gametest::kFrame, sawTime, 2.5f * gametest::kFrame) << "SawTime " << sawTime;
        // Within reach the charge becomes the attack, and the attack's trigger reaches the bool the
        // controller's transitions read.
        player->Transform().SetPosition({0, 1, 2});
        ASSERT_GE(FramesUntil(c.aa, Motion::Attack, 5), 0);
        rt.Frames(2);
        EXPECT_TRUE(c.aa->anim->GetBool("Attack"));
        EXPECT_TRUE(c.aa->anim->GetCurrentStateInfo().IsName("Smash") || c.aa->anim->IsInTransition());
        // Out of reach again: it runs after the player and stays in the attack.
        player->Transform().SetPosition({0, 1, 10});
        rt.Frames(2);
        EXPECT_EQ(c.aa->motion, Motion::Attack);
        EXPECT_FALSE(c.aa->anim->GetBool("Attack"));
        EXPECT_TRUE(c.aa->anim->GetBool("Run"));
        rt.W().Destroy(&c.aa->Object());
        rt.W().Destroy(player);
        rt.Frames(1);
    }
    // No parameter of the creature's controller was refused (the rig's creature has no bones to pose).
    for (const engine::LogLine& l : rt.log.Lines())
        if (l.severity == engine::Severity::Error) {
            EXPECT_EQ(l.text.find("parameter"), std::string::npos) << l.text;
        }
}

TEST_F(Monsters, PatrolPointsByTagLoopAndAWaitComesBetween) {
    engine::SceneObject* player = Player({0, 1, -40});  // far behind
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* p = rt.W().CreateObject("P" + std::to_string(i));
        p->SetTag("GorillaPoint");
        p->Transform().SetPosition({i == 0 ? 0.5f : 40.0f, 0, 0});
    }
    Creature c = MakeCreature({0, 0, 0}, player);
    c.aa->WaypointName = "GorillaPoint";
    c.aa->TotalTime = 0.5f;
    rt.Frames(2);
    ASSERT_EQ(c.aa->Waypoint.size(), 2u);
    EXPECT_EQ(c.aa->motion, Motion::wait) << "the first point is within 1.5";
    rt.Seconds(0.6);
    EXPECT_EQ(c.aa->currentWayPoint, 1);
    EXPECT_EQ(c.aa->motion, Motion::Waypoint);
    // At the last point it goes back to the first.
    c.aa->Transform().SetPosition({40, 0, 0});
    rt.Seconds(0.6);
    EXPECT_EQ(c.aa->currentWayPoint, 0);
}

TEST_F(Monsters, TheAreaAttackDeals50PerColliderOfThePlayerInReach) {
    engine::SceneObject* player = Player({0, 1, 2});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    ph->MaxHealth = 1000.0f;
    Creature c = MakeCreature({0, 0, 0}, player);
    rt.Frames(2);
    ph->CurrentHealth = 1000.0f;
    c.aa->DamagePlayer();
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 950.0f);
    EXPECT_EQ(rt.log.Count("Player Find"), 1u);
    // A second collider on the player's object in reach: two blows from one attack, as written.
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(1.8f);
    c.aa->DamagePlayer();
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 850.0f);
    capsule->SetEnabled(false);
    // Out of reach: nothing.
    player->Transform().SetPosition({0, 1, 6});
    engine::Physics::SyncTransforms();
    c.aa->DamagePlayer();
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 850.0f);
}

TEST_F(Monsters, AnEatenPlayerIsHeldForTwoSecondsThenDiesOnce) {
    engine::SceneObject* player = Player({0, 1, 2});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    Creature c = MakeCreature({0, 0, 0}, player);
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule->SetEnabled(false);
    rt.Frames(2);
    int failures = 0;
    game::UImanager::LevelFailedEvent().Add(c.aa, [&] { ++failures; });
    c.aa->EatPlayer();
    EXPECT_TRUE(capsule->Enabled());
    EXPECT_FALSE(player->GetComponent<engine::CharacterController>()->Enabled());
    EXPECT_FLOAT_EQ(c.aa->anim->speed, 0.5f);
    EXPECT_EQ(player->Transform().Parent(), &c.aa->EatPlayerPos->Transform());
    rt.Seconds(1.9);
    EXPECT_FLOAT_EQ(ph->CurrentHealth, ph->MaxHealth);
    // Carried along with the creature.
    c.aa->Transform().SetPosition({3, 0, 0});
    rt.Frames(1);
    EXPECT_NEAR(player->Transform().Position().x, 3.0f, 1e-3f);
    rt.Seconds(0.2);
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 0.0f);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rt.log.Count("Level Failed"), 1u);
}

TEST_F(Monsters, TheKnifeKillsItOnceItGoesLimpAndIsHiddenFourSecondsLater) {
    engine::SceneObject* player = Player({0, 1, 2});
    Creature c = MakeCreature({0, 0, 0}, player);
    engine::SceneObject* blade = MakeBlade({5, 1, 5});
    rt.Frames(2);
    // Mid-blow: the strike volume is on.
    c.aa->Attack();
    auto* strike = c.strike->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(strike->Enabled());
    blade->Transform().SetPosition({0, 1.2f, 0.8f});
    rt.Frames(2);
    EXPECT_TRUE(rt.log.Contains("aaaaaaaaaaaaaaaaaaaaaaaa"));
    EXPECT_TRUE(c.aa->Isdead);
    EXPECT_EQ(c.aa->motion, Motion::Killed);
    // The dead strike no more, at once.
    EXPECT_FALSE(strike->Enabled());
    c.aa->Attack();
    EXPECT_FALSE(strike->Enabled());
    // Limp: animation off, bodies free.
    EXPECT_FALSE(c.aa->anim->Enabled());
    for (const auto& b : c.aa->RD->rbs) EXPECT_FALSE(b->IsKinematic());
    EXPECT_EQ(c.aa->enemySound->ClipName(), "ZombieDeath");
    // A second stab and a killing blow change nothing.
    blade->Transform().SetPosition({5, 1, 5});
    rt.Frames(2);
    blade->Transform().SetPosition({0, 1.2f, 0.8f});
    c.aa->Health(1000.0f);
    rt.Frames(2);
    EXPECT_EQ(rt.log.Count("Player Killer"), 1u);
    EXPECT_EQ(c.aa->motion, Motion::Killed);
    rt.Seconds(3.8);
    EXPECT_TRUE(c.aa->Object().ActiveSelf());
    rt.Seconds(0.3);
    EXPECT_FALSE(c.aa->Object().ActiveSelf());
}

TEST_F(Monsters, ItsOwnHealthKillsItOnceAndBlindnessTakesItsSight) {
    engine::SceneObject* player = Player({0, 1, 6});
    Creature c = MakeCreature({0, 0, 0}, player);
    c.aa->MaxHealth = 30.0f;
    rt.Frames(2);
    c.aa->motion = Motion::Blind;
    rt.Frames(1);
    EXPECT_TRUE(c.aa->blind);
    EXPECT_FLOAT_EQ(c.aa->lookRadius, 0.0f);
    EXPECT_TRUE(rt.log.Contains("Blind Motion State"));
    c.aa->GiveVisibility();
    EXPECT_EQ(c.aa->motion, Motion::Chase);
    EXPECT_FLOAT_EQ(c.aa->lookRadius, 15.0f);
    c.aa->Health(20.0f);
    EXPECT_FALSE(c.aa->Isdead);
    c.aa->Health(20.0f);
    EXPECT_TRUE(c.aa->Isdead);
    EXPECT_TRUE(c.aa->targetKilled);
    rt.Frames(1);
    c.aa->ActivateState();  // the dead stay dead
    EXPECT_EQ(c.aa->motion, Motion::Killed);
}

TEST_F(Monsters, WithoutAPlayerNothingBreaks) {
    Creature c = MakeCreature({0, 0, 0}, nullptr);
    rt.Frames(2);
    for (Motion m : {Motion::Chase, Motion::Attack, Motion::Return, Motion::Saw, Motion::idle}) {
        c.aa->motion = m;
        rt.Frames(2);
    }
    c.aa->EatPlayer();
    c.aa->DamagePlayer();
    c.aa->RockEffect();
    c.aa->ActiveAtomicBreath();
    c.aa->DeadCamAnim();
    rt.Seconds(2.5);
    EXPECT_FALSE(c.aa->Isdead);
}

TEST_F(Monsters, TheKnifeSpillsBloodOnACreatureWithoutHealthAndKillsAZombie) {
    // The real knife with its arms, on a kinematic body like the player's.
    auto tmpl = engine::TemplateLibrary::Get("weapons/Knife");
    ASSERT_TRUE(tmpl);
    engine::SceneObject* holder = rt.W().CreateObject("Holder");
    holder->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    holder->Transform().SetPosition({0, 1, 0});
    engine::SceneObject* knife = engine::Instantiate(tmpl, holder);
    ASSERT_NE(knife, nullptr);
    engine::SceneObject* bladeObj = knife->Find("Arm/Blade");
    ASSERT_NE(bladeObj, nullptr);
    auto* axe = bladeObj->GetComponent<game::Axe>();
    ASSERT_NE(axe, nullptr);
    rt.Frames(2);
    EXPECT_FALSE(knife->ActiveSelf()) << "the arms are out of sight between stabs";
    EXPECT_FALSE(axe->Blade()->Enabled());

    // A creature's body part: tagged "Enemy", no AIHealth anywhere above it.
    engine::SceneObject* part = rt.W().CreateObject("Part");
    part->SetTag("Enemy");
    part->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    part->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    part->Transform().SetPosition(bladeObj->Transform().Position());
    axe->Swing();
    rt.Frames(3);
    EXPECT_EQ(game::Axe::instance(), axe);
    EXPECT_TRUE(knife->ActiveSelf());
    EXPECT_TRUE(knife->GetComponent<engine::AnimationController>()->GetCurrentStateInfo().IsName("Stab"));
    EXPECT_TRUE(axe->Blade()->Enabled());
    EXPECT_EQ(rt.log.Count("Enemy or Head Full Damage"), 1u);
    EXPECT_NE(rt.W().FindPath("impact_blood"), nullptr) << "blood at the blade";
    // The swing ends and the blade goes off with it.
    rt.Seconds(0.6);
    EXPECT_FALSE(axe->Blade()->Enabled());
    EXPECT_FALSE(knife->ActiveSelf());

    // The arms switched off mid-swing: the blade stops cutting at once.
    axe->Swing();
    rt.Frames(3);
    ASSERT_TRUE(axe->Blade()->Enabled());
    knife->GetComponent<engine::AnimationController>()->SetEnabled(false);
    rt.Frames(1);
    EXPECT_FALSE(axe->Blade()->Enabled());
    knife->GetComponent<engine::AnimationController>()->SetEnabled(true);
    rt.W().Destroy(part);

    // A zombie: its whole health through the hit box.
    gametest::ArmedRuntime::Body z = rt.MakeBodyZombie({{0, 0, 0.6f}}, 80.0f);
    rt.Frames(2);
    z.hips->Transform().SetPosition(bladeObj->Transform().Position() + engine::Vec3(0, 0, 0.7f));
    rt.Frames(1);
    axe->Swing();
    rt.Seconds(0.3);
    EXPECT_TRUE(z.health->Killed);
    EXPECT_FLOAT_EQ(axe->Damage, 80.0f);
}

TEST_F(Monsters, ClockShowsMinutesAndSecondsEndsAtZeroOnceAndResumesAfterReactivation) {
    engine::SceneObject* o = rt.W().CreateObject("Clock");
    auto* text = o->AddComponent<engine::Text>();
    auto* clock = o->AddComponent<game::GameTimer>();
    clock->TimerUI = text;
    rt.Frames(1);
    EXPECT_EQ(text->GetText(), "02:59");
    EXPECT_FLOAT_EQ(clock->finalcountdown, 179.0f);
    // Off for a while and back: it carries on (the tick flag does not stay set).
    o->SetActive(false);
    rt.Seconds(3.0);
    o->SetActive(true);
    rt.Seconds(1.05);
    EXPECT_LE(clock->finalcountdown, 178.0f);
    // The last ticks, from a whole and from a fractional start.
    for (float start : {3.0f, 2.5f}) {
        const size_t before = rt.log.Count("Level Failed///////////////");
        clock->finalcountdown = start;
        rt.Seconds(5.0);
        EXPECT_FLOAT_EQ(clock->finalcountdown, 0.0f) << start;
        EXPECT_EQ(text->GetText(), "00:00") << start;
        EXPECT_EQ(rt.log.Count("Level Failed///////////////"), before + 1) << start;
        clock->ClockTick = false;  // the next start counts again
    }
}

TEST_F(Monsters, SpawnerPacesAlternatesWrapsAndDoesNotPileUpWhilePaused) {
    engine::SceneObject* o = rt.W().CreateObject("Spawner");
    o->Transform().SetPosition({4, 0, -20});
    auto* em = o->AddComponent<game::EnemyManager>();
    em->EnemypreFab = {engine::TemplateLibrary::Get("rock_hit"), engine::TemplateLibrary::Get("shell_blast")};
    em->posToIns = o;
    // Spawn times at the default 15 s: 15, 30, ..., 165 (the eleventh), then every 7.5 s.
    std::vector<double> times;
    std::vector<std::string> names;
    size_t seen = 0;
    const double start = engine::Time::RealTime();
    while (engine::Time::RealTime() - start < 188.0) {
        rt.Frames(1);
        while (o->ChildCount() > seen) {
            times.push_back(engine::Time::RealTime() - start);
            names.push_back(o->Child(seen).Name());
            engine::Vec3 p = o->Child(seen).Transform().Position();
            EXPECT_FLOAT_EQ(p.x, 4.0f);
            EXPECT_GE(p.z, 2.0f);
            EXPECT_LE(p.z, 13.0f);
            EXPECT_EQ(p.z, std::floor(p.z));
            ++seen;
        }
    }
    ASSERT_EQ(times.size(), 14u);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(times[i], 15.0 * (i + 1), 0.05) << i;
    for (int i = 11; i < 14; ++i) EXPECT_NEAR(times[i], 165.0 + 7.5 * (i - 10), 0.05) << i;
    EXPECT_FLOAT_EQ(em->TimeOfDelay, 7.5f);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], i % 2 == 0 ? "RockHit" : "ShellBlast");

    // Paused for ten seconds: the wait ends, but nothing is spawned until time runs, and then one.
    engine::Time::SetTimeScale(0.0f);
    rt.Seconds(20.0);
    EXPECT_EQ(o->ChildCount(), seen);
    engine::Time::SetTimeScale(1.0f);
    rt.Frames(2);
    EXPECT_EQ(o->ChildCount(), seen + 1);
    seen = o->ChildCount();

    // Off and on again: it spawns again.
    o->SetActive(false);
    rt.Seconds(10.0);
    EXPECT_EQ(o->ChildCount(), seen);
    o->SetActive(true);
    rt.Seconds(7.6);
    EXPECT_EQ(o->ChildCount(), seen + 1);

    // One template: it wraps instead of reading past it.
    em->EnemypreFab.resize(1);
    seen = o->ChildCount();
    rt.Seconds(15.1);
    ASSERT_EQ(o->ChildCount(), seen + 2);
    EXPECT_EQ(o->Child(seen).Name(), "RockHit");
    EXPECT_EQ(o->Child(seen + 1).Name(), "RockHit");
    EXPECT_EQ(rt.log.CountSeverity(engine::Severity::Error), 0u);
}

TEST_F(Monsters, AShellHurtsAPlayerBodyInItsRadiusOnceAndIsThrownOnce) {
    engine::SceneObject* player = Player({0, 1, 4});
    player->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    auto* ph = player->GetComponent<game::PlayerHealth>();
    engine::SceneObject* bystander = Player({30, 1, 0});  // no body: not hurt
    bystander->Transform().SetPosition({1, 1, 1});
    auto* bh = bystander->GetComponent<game::PlayerHealth>();
    engine::SceneObject* s = engine::Instantiate(engine::TemplateLibrary::Get("shell"), engine::Vec3(0, 1, 0),
                                                 engine::Quat(1, 0, 0, 0));
    ASSERT_NE(s, nullptr);
    auto* shell = s->GetComponent<game::Shell>();
    s->GetComponent<engine::AnimationController>()->SetEnabled(false);  // thrown by hand here
    s->GetComponent<engine::RigidBody>()->SetUseGravity(false);  // no floor in this rig
    shell->Force = 100.0f;
    rt.Frames(2);
    shell->ThroughKnife();
    shell->ThroughKnife();
    EXPECT_EQ(rt.log.Count("Move Forward"), 1u);
    rt.Frames(1);
    EXPECT_GT(s->GetComponent<engine::RigidBody>()->Velocity().z, 0.5f) << "pushed forward";
    rt.Seconds(1.5);
    EXPECT_EQ(rt.log.Count("Get Damage"), 1u);
    EXPECT_FLOAT_EQ(ph->CurrentHealth, ph->MaxHealth - 15.0f);
    EXPECT_FLOAT_EQ(bh->CurrentHealth, bh->MaxHealth);
    EXPECT_FALSE(s->ActiveSelf());
    rt.Seconds(3.0);
    EXPECT_EQ(rt.log.Count("Get Damage"), 1u);
    EXPECT_EQ(rt.W().FindPath("Shell"), nullptr) << "gone";
}

}  // namespace
