// The real player in the real "GamePlay" scene, driven by the player's script steps: it walks from
// the level's start through the level trigger, which advances and saves the checkpoint.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/ContentScenes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/script/ScriptRunner.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerScriptSteps.h"
#include "game/player/PlayerTypes.h"
#include "game/state/GameScriptSteps.h"
#if NN_TEST_WITH_ZOMBIE
#include "game/zombie/ZombieTypes.h"
#endif
#if NN_TEST_WITH_ARMED
#include "game/armed/ArmedTypes.h"
#endif

namespace playertest {
namespace {

// Component types named by a content file and the templates it places, that no one registered.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& types, std::set<std::string>& templates) {
    if (j.is_object()) {
        if (auto t = j.find("type"); t != j.end() && t->is_string()) types.insert(t->get<std::string>());
        if (auto t = j.find("template"); t != j.end() && t->is_string()) templates.insert(t->get<std::string>());
        for (auto& [k, v] : j.items()) CollectTypes(v, types, templates);
    } else if (j.is_array()) {
        for (auto& v : j) CollectTypes(v, types, templates);
    }
}
std::string UnregisteredTypes(const std::string& scene) {
    std::set<std::string> types, templates, done;
    CollectTypes(nlohmann::json::parse(std::ifstream("content/scenes/" + scene + ".json"), nullptr, false), types,
                 templates);
    while (!templates.empty()) {
        const std::string name = *templates.begin();
        templates.erase(templates.begin());
        if (!done.insert(name).second) continue;
        CollectTypes(nlohmann::json::parse(std::ifstream("content/templates/" + name + ".json"), nullptr, false),
                     types, templates);
    }
    std::string missing;
    for (const std::string& t : types)
        if (!engine::TypeRegistry::Instance().Find(t)) missing += (missing.empty() ? "" : ", ") + t;
    return missing;
}

class GamePlayScenario : public gametest::EpisodeTestRuntime {
public:
    GamePlayScenario() {
        game::RegisterPlayerTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterNavTypes();
#if NN_TEST_WITH_ZOMBIE
        game::RegisterZombieTypes();
#endif
#if NN_TEST_WITH_ARMED
        game::RegisterArmedTypes();
#endif
        runtime->AddSubsystem(std::make_unique<engine::InputSystem>());
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        // The weapons of the player template carry hand animation controllers.
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    // Plays the script to its end (at most `seconds` of frames); returns the number of failed checks.
    int Play(const std::string& script, double seconds = 30) {
        engine::ScriptRunner runner;
        game::RegisterGameScriptSteps(runner);
        game::RegisterPlayerScriptSteps(runner);
        std::string err;
        if (!runner.Parse(script, &err)) {
            ADD_FAILURE() << "script: " << err;
            return -1;
        }
        const double end = engine::Time::RealTime() + seconds;
        while (runner.Update() && engine::Time::RealTime() < end) runtime->Frame(gametest::kFrame);
        EXPECT_TRUE(runner.Finished()) << "script timed out";
        for (const auto& line : runner.Log().Lines())
            if (line.text.rfind("FAIL", 0) == 0) ADD_FAILURE() << line.text;
        return runner.Failures();
    }
};

TEST(PlayerScenario, WalksThroughTheLevelTriggerOfEpisodeZero) {
    GamePlayScenario t;
    auto record = t.Record();
    ASSERT_NE(record, nullptr);
    ASSERT_GE(record->ES.size(), 1u);
    record->ES[0].totallevels = 3;
    record->ES[0].levelsCompleted = 2;
    // The scene also holds the enemies and pickups of later subsystems; their types are registered by
    // the program, not by this test.
    if (const std::string missing = UnregisteredTypes("GamePlay"); !missing.empty())
        GTEST_SKIP() << "GamePlay uses component types of other subsystems: " << missing;
    ASSERT_TRUE(t.StartGamePlay(0, 2));
    t.Frames(5);
    engine::SceneObject& player = t.Player();
    ASSERT_TRUE(player.ActiveInHierarchy()) << "the player was not placed at level 2";
    ASSERT_NE(player.GetComponent<game::PlayerManager>(), nullptr) << "the player template has no PlayerManager";
    engine::SceneObject* lt = t.Find("Episodes/Episode0/LevelTriggers/LT2");
    ASSERT_NE(lt, nullptr);
    ASSERT_TRUE(lt->ActiveInHierarchy());
    // Along the left wall: the episode's zombies stand in the middle of the corridor.
    const engine::Vec3 start = player.Transform().Position();
    const engine::Vec3 past = lt->Transform().Position() + engine::Vec3(-6, 0, 2.5f);
    auto point = [&](float x, float z) {
        return "[" + std::to_string(x) + "," + std::to_string(start.y) + "," + std::to_string(z) + "]";
    };
    const std::string script = R"({"steps": [
        {"look_at": {"direction": [0, 0, 1]}},
        {"walk": {"to": )" + point(past.x, start.z + 1) + R"(, "for": 5}},
        {"walk": {"to": )" + point(past.x, past.z) + R"(, "for": 10}},
        {"frames": 5},
        {"expect_log": "Auto saving"},
        {"expect_record": {"path": "ES[0].levelsCompleted", "equals": 3}},
        {"crouch": true},
        {"expect_field": {"target": "FirstPersonController", "field": "isCrouching", "equals": true}},
        {"crouch": null},
        {"expect_field": {"target": "FirstPersonController", "field": "isCrouching", "equals": false}},
        {"jump": true},
        {"frames": 6},
        {"expect_field": {"target": "FirstPersonController", "field": "m_Jumping", "equals": true}}
    ]})";
    EXPECT_EQ(t.Play(script), 0);
    if (getenv("NN_DEBUG_SCENARIO")) for (const auto& l : t.log.Lines()) printf("LOG %s\n", l.text.c_str());
    // LT2 is the episode's last level trigger: the selection stays on its last level (there is no
    // level 3 to restart from), while the checkpoint count still advances.
    EXPECT_EQ(game::GameManager::instance()->LevelSelected, 2);
    EXPECT_TRUE(t.log.ContainsPrefix("Game Saved Data"));
    // The player template is complete: none of its components reported a content problem.
    for (const auto& line : t.log.Lines()) {
        if (line.severity != engine::Severity::Error) continue;
        EXPECT_TRUE(line.text.find("FirstPersonController") == std::string::npos &&
                    line.text.find("PlayerManager") == std::string::npos && line.text != "vignette is empty")
            << line.text;
    }
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

