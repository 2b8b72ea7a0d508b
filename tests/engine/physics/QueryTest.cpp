// Ray casts, sphere overlaps and sweeps: masks, trigger choice, nearest hit, exact shapes, and the
// world noticing colliders that game code moves, re-layers, disables or gives bad shapes.
#include <algorithm>
#include <random>
#include <set>

#include "PhysicsFixture.h"
#include "engine/core/TypeRegistry.h"

namespace physics_test {
namespace {

// Asks the physics world questions and checks the answers against distances worked out by hand or
// by brute force. The first tests cover rays, overlaps and sweeps on fixed shapes; the later ones
// change a collider and ask again. Some changes are expected to be seen at once, such as disabling
// a collider, while others are given a step or a call to SyncTransforms first. Bad shapes and
// poses must stay out of the answers without flooding the log. The last tests cover geometry
// export, writes through reflection and the link from a collider to its body.
constexpr int kEnemy = 2;

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RayHitsNearestOnMaskAndHonoursTriggerChoice) {
    // Built far to near, so the nearest is not simply the first one in.
    BoxCollider* far = Box("Far", Vec3(0, 0, 10), Vec3(1), kEnemy);
    BoxCollider* mid = Box("Mid", Vec3(0, 0, 5), Vec3(1));
    BoxCollider* trigger = Box("Trigger", Vec3(0, 0, 3), Vec3(1), Layers::kDefault, true);
    BoxCollider* ignored = Box("Ignored", Vec3(0, 0, 2), Vec3(1), Layers::kIgnoreRaycast);

    struct Case {
        const char* what;
        uint32_t mask;
        QueryTriggers triggers;
        Collider* expected;
        float distance;
    };
    // The boxes are one metre deep, so each distance is the box's z less 0.5. A null expected
    // collider stands for no hit, which is how the empty mask is checked.
    const Case cases[] = {
        {"default mask skips IgnoreRaycast and triggers", Layers::kDefaultRaycast, QueryTriggers::Ignore, mid, 4.5f},
        {"triggers on", Layers::kDefaultRaycast, QueryTriggers::Collide, trigger, 2.5f},
        {"enemy layer only", Layers::Bit(kEnemy), QueryTriggers::Collide, far, 9.5f},
        {"IgnoreRaycast asked for by name", Layers::Bit(Layers::kIgnoreRaycast), QueryTriggers::Ignore, ignored, 1.5f},
        {"empty mask", 0u, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_EQ(hit->object, &c.expected->Object());
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    }
    // This call leaves mask and trigger choice at their defaults. The boxes at z = 2 and 3 are
    // within reach but filtered out, and the next face is at 4.5.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 4.0f)) << "max distance stops short of the box";
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 100.0f)) << "a zero direction finds nothing";
}

