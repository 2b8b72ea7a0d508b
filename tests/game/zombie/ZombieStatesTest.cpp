// The zombie state machine, stepped directly (one HandleStateMachine call = one physics step).
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "game/zombie/ResetAnimationBoolZombie.h"
#include "game/zombie/ZombieTestRig.h"

namespace {

class StubPlayer : public engine::Component {
public:
    static void Describe(engine::Describer<StubPlayer>&) {}
};

// The angle window covers the full circle, so in these tests distance alone decides whether an
// action fits.
std::shared_ptr<game::ZombieAttackAction> Action(const char* anim, float minD, float maxD, float cooldown = 5.0f) {
    auto a = std::make_shared<game::ZombieAttackAction>();
    a->AttackAnimation = anim;
    a->MinimumAttackDistance = minD;
    a->MaximumAttackDistance = maxD;
    a->MinimumAttackAnlge = -180.0f;
    a->MaximumAttackAnlge = 180.0f;
    a->AttackCoolDownTime = cooldown;
    return a;
}

// Tests set the manager's fields by hand and then step the machine, mostly without running frames
// in between, so values such as DistanceToTarget keep what the test wrote. Attack() returns a
// pointer into the zombie's own object, valid as long as that object lives.
class ZombieStatesTest : public ::testing::Test {
protected:
    ZombieStatesTest() { engine::TypeRegistry::Instance().Register<StubPlayer>("PlayerManager"); }
    game::AttackState* Attack(game::ZombieManager* zm) { return zm->Object().GetComponent<game::AttackState>(); }
    gametest::ZombieRuntime rt;
};

// Follows one attack through choosing, launching and handing over, one step each, then enters the
// state a second time to show that the stored action is reused.
TEST_F(ZombieStatesTest, AttackChoiceFallsBackToLastActionAndNeverChanges) {
    auto* zm = rt.MakeZombie({.agent = true});
    rt.Frames(1);
    game::AttackState* attack = Attack(zm);
    auto near = Action("Attack Right", 0.0f, 1.0f);
    auto far = Action("Bite", 10.0f, 20.0f, 2.0f);
    // The order matters: when no action fits, the last entry is taken, which here is far.
    attack->AttacksActions = {near, far};
    zm->currentState = attack;
    // 5 lies in the gap between the windows 0 to 1 and 10 to 20.
    zm->DistanceToTarget = 5.0f;  // fits neither

    zm->HandleStateMachine();  // choose
    EXPECT_EQ(attack->CurrentAttackAction, far);
    EXPECT_TRUE(rt.log.Contains("Null Current Attack"));
    EXPECT_FALSE(zm->IsPerformingAction);

    // isattacking and isAttacking are two separate flags that differ only in case. The launch
    // clears the first and sets the second, so mixing them up breaks the checks below.
    zm->isattacking = true;
    zm->HandleStateMachine();  // launch
    EXPECT_TRUE(rt.log.Contains("Attacking Current  Target"));
    EXPECT_TRUE(zm->IsPerformingAction);
    EXPECT_TRUE(zm->isAttacking);
    EXPECT_FALSE(zm->isattacking);
    // The cooldown comes from the chosen action: far was built with 2, not with the default 5.
    EXPECT_FLOAT_EQ(zm->AttackCoolDownTime, 2.0f);

    // The animation ends in a reset state: the attack counts as performed, the state hands over.
    zm->IsPerformingAction = false;
    zm->hasPerformedAttack = true;
    zm->HandleStateMachine();
    EXPECT_TRUE(rt.log.Contains("Return State"));
    EXPECT_EQ(zm->currentState.Get(), zm->Object().GetComponent<game::AttackBackState>());

    // Back again, now well inside the near action's window: the first choice stays.
    zm->IsPerformingAction = false;
    zm->currentState = attack;
    zm->DistanceToTarget = 0.5f;
    // Without this the 2 seconds left from the first launch would hold back the second one. A
    // single step is then enough, as no new choice has to be made.
    zm->AttackCoolDownTime = 0.0f;
    zm->HandleStateMachine();
    EXPECT_EQ(attack->CurrentAttackAction, far);
    EXPECT_TRUE(zm->IsPerformingAction);
}

// The cooldown blocks the choice as well as the launch. Once it is 0, a distance of 0.5 falls
// inside near's window of 0 to 1, so near wins although far is last in the list.
TEST_F(ZombieStatesTest, FittingActionIsChosenAndCooldownHoldsTheLaunch) {
    auto* zm = rt.MakeZombie({});
    rt.Frames(1);
    game::AttackState* attack = Attack(zm);
    auto near = Action("Attack Right", 0.0f, 1.0f);
    auto far = Action("Bite", 10.0f, 20.0f);
    attack->AttacksActions = {near, far};
    zm->currentState = attack;
    zm->DistanceToTarget = 0.5f;
    zm->AttackCoolDownTime = 0.5f;
    zm->HandleStateMachine();
    EXPECT_FALSE(attack->CurrentAttackAction) << "nothing is chosen while cooling down";
    zm->AttackCoolDownTime = 0.0f;
    zm->HandleStateMachine();
    EXPECT_EQ(attack->CurrentAttackAction, near);
    // No candidates may be left over from this choice.
    EXPECT_TRUE(attack->PotentialAttackActions.empty());
}

// With nothing to choose, each step tries again and logs again, and the machine stays in the
// attack state.
TEST_F(ZombieStatesTest, EmptyAttackListKeepsChoosingAndNeverLaunches) {
    auto* zm = rt.MakeZombie({});
    rt.Frames(1);
    game::AttackState* attack = Attack(zm);
    zm->currentState = attack;
    rt.log.Clear();
    zm->HandleStateMachine();
    zm->HandleStateMachine();
    EXPECT_EQ(rt.log.Count("Null Current Attack"), 2u);
    EXPECT_FALSE(zm->isAttacking);
    EXPECT_FALSE(zm->IsPerformingAction);
    // Launching without any action only warns.
    attack->AttackTarget(*zm);
    EXPECT_TRUE(rt.log.Contains("Zombie is attempting to attack not no Attack State Available"));
    EXPECT_FALSE(zm->isAttacking);
    EXPECT_EQ(zm->currentState.Get(), attack);
}

// Three steps lead from attack through attack-back to pursuit. IsPerformingAction is set by the
// first and never cleared here, as this zombie has no animation to end the knock-back, and that is
// why the third step switches the agent off again.
TEST_F(ZombieStatesTest, BackTimeZeroReturnsToPursuitWhileKnockBackHolds) {
    auto* zm = rt.MakeZombie({.agent = true});
    rt.Frames(1);
    game::AttackState* attack = Attack(zm);
    zm->currentState = attack;
    // Together with isAttacking this puts the zombie where a finished attack animation would leave
    // it.
    zm->hasPerformedAttack = true;
    zm->isAttacking = true;
    zm->HandleStateMachine();  // knock-back played, flags cleared
    EXPECT_TRUE(zm->IsPerformingAction);
    EXPECT_FALSE(zm->hasPerformedAttack);
    EXPECT_FALSE(zm->isAttacking);
    zm->HandleStateMachine();  // attack-back with BackTime 0: pursue at once
    EXPECT_EQ(zm->currentState.Get(), zm->ChaseState.Get());
    EXPECT_TRUE(zm->Zombieagent->Enabled());
    zm->HandleStateMachine();  // pursuit holds still while the knock-back plays
    EXPECT_EQ(zm->currentState.Get(), zm->ChaseState.Get());
    EXPECT_FALSE(zm->Zombieagent->Enabled());
}

TEST_F(ZombieStatesTest, WaypointAdvanceWrapsAndOneNodePathWaitsRepeatedly) {
    auto* zm = rt.MakeZombie({});
    auto* n0 = rt.W().CreateObject("N0");
    auto* n1 = rt.W().CreateObject("N1");
    // Far from the zombie at the origin, so the first frame picks roaming and cannot reach node 0
    // and leave that state before the test takes over.
    n0->Transform().SetPosition({20, 0, 0});
    zm->Nodes = {n0, n1};
    rt.Frames(1);
    // N1 is the last of two nodes and already reached, so the advance goes from 1 back to 0.
    zm->CurrentNode = 1;  // the zombie stands on N1
    zm->HandleStateMachine();
    EXPECT_EQ(zm->CurrentNode, 0);
    EXPECT_EQ(zm->currentState.Get(), zm->Object().GetComponent<game::WaitState>());
    EXPECT_TRUE(zm->isAngry);

    auto* single = rt.MakeZombie({});
    single->Nodes = {rt.W().CreateObject("Only")};
    rt.Frames(1);
    single->TimeTiWaitOnCurrentNode = 0.0f;
    single->currentState = single->RoamingState.Get();  // whatever the frame's physics step did
    single->CurrentNode = 0;
    auto* wait = single->Object().GetComponent<game::WaitState>();
    // With one node the advance from 0 wraps to 0 again. The second round shows that the cycle of
    // roaming and waiting repeats instead of stopping after the first arrival.
    for (int round = 0; round < 2; ++round) {
        single->HandleStateMachine();  // roam: reached, wraps to 0
        EXPECT_EQ(single->currentState.Get(), wait);
        EXPECT_EQ(single->CurrentNode, 0);
        single->HandleStateMachine();  // waited 0 s: back to roaming
        EXPECT_EQ(single->currentState.Get(), single->RoamingState.Get());
    }
}

TEST_F(ZombieStatesTest, TargetSeenWhileWaitingIsPursuedOnlyAfterTheWait) {
    auto* zm = rt.MakeZombie({.lookAngle = 120.0f});
    auto* far = rt.W().CreateObject("Far");
    // Too far behind to be reached, so the zombie cannot drop back into waiting when it roams
    // again.
    far->Transform().SetPosition({0, 0, -30});
    zm->Nodes = {far};
    rt.MakePlayer<StubPlayer>({0, 0, 4});
    rt.Frames(1);
    auto* wait = zm->Object().GetComponent<game::WaitState>();
    // Long enough to span several steps, so that seeing the target and leaving the wait fall in
    // different steps.
    zm->TimeTiWaitOnCurrentNode = 0.05f;
    zm->currentState = wait;
    zm->HandleStateMachine();
    EXPECT_TRUE(zm->currentTarget) << "seen during the wait";
    int steps = 1;
    // The bound of 100 makes a wait that never ends fail the state check below instead of hanging
    // the run.
    while (zm->currentState.Get() == wait && steps < 100) {
        zm->HandleStateMachine();
        ++steps;
    }
    EXPECT_GE(wait->currentTime, 0.0f);
    EXPECT_GT(steps, 2) << "the wait runs its full time first";
    // The wait hands over to roaming even with a target known. Roaming then starts the pursuit in
    // the following step.
    EXPECT_EQ(zm->currentState.Get(), zm->RoamingState.Get());
    zm->HandleStateMachine();
    EXPECT_EQ(zm->currentState.Get(), zm->ChaseState.Get());
}

// The default look angle sees nothing and 30 is beyond the default radius of 10, so the target can
// only come from the assignment below. Idle pursues a target it has been given without asking
// whether it is visible.
TEST_F(ZombieStatesTest, IdlePursuesAKnownTargetAtTheNextStep) {
    auto* zm = rt.MakeZombie({});
    engine::SceneObject* p = rt.MakePlayer<StubPlayer>({0, 0, 30});
    rt.Frames(1);
    zm->HandleStateMachine();
    EXPECT_EQ(zm->currentState.Get(), zm->IdleState.Get());
    zm->currentTarget = p->GetComponent<StubPlayer>();  // e.g. the player's gun hit it
    zm->HandleStateMachine();
    EXPECT_TRUE(rt.log.Contains("We Have FOund A Target"));
    EXPECT_EQ(zm->currentState.Get(), zm->ChaseState.Get());
}

// Entering the reset state always frees the zombie and closes the weapon collider here, but
// hasPerformedAttack is set only if isAttacking was on. Otherwise the end of some other animation
// would pass for a finished attack.
TEST_F(ZombieStatesTest, ResetStateFreesZombieAndReportsOnlyARunningAttack) {
    auto* zm = rt.MakeZombie({.animation = true});
    auto* weapon = rt.W().CreateObject("Weapon", &zm->Object());
    auto* box = weapon->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    zm->WeaponCollider = box;
    rt.Frames(1);
    game::ResetAnimationBoolZombie reset;
    zm->IsPerformingAction = true;
    reset.OnStateEnter(*zm->anim.Get(), "Locomotion", 0);
    EXPECT_FALSE(zm->IsPerformingAction);
    EXPECT_FALSE(zm->hasPerformedAttack);
    EXPECT_FALSE(box->Enabled());
    EXPECT_FALSE(rt.log.Contains("Resetting "));
    zm->isAttacking = true;
    // Opened again so that the last check shows the second entry closing it.
    box->SetEnabled(true);
    reset.OnStateEnter(*zm->anim.Get(), "Locomotion", 0);
    EXPECT_TRUE(zm->hasPerformedAttack);
    EXPECT_TRUE(rt.log.Contains("Resetting "));
    EXPECT_FALSE(box->Enabled());
}

TEST_F(ZombieStatesTest, AttackAnimationReturnsThroughTheController) {
    auto* zm = rt.MakeZombie({.animation = true});
    rt.Frames(1);
    game::AttackState* attack = Attack(zm);
    // As the only entry it is also the last one, so it is chosen whatever the distance is.
    attack->AttacksActions = {Action("Attack Right", 0.0f, 10.0f)};
    zm->currentState = attack;
    // The first step chooses the action and the second launches it.
    zm->HandleStateMachine();
    zm->HandleStateMachine();
    ASSERT_TRUE(zm->IsPerformingAction);
    EXPECT_TRUE(zm->anim->applyRootMotion);
    // Frames are needed here because the animation has to play out. The loop stops at the first
    // report, since a later attack step would clear the flag, and 600 frames bound it if no report
    // comes.
    for (int i = 0; i < 600 && !zm->hasPerformedAttack; ++i) rt.Frames(1);
    EXPECT_TRUE(zm->hasPerformedAttack) << "the controller's return to Locomotion reports the attack";
}

// The second step must not repeat the work of the first: one "Dead" message for two steps, and no
// way out of the state.
TEST_F(ZombieStatesTest, DeadStateRagdollsOnceAndStaysFinal) {
    auto* zm = rt.MakeZombie({.agent = true});
    rt.Frames(1);
    auto* dead = zm->Object().GetComponent<game::DeadState>();
    zm->currentState = dead;
    zm->HandleStateMachine();
    zm->HandleStateMachine();
    EXPECT_EQ(rt.log.Count("Dead"), 1u);
    EXPECT_FALSE(zm->isAlive);
    EXPECT_FALSE(zm->Zombieagent->Enabled());
    EXPECT_EQ(zm->currentState.Get(), dead);
}

}  // namespace