const std::map<std::string, std::string> kExpected{
    {"Door", "Door"},       {"Key", "Key"},         {"Ammo", "ammos"}, {"Chest", "chest"},     {"Weapon", "Weapon"},
    {"Medi", "MedicBox"},   {"Journal", "Journal"}, {"Fuse", "Fuse"},  {"FuseBox", "FuseBox"}, {"Lever", "Lever"},
    {"Shop", "shop"},       {"Diamond", "Diamond"}, {"Cat", "Cat"},
};

// The fixture scene: the player template with one object of every interactable kind ahead of it.
TEST(PlayerFixtureScene, BuildsCleanlyAndTheRayFindsEveryKind) {
    GamePlayScenario t;
    for (const std::string& e : engine::ContentScenes::Check("PlayerFixture")) ADD_FAILURE() << e;
    t.Bootstrap();
    t.Frames(1);
    ASSERT_TRUE(t.LoadScene("PlayerFixture"));
    t.Frames(3);
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 0u);
    engine::SceneObject* player = t.Find("Player");
    ASSERT_NE(player, nullptr);
    auto* pm = player->GetComponent<game::PlayerManager>();
    auto* fps = player->GetComponent<game::FirstPersonController>();
    ASSERT_TRUE(pm && fps);
    engine::SceneObject* interactables = t.Find("Interactables");
    ASSERT_NE(interactables, nullptr);
    int found = 0;
    for (size_t i = 0; i < interactables->ChildCount(); ++i) {
        engine::SceneObject& o = interactables->Child(i);
        if (o.CompareTag("Untagged")) continue;
        SCOPED_TRACE(o.Tag());
        // Step up to it: the row is 4 units ahead, beyond the ray.
        player->GetComponent<engine::CharacterController>()->Teleport(o.Transform().Position() + engine::Vec3(0, 0.5f, -2.0f));
        fps->LookAt(o.Transform().Position());
        t.Frames(2);
        EXPECT_EQ(game::PlayerManager::TagName(pm->itemtag), kExpected.at(o.Tag()));
        EXPECT_TRUE(t.Active("Canvas/InteractBtn"));
        ++found;
    }
    EXPECT_EQ(found, 13);
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

// The real player template walked by script through the level trigger of the fixture scene, then up
// to the door to press the interact button.
TEST(PlayerFixtureScene, ScriptWalksThroughTheLevelTriggerAndPressesInteract) {
    GamePlayScenario t;
    t.Bootstrap();
    t.Frames(1);
    auto record = t.Record();
    record->ES[0].totallevels = 3;
    record->ES[0].levelsCompleted = 0;
    game::GameManager::instance()->EpisodeSelected = 0;
    game::GameManager::instance()->LevelSelected = 0;
    ASSERT_TRUE(t.LoadScene("PlayerFixture"));
    t.Frames(3);
    const std::string script = R"({"steps": [
        {"look_at": {"direction": [0, 0, -1]}},
        {"walk": {"to": [0, 1, -8], "for": 6}},
        {"frames": 3},
        {"expect_log": "Auto saving"},
        {"expect_record": {"path": "ES[0].levelsCompleted", "equals": 1}},
        {"expect_log_prefix": "Game Saved Data"},
        {"walk": {"to": [-8, 1, -8], "for": 4}},
        {"walk": {"to": [-12, 1, 2.2], "for": 6}},
        {"look_at": "Interactables/Door"},
        {"frames": 2},
        {"expect_field": {"target": "PlayerManager", "field": "itemtag", "equals": 2}},
        {"expect_active": {"target": "Canvas/InteractBtn", "value": true}},
        {"mark": "door"},
        {"interact": true},
        {"expect_log": "Door"},
        {"walk": {"axis": "Horizontal", "value": 1, "for": 0.5}},
        {"crouch": true},
        {"expect_log": "Player is Crouching/////////////"}
    ]})";
    EXPECT_EQ(t.Play(script), 0);
    EXPECT_EQ(game::GameManager::instance()->LevelSelected, 1);
    for (const auto& line : t.log.Lines())
        if (line.severity == engine::Severity::Error) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace playertest