TEST_F(QueryTest, RayAgainstEachShapeGivesSurfacePointAndNormal) {
    Sphere("Ball", Vec3(0, 0, 5), 1.0f);
    auto* cap = Make("Pill", Vec3(5, 0, 0))->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // The height includes both rounded ends: half of 3 is 1.5, so the near tip is at x = 5 - 1.5 =
    // 3.5.
    cap->SetHeight(3.0f);
    cap->SetDirection(0);  // along X: the ray meets its cap
    SceneObject* turned = Make("Turned", Vec3(0, 0, -5));
    turned->Transform().SetEulerAngles(Vec3(0, 45, 0));
    // Turned 45 degrees about Y, the 2 m box points a vertical edge at the origin, sqrt(2) from
    // its centre. An edge has no single normal, so only the distance is checked.
    turned->AddComponent<BoxCollider>()->SetSize(Vec3(2));
    auto* mesh = Make("Ramp", Vec3(0, -3, 0))->AddComponent<MeshCollider>();
    // The order 0, 2, 1 makes the triangle's cross product point up, toward the ray coming from
    // above; 0, 1, 2 would make it point down.
    mesh->SetMesh({Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(0, 0, 5)}, {0, 2, 1});

    auto ball = Physics::Raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(ball);
    EXPECT_NEAR(ball->distance, 4.0f, 1e-4f);
    auto pill = Physics::Raycast(Vec3(0), Vec3(1, 0, 0));
    ASSERT_TRUE(pill);
    EXPECT_NEAR(pill->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(pill->normal.x, -1.0f, 1e-4f);
    auto box = Physics::Raycast(Vec3(0), Vec3(0, 0, -1));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->distance, 5.0f - std::sqrt(2.0f), 1e-4f) << "the turned box's edge faces the ray";
    auto ramp = Physics::Raycast(Vec3(0), Vec3(0, -1, 0));
    ASSERT_TRUE(ramp);
    EXPECT_NEAR(ramp->distance, 3.0f, 1e-4f);
    EXPECT_NEAR(ramp->normal.y, 1.0f, 1e-4f);
    EXPECT_GE(ramp->triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 5), Vec3(0, 0, 1))) << "a ray starting inside a shape skips it";
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    // Added out of order, so the result must be sorted by distance and not follow creation.
    Box("C", Vec3(0, 0, 9), Vec3(1));
    Box("A", Vec3(0, 0, 3), Vec3(1));
    Box("B", Vec3(0, 0, 6), Vec3(1));
    const auto hits = Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1), 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->Name(), "A");
    EXPECT_EQ(hits[1].object->Name(), "B");
    EXPECT_EQ(hits[2].object->Name(), "C");
    // Linecast takes an end point instead of a direction and a length. The nearest box starts at z
    // = 2.5, so a line to 4 meets it and a line to 2 does not.
    const auto line = Physics::Linecast(Vec3(0), Vec3(0, 0, 4));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->object->Name(), "A");
    EXPECT_FALSE(Physics::Linecast(Vec3(0), Vec3(0, 0, 2)));
}

TEST_F(QueryTest, SphereOverlapTestsShapesNotBounds) {
    // A box turned 45 degrees: its bounds reach the query sphere, its faces do not.
    SceneObject* turned = Make("Turned", Vec3(0));
    turned->Transform().SetEulerAngles(Vec3(0, 45, 0));
    turned->AddComponent<BoxCollider>()->SetSize(Vec3(2));
    const Vec3 nearCorner(1.2f, 0, 1.2f);  // 0.697 from the face, inside the bounds
    // The point is 1.697 from the centre along the face's normal and the face is at 1, leaving
    // 0.697. The bounds reach 1.414 on x and z, so a test on bounds alone would wrongly report a
    // hit.
    EXPECT_TRUE(Physics::OverlapSphere(nearCorner, 0.3f).empty());
    EXPECT_EQ(Physics::OverlapSphere(nearCorner, 0.75f).size(), 1u);

    auto* cap = Make("Pill", Vec3(10, 0, 0))->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(4.0f);
    // Beside the capsule's middle, and off its rounded end where the bounds' corner is.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(10.9f, 0, 0), 0.45f).size(), 1u);
    // The point is 0.9 from the capsule's axis and the radius is 0.5, so the gap is 0.4, between
    // the two query radii.
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(10.9f, 0, 0), 0.35f).empty());
    // The upper cap is centred at (10, 1.5, 0). The point is 0.45 away on both x and y, or 0.636
    // in all, which leaves 0.136 to the surface, more than the query radius of 0.1.
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(10.45f, 1.95f, 0), 0.1f).empty());

    auto* ground = Make("Ground", Vec3(0, -10, 0))->AddComponent<MeshCollider>();
    // Wound to face down, away from the queries above it, so the overlaps must not depend on which
    // side is asked. The points lie 0.4 above the triangle.
    ground->SetMesh({Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(0, 0, 5)}, {0, 1, 2});
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, -9.6f, 0), 0.5f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, -9.6f, 0), 0.3f).empty());
    EXPECT_TRUE(Physics::CheckSphere(Vec3(0, -9.6f, 0), 0.5f));
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, -9.6f, 0), 0.3f));
}

