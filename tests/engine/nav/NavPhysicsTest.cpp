// The navmesh of a loaded scene comes from its static colliders in the physics layer.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<SceneObject> Box(const char* name, const Vec3& at, const Vec3& size, int layer = 0) {
    auto o = std::make_unique<SceneObject>(name);
    o->Transform().SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

// A 40 x 40 m floor (a box whose top is at y = 0), a 4 x 3 x 4 m crate (tall enough to stand in), a trigger
// volume, a falling crate with a rigid body, a crate on layer 9, and a zombie.
class Level : public SceneSource {
public:
    bool Exists(const std::string& name) const override { return name == "Level"; }
    std::optional<std::vector<std::unique_ptr<SceneObject>>> Build(const std::string&) override {
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)));
        roots.push_back(Box("Crate", Vec3(0, 1.5f, 0), Vec3(4, 3, 4)));
        auto trigger = Box("Trigger", Vec3(10, 1, 0), Vec3(4, 2, 4));
        trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
        roots.push_back(std::move(trigger));
        auto falling = Box("Falling", Vec3(-10, 1, 0), Vec3(4, 2, 4));
        falling->AddComponent<RigidBody>();
        roots.push_back(std::move(falling));
        roots.push_back(Box("OtherLayer", Vec3(0, 1, 10), Vec3(4, 2, 4), 9));
        auto zombie = std::make_unique<SceneObject>("Zombie");
        zombie->Transform().SetPosition(Vec3(-15, 0, 0));
        zombie->AddComponent<NavAgent>();
        roots.push_back(std::move(zombie));
        return roots;
    }
};

}  // namespace

TEST(NavPhysics, NavmeshComesFromTheSceneStaticColliders) {
    Runtime rt;
    Level level;
    rt.Scenes().SetSource(&level);
    rt.AddSubsystem(std::make_unique<PhysicsSystem>(PhysicsSettings{""}));
    NavSettings settings;
    settings.geometryMask = ~(1u << 9);
    rt.AddSubsystem(std::make_unique<NavSystem>(settings));
    CaptureSink log;
    rt.Scenes().Load("Level");
    rt.Frame(kFrame);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    ASSERT_TRUE(NavMesh::IsAvailable());

    auto floor = NavMesh::SamplePosition(Vec3(-15, 0, 10), 0.3f);
    ASSERT_TRUE(floor);
    EXPECT_NEAR(floor->position.y, 0.0f, 0.05f);
    // The static crate is solid (its top is walkable), the trigger, the body and the masked-out layer
    // are not in the navmesh.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0, 0, 0), 0.5f));
    auto top = NavMesh::SamplePosition(Vec3(0, 3, 0), 0.3f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->position.y, 3.0f, 0.1f);
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(10, 0, 0), 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-10, 0, 0), 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(0, 0, 10), 0.1f));

    // The zombie walks round the crate.
    NavAgent* z = rt.GetWorld().FindPath("Zombie")->GetComponent<NavAgent>();
    ASSERT_TRUE(z->IsOnNavMesh());
    ASSERT_TRUE(z->SetDestination(Vec3(15, 0, 0)));
    for (int i = 0; i < 60 * 12; ++i) {
        rt.Frame(kFrame);
        const Vec3 p = z->Transform().Position();
        ASSERT_FALSE(std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) << "walked through the crate";
    }
    EXPECT_LT(glm::distance(z->Transform().Position(), Vec3(15, 0, 0)), 0.2f);
}