TEST_F(QueryTest, SphereOverlapFindsExactlyTheOverlappingCollidersOnTheMask) {
    // Random shapes on four layers against random queries; the answer must equal a brute-force
    // distance check over every collider.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 20), size(0.2f, 3.0f), angle(0, 360);
    std::vector<Collider*> all;
    for (int i = 0; i < 200; ++i) {
        // Heights are squeezed to between -4 and 4 so that queries meet more shapes. The layer
        // cycles by four and the shape by three, so every shape appears on every layer.
        SceneObject* o = Make("S" + std::to_string(i), Vec3(pos(rng), pos(rng) * 0.2f, pos(rng)), i % 4);
        o->Transform().SetEulerAngles(Vec3(angle(rng), angle(rng), angle(rng)));
        switch (i % 3) {
            case 0: o->AddComponent<BoxCollider>()->SetSize(Vec3(size(rng), size(rng), size(rng))); break;
            case 1: o->AddComponent<SphereCollider>()->SetRadius(size(rng) * 0.5f); break;
            default: {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->SetRadius(size(rng) * 0.3f);
                c->SetHeight(size(rng) * 2.0f);
                c->SetDirection(i % 3 == 2 ? 2 : 1);
            }
        }
        all.push_back(o->GetComponent<Collider>());
    }
    // All layers, then layers 0 and 2, then layer 1; each query takes the next mask in turn.
    const uint32_t masks[] = {Layers::kAll, 0b0101u, 0b0010u};
    for (int q = 0; q < 100; ++q) {
        const Vec3 c(pos(rng), pos(rng) * 0.2f, pos(rng));
        const float r = size(rng) * 2.0f;
        const uint32_t mask = masks[q % 3];
        const auto found = Physics::OverlapSphere(c, r, mask);
        // A set drops duplicates, so comparing its size with the list's shows whether a collider
        // was returned more than once.
        std::set<Collider*> got(found.begin(), found.end());
        EXPECT_EQ(got.size(), found.size()) << "a collider was reported twice";
        std::set<Collider*> want;
        // The reference answer asks each collider for its closest point and uses no spatial
        // lookup, so it cannot share a mistake made there.
        for (Collider* col : all)
            if ((mask & Layers::Bit(col->Object().Layer())) && glm::length(col->ClosestPoint(c) - c) <= r) want.insert(col);
        ASSERT_EQ(got, want) << "query " << q;
    }
}

TEST_F(QueryTest, SphereCastHitsFirstSurfaceAndSkipsStartOverlaps) {
    Floor();
    Box("Wall", Vec3(0, 1, 5), Vec3(4, 2, 1));
    // The distance is how far the sphere's centre travels: from y = 3 it stops at 0.5 above the
    // floor, which is 2.5.
    const auto down = Physics::SphereCast(Vec3(0, 3, 0), 0.5f, Vec3(0, -1, 0), 10.0f);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object->Name(), "Floor");
    EXPECT_NEAR(down->distance, 2.5f, 2e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
    // At y = 1 the sphere clears the floor by 0.5, and the wall's face at z = 4.5 less the radius
    // gives 4.
    const auto ahead = Physics::SphereCast(Vec3(0, 1, 0), 0.5f, Vec3(0, 0, 1), 10.0f);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->object->Name(), "Wall");
    EXPECT_NEAR(ahead->distance, 4.0f, 2e-3f);
    // Starting in the floor: the floor is skipped and the wall is found.
    const auto fromInside = Physics::SphereCast(Vec3(0, 0.2f, 0), 0.5f, Vec3(0, 0, 1), 10.0f);
    ASSERT_TRUE(fromInside);
    // At y = 0.2 the sphere reaches 0.3 below the floor's surface, which would otherwise be
    // reported as the nearest hit.
    EXPECT_EQ(fromInside->object->Name(), "Wall");
    Sphere("Ball", Vec3(-5, 1, 0), 1.0f);
    const auto ball = Physics::SphereCast(Vec3(0, 1, 0), 0.5f, Vec3(-1, 0, 0), 10.0f);
    ASSERT_TRUE(ball);
    // The centres are 5 apart and touch at 1 + 0.5, so the travel is 3.5. The contact point lies
    // on the ball's surface, at x = -5 + 1 = -4.
    EXPECT_NEAR(ball->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(ball->point.x, -4.0f, 1e-4f);
}

TEST_F(QueryTest, MovedRelayeredAndDisabledCollidersAreSeenByTheNextQueries) {
    BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));

    // Moved by game code: seen after an explicit sync, and by the next frame's queries anyway.
    box->Object().Transform().SetPosition(Vec3(0, 10, 5));
    // Needed because the query comes in the same phase as the move, with no frame between them.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    box->Object().Transform().SetPosition(Vec3(0, 0, 7));
    Steps(1);
    auto hit = Physics::Raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.5f, 1e-4f);

    // A child follows its parent.
    SceneObject* parent = Make("Parent", Vec3(20, 0, 0));
    SceneObject* child = runtime.GetWorld().CreateObject("Child", parent);
    child->Transform().SetLocalPosition(Vec3(0, 0, 5));
    child->AddComponent<SphereCollider>()->SetRadius(0.5f);
    parent->Transform().SetPosition(Vec3(30, 0, 0));
    Steps(1);
    // The child was never moved itself: its local offset of 5 puts it at (30, 0, 5) once the
    // parent is there, and its old place must be empty.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(30, 0, 5), 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(20, 0, 5), 0.1f).empty());

    box->Object().SetLayer(kEnemy);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, Layers::Bit(Layers::kDefault)));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, Layers::Bit(kEnemy)));

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1))) << "disabling takes effect at once";
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    box->Object().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    box->Object().SetActive(true);
    // The ray's default trigger choice ignores triggers, so the same box disappears from one query
    // and is found by the next, which asks for them.
    box->SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, Layers::kAll, QueryTriggers::Collide));
    // The object is given a frame to go away before the query, unlike the DestroyNow calls
    // elsewhere, which are checked without one.
    runtime.GetWorld().Destroy(&box->Object());
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, Layers::kAll, QueryTriggers::Collide));
    // The child's sphere is the one collider left; the destroyed box must not be counted.
    EXPECT_EQ(physics->ColliderCount(), 1u);
}

// The world re-reads only what changed since its last sync, so every way a collider's world pose or
// layer can change must reach it: through an ancestor's move (even one whose pose nobody read), a
// reparent, a move and a query in the same phase after SyncTransforms, and a layer change.
TEST_F(QueryTest, ChangesOnlyTheHierarchyKnowsAboutReachTheNextSync) {
    SceneObject* root = Make("Root", Vec3(0, 0, 0));
    SceneObject* middle = runtime.GetWorld().CreateObject("Middle", root);  // no collider of its own
    SceneObject* leaf = runtime.GetWorld().CreateObject("Leaf", middle);
    leaf->Transform().SetLocalPosition(Vec3(0, 0, 5));
    auto* ball = leaf->AddComponent<SphereCollider>();
    ball->SetRadius(0.5f);
    auto* rootBox = root->AddComponent<BoxCollider>();
    rootBox->SetSize(Vec3(0.2f));
    // Counts the colliders touching a small sphere, so 1 means the collider has arrived at a point
    // and 0 means it has left.
    auto at = [](const Vec3& p) { return Physics::OverlapSphere(p, 0.1f).size(); };
    Steps(1);
    ASSERT_EQ(at(Vec3(0, 0, 5)), 1u);

    // Moved by the grandparent; a frame without a physics step only changes the phase, so the
    // next query itself must find the move.
    root->Transform().SetPosition(Vec3(10, 0, 0));
    runtime.Frame(0.0f);
    EXPECT_EQ(at(Vec3(10, 0, 5)), 1u);
    EXPECT_EQ(at(Vec3(0, 0, 5)), 0u);

    // Several moves of unread ancestors in a row, then the step and a query in a later phase.
    middle->Transform().SetLocalPosition(Vec3(0, 3, 0));
    root->Transform().SetPosition(Vec3(20, 0, 0));
    root->Transform().SetPosition(Vec3(30, 0, 0));
    Steps(1);
    // The three offsets add up along the chain: root (30, 0, 0), middle (0, 3, 0) and leaf (0, 0,
    // 5).
    EXPECT_EQ(at(Vec3(30, 3, 5)), 1u);
    EXPECT_EQ(at(Vec3(30, 0, 0)), 1u) << "the root's own collider moved too";

    // Moved and queried within one phase: seen after SyncTransforms, and moved again after that.
    for (float z : {40.0f, 50.0f}) {
        SCOPED_TRACE(z);
        root->Transform().SetPosition(Vec3(0, 0, z));
        // The second pass moves the same objects again after a sync, so a change must be noted
        // again once the earlier one has been taken in.
        Physics::SyncTransforms();
        EXPECT_EQ(at(Vec3(0, 3, z + 5)), 1u);
        EXPECT_EQ(at(Vec3(0, 0, z)), 1u);
    }

    // Reparented under an object elsewhere, keeping its local pose.
    SceneObject* other = Make("Other", Vec3(-20, 0, 0));
    // The false argument keeps the local pose, so the leaf's (0, 0, 5) now counts from the new
    // parent at (-20, 0, 0), and the middle object's 3 m of height no longer applies.
    leaf->Transform().SetParent(&other->Transform(), false);
    Steps(1);
    EXPECT_EQ(at(Vec3(-20, 0, 5)), 1u);

    // A layer change is seen from the next frame, or at once after an explicit sync.
    leaf->SetLayer(kEnemy);
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere(Vec3(-20, 0, 5), 0.1f, Layers::Bit(Layers::kDefault)));
    EXPECT_TRUE(Physics::CheckSphere(Vec3(-20, 0, 5), 0.1f, Layers::Bit(kEnemy)));
    leaf->SetLayer(Layers::kDefault);
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::CheckSphere(Vec3(-20, 0, 5), 0.1f, Layers::Bit(Layers::kDefault)));

    // Moved, then destroyed before any sync: nothing left behind to read.
    other->Transform().SetPosition(Vec3(0, 0, -30));
    runtime.GetWorld().DestroyNow(other);
    // This is where the leaf would have been, at z = -30 + 5, had the move reached the world
    // before its parent was destroyed.
    EXPECT_EQ(at(Vec3(0, 0, -25)), 0u);
    Steps(1);
    // Destroying the parent took the leaf and its ball along, which leaves the root's box.
    EXPECT_EQ(physics->ColliderCount(), 1u);
}

TEST_F(QueryTest, DegenerateShapesAndNonFinitePosesAreLeftOutWithOneErrorLine) {
    struct Case {
        const char* what;
        // Each maker adds the component first and then gives it a bad value, so the collider
        // starts with its default shape and has to be taken out of the world again.
        std::function<Collider*(SceneObject&)> make;
    };
    const Case cases[] = {
        {"zero box", [](SceneObject& o) -> Collider* { auto* b = o.AddComponent<BoxCollider>(); b->SetSize(Vec3(1, 0, 1)); return b; }},
        {"negative sphere", [](SceneObject& o) -> Collider* { auto* s = o.AddComponent<SphereCollider>(); s->SetRadius(-1); return s; }},
        {"NaN capsule", [](SceneObject& o) -> Collider* { auto* c = o.AddComponent<CapsuleCollider>(); c->SetHeight(std::nanf("")); return c; }},
        {"bad capsule axis", [](SceneObject& o) -> Collider* { auto* c = o.AddComponent<CapsuleCollider>(); c->SetDirection(5); return c; }},
        {"mesh index out of range", [](SceneObject& o) -> Collider* { auto* m = o.AddComponent<MeshCollider>(); m->SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 3}); return m; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        SceneObject* o = Make(c.what, Vec3(0, 0, 5));
        Collider* col = c.make(*o);
        Steps(2);
        EXPECT_FALSE(col->InWorld());
        EXPECT_GE(log.CountSeverity(Severity::Error), 1u);
        // The two steps must add nothing per step, but a value may be reported both when it is set
        // and when it is next read, hence the range.
        EXPECT_LE(log.CountSeverity(Severity::Error), 2u) << "one line per bad value, not one per step";
        EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
        runtime.GetWorld().DestroyNow(o);
    }

    // A mesh not given yet is out of the world without a word (code adds it, then fills it).
    log.Clear();
    auto* later = Make("Later", Vec3(0, 0, 5))->AddComponent<MeshCollider>();
    EXPECT_FALSE(later->InWorld());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    later->SetMesh({Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(0, 1, 0)}, {0, 1, 2});
    // Checked without a step: giving the mesh valid data has to bring the collider into the world
    // within the call.
    EXPECT_TRUE(later->InWorld());
    runtime.GetWorld().DestroyNow(&later->Object());

    // A good box given a NaN pose keeps its last place; fixed again, it follows.
    log.Clear();
    BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
    box->Object().Transform().SetPosition(Vec3(std::nanf(""), 0, 0));
    // Three steps with the same bad pose may log once. The ray below still meets the box at its
    // last good place, z = 5.
    Steps(3);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    box->Object().Transform().SetPosition(Vec3(0, 0, 8));
    Steps(1);
    auto hit = Physics::Raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    // The new centre is at z = 8 and the half depth is 0.5, so the ray must travel 7.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);

    // A zero scale (something shrunk away) is quiet.
    log.Clear();
    box->Object().Transform().SetLocalScale(Vec3(0));
    Steps(1);
    EXPECT_FALSE(box->InWorld());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    box->Object().Transform().SetLocalScale(Vec3(2));
    Steps(1);
    EXPECT_TRUE(box->InWorld());
    // A size of 1 under a scale of 2 is 2 m wide, so the half extent is 1.
    EXPECT_NEAR(box->GetBounds().Extents().x, 1.0f, 0.05f) << "the size scales with the object";
    // Queries with NaN input give an empty answer; the box now in the world must not be returned
    // by either.
    EXPECT_FALSE(Physics::Raycast(Vec3(std::nanf("")), Vec3(0, 0, 1)));
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 8), std::nanf("")).empty());
}

TEST_F(QueryTest, StaticGeometryListsSolidStaticCollidersOnTheMask) {
    // Placed at the origin on purpose, because the winding check below measures outward from
    // there.
    Box("Block", Vec3(0, 0, 0), Vec3(2, 2, 2), 4);
    Box("Zone", Vec3(5, 0, 0), Vec3(2), 4, true);  // trigger: not geometry
    BoxCollider* crate = Box("Crate", Vec3(10, 0, 0), Vec3(1), 4);
    crate->Object().AddComponent<RigidBody>();  // moves: not geometry
    Sphere("Other layer", Vec3(0, 5, 0), 1.0f, 5);
    auto* mesh = Make("Ground", Vec3(0, -1, 0), 3)->AddComponent<MeshCollider>();
    mesh->SetMesh({Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(0, 0, 5)}, {0, 2, 1});

    std::vector<Vec3> verts;
    std::vector<int> tris;
    Physics::CollectStaticGeometry(verts, tris, Layers::Bit(4));
    // A box has six faces of two triangles, 12 x 3 = 36 indices, and its 8 corners are shared
    // between faces. The trigger and the crate on the same layer add nothing.
    ASSERT_EQ(tris.size(), 36u) << "one box";
    ASSERT_EQ(verts.size(), 8u);
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vec3 a = verts[static_cast<size_t>(tris[i])], b = verts[static_cast<size_t>(tris[i + 1])],
                   c = verts[static_cast<size_t>(tris[i + 2])];
        // The cross product gives the triangle's normal. With the box centred on the origin, the
        // triangle's midpoint is itself an outward direction, so a positive dot product means the
        // normal points out.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f) << "wound outward";
    }
    // Both lists are emptied so that the indices and vertices checked next come from the second
    // call alone.
    verts.clear();
    tris.clear();
    Physics::CollectStaticGeometry(verts, tris, Layers::Bit(3) | Layers::Bit(5));
    EXPECT_GT(tris.size(), 3u);
    // The sphere contributes many triangles and the mesh one. The mesh was created after the
    // sphere, and the check takes the last three indices as its triangle.
    const size_t meshFirst = tris.size() - 3;
    const Vec3 a = verts[static_cast<size_t>(tris[meshFirst])], b = verts[static_cast<size_t>(tris[meshFirst + 1])],
               c = verts[static_cast<size_t>(tris[meshFirst + 2])];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "mesh keeps its winding";
    // The mesh's own vertices have y = 0 and its object stands at y = -1, so the collected
    // vertices must be in world space.
    EXPECT_NEAR(a.y, -1.0f, 1e-5f);

    std::vector<StaticBox> boxes;
    // With every layer asked for, the block is still the only result: the zone is a trigger, the
    // crate has a body, and the sphere and mesh are not boxes.
    Physics::CollectStaticBoxes(boxes, Layers::kAll);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].collider->Object().Name(), "Block");
    EXPECT_NEAR(boxes[0].halfExtents.x, 1.0f, 1e-5f);
}

TEST_F(QueryTest, RegisteredTypesExposeTheirFieldsAndReflectedWritesReachTheWorld) {
    RegisterPhysicsTypes();
    // These names are looked up as text, so renaming a field in code without keeping its
    // registered name fails here.
    const std::pair<const char*, std::vector<const char*>> types[] = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"radius", "height", "direction"}},
        {"MeshCollider", {"vertices", "indices"}},
        {"CharacterController", {"center", "height", "radius", "slopeLimit", "stepOffset", "skinWidth"}},
        {"RigidBody", {"mass", "drag", "angularDrag", "sleepLinearSpeed", "sleepAngularSpeed", "useGravity", "isKinematic",
                       "constraints", "centerOfMass"}},
        {"Joint", {"connectedBody", "anchor", "axis", "lowTwistLimit", "highTwistLimit", "swing1Limit"}},
        {"WheelCollider", {"radius", "suspensionDistance", "motorTorque", "brakeTorque", "steerAngle"}},
    };
    for (const auto& [name, fields] : types) {
        const ComponentType* t = TypeRegistry::Instance().Find(name);
        ASSERT_TRUE(t) << name;
        for (const char* f : fields) EXPECT_TRUE(t->info->FindField(f)) << name << "." << f;
    }
    // Scripts and the developer overlay write fields through reflection, past the setters, and
    // then say so; the world sees the change at once, without a step.
    BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
    // FieldInfo yields an untyped address inside the component, so the cast that follows must name
    // the field's real type: Vec3 for the size, bool for the trigger flag.
    const FieldInfo* size = FieldsOf(*box)->FindField("size");
    ASSERT_TRUE(size);
    *static_cast<Vec3*>(size->address(FieldBase(*box))) = Vec3(4);
    const FieldInfo* trigger = FieldsOf(*box)->FindField("isTrigger");
    *static_cast<bool*>(trigger->address(FieldBase(*box))) = true;
    // The raw writes bypass the setters, so this call is what tells the collider to rebuild its
    // shape and filter from its fields.
    box->OnFieldsWritten();
    // The size is now 4, so the half extent is 2, and the box is a trigger that the default ray
    // passes through.
    EXPECT_NEAR(box->GetBounds().Extents().x, 2.0f, 0.05f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, Layers::kAll, QueryTriggers::Collide));
    // A body's fields the same way: made kinematic, it stops falling.
    SceneObject* ball = Make("Ball", Vec3(20, 10, 0));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<RigidBody>();
    *static_cast<bool*>(FieldsOf(*rb)->FindField("isKinematic")->address(FieldBase(*rb))) = true;
    rb->OnFieldsWritten();
    // A falling ball would lose about 0.2 m in ten steps, far more than this nearly exact
    // comparison allows.
    Steps(10);
    EXPECT_FLOAT_EQ(ball->Transform().Position().y, 10.0f);
}

TEST_F(QueryTest, ALayerChangeReachesQueriesAtOnce) {
    BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
    const uint32_t layer9 = 1u << 9;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, layer9));
    // No step or sync stands between this and the query, so the change must reach the world inside
    // the call. The second ray shows that the old layer's bit no longer matches.
    box->Object().SetLayer(9);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, layer9));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, 1u << 0));
}

TEST_F(QueryTest, ReparentedColliderJoinsItsNewBody) {
    SceneObject* cart = Make("Cart", Vec3(0, 10, 0));
    auto* body = cart->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    SphereCollider* loose = Sphere("Loose", Vec3(0, 12, 0), 0.5f);
    // The sphere stands 2 m above the cart but has no parent yet, and being near a body does not
    // attach it.
    EXPECT_EQ(loose->AttachedRigidBody(), nullptr);
    loose->Object().Transform().SetParent(&cart->Transform());
    // The step lets physics notice the new parent; only then does the collider count as part of
    // the cart's body, and the same holds for leaving it below.
    Steps(1);
    EXPECT_EQ(loose->AttachedRigidBody(), body);
    loose->Object().Transform().SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(loose->AttachedRigidBody(), nullptr);
}

}  // namespace
}  // namespace physics_test
