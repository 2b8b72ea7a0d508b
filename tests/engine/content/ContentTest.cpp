/*
 * Takes JSON scenes and templates from a content folder through loading, checking and
 * instantiation, then looks at the built objects or at the error text. Content root, settings,
 * templates and assets are process-wide state, so the fixture resets them whenever it changes
 * folder. Tests use either the fixture folder or a scratch copy holding one scene given as a
 * string. Reference checks compare object addresses, which shows that a reference lands inside the
 * right instance and not merely on an equal one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TestComponents.h"
#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentChecker.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/ContentSettings.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;
using test::TestButton;
using test::TestHealth;
using test::TestHitBox;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
const std::string kFixtures = "tests/engine/content/fixtures";

class Content : public ::testing::Test {
protected:
    // Types are registered first because content names components by their registered names.
    // Setting the root again undoes the scratch folder an earlier test may have left selected.
    void SetUp() override {
        test::RegisterTestTypes();
        UseRoot(kFixtures);
    }
    // The root changes before the reload and the clears, so whatever is read next comes from the
    // new folder. Without the clears, a template or asset cached under the same name from the old
    // folder could be served.
    void UseRoot(const std::string& dir) {
        ContentRoot::Set(dir);
        ContentSettings::Reload();
        TemplateLibrary::Clear();
        AssetLibrary::Clear();
    }
    // A scratch content folder holding one scene file; templates are the fixtures' own.
    std::string ScratchScene(const std::string& body) {
        // The process id separates test processes running at the same time, and the counter
        // separates calls within one test.
        const std::string dir = ::testing::TempDir() + "nn_content_" + std::to_string(::getpid()) + "_" +
                                std::to_string(counter_++);
        // counter_ restarts at 0 for each test, so a later test in the same process can reach the
        // same path; old files are removed to keep them out of its results.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/scenes");
        std::filesystem::copy(kFixtures + "/templates", dir + "/templates",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kFixtures + "/settings.json", dir + "/settings.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // The temporary stream closes at the end of the statement, so the scene is fully written
        // before anything reads it.
        std::ofstream(dir + "/scenes/S.json") << body;
        UseRoot(dir);
        return dir;
    }
    int counter_ = 0;
};
}  // namespace

TEST_F(Content, SceneBuildsWithTemplatesOverridesAndReferences) {
    Runtime rt;
    ContentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    ASSERT_TRUE(rt.Scenes().Load("Arena"));
    rt.Frame(kFrame);
    World& w = rt.GetWorld();
    SceneObject* player = w.FindPath("Player");
    SceneObject* z1 = w.FindPath("Z1");
    ASSERT_TRUE(player && z1);
    EXPECT_EQ(player->Layer(), 6);
    EXPECT_EQ(z1->Layer(), 7);  // layer by name from settings
    EXPECT_EQ(z1->Tag(), "Enemy");
    EXPECT_NEAR(z1->Transform().Position().x, 5.0f, 1e-5f);
    auto* health = z1->GetComponent<TestHealth>();
    EXPECT_FLOAT_EQ(health->health, 250);  // the instance's value wins over the template's
    EXPECT_EQ(health->target.Get(), player);
    EXPECT_EQ(health->body.Get(), z1->Find("Body"));
    EXPECT_EQ(health->self.Get(), health);
    auto* head = z1->Find("Body/Head")->GetComponent<TestHitBox>();
    EXPECT_FLOAT_EQ(head->damageScale, 4);  // override of a child
    EXPECT_EQ(head->owner.Get(), health);
    // Two instances do not share objects.
    SceneObject* z2 = w.FindPath("Z2");
    // The path lookup finds z2 although it is inactive.
    ASSERT_TRUE(z2);
    EXPECT_FALSE(z2->ActiveInHierarchy());
    EXPECT_EQ(z2->Find("Body")->GetComponent<TestHitBox>()->owner.Get(), z2->GetComponent<TestHealth>());
    // Bindings, templates and assets.
    auto* button = w.FindPath("Canvas/Button")->GetComponent<TestButton>();
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_TRUE(button->onClick[0].Invoke());
    // Read after Invoke, so the value shows that the binding reached the player's component with
    // its argument.
    EXPECT_FLOAT_EQ(player->GetComponent<TestHealth>()->health, 55);
    ASSERT_TRUE(button->tuning);
    EXPECT_FLOAT_EQ(button->tuning->speed, 3.5f);
    EXPECT_EQ(button->tuning->attacks[1].damage, 25);
    // Compares pointers, not contents: the library must hand out the very object the button holds.
    EXPECT_EQ(button->tuning, AssetLibrary::Get<test::Tuning>("tuning"));  // shared, loaded once
    SceneObject* spawned = Instantiate(button->spawn, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->Find("Body/Head")->GetComponent<TestHitBox>()->owner.Get(), spawned->GetComponent<TestHealth>());
    // Still 3, while Z1's head has 4: an override in the scene must not change the shared
    // template.
    EXPECT_FLOAT_EQ(spawned->Find("Body/Head")->GetComponent<TestHitBox>()->damageScale, 3);
}

TEST_F(Content, EachBadFieldGivesOneErrorNamingFileObjectAndField) {
    struct Case {
        const char* scene;
        const char* expect;  // parts every error line must contain
    };
    // In the owner case the path does find P, but P carries a TestHitBox and no TestHealth, so a
    // reference typed to TestHealth cannot be filled. The misspelt "healht" is there because an
    // unknown key has to be an error; ignoring it would leave health silently at its default.
    const Case cases[] = {
        {R"({"objects":[{"name":"P","components":[{"type":"TestHealth","target":"Nowhere"}]}]})",
         "scenes/S.json: P: TestHealth.target: missing reference"},
        {R"({"objects":[{"name":"P","components":[{"type":"Jetpack"}]}]})",
         "scenes/S.json: P: unknown component type 'Jetpack'"},
        {R"({"objects":[{"name":"P","children":[{"name":"Q","components":[{"type":"TestHealth","health":"lots"}]}]}]})",
         "scenes/S.json: P/Q: TestHealth.health: expected a number, got a string"},
        {R"({"objects":[{"name":"P","components":[{"type":"TestHealth","healht":3}]}]})",
         "scenes/S.json: P: TestHealth: unknown field 'healht'"},
        {R"({"objects":[{"template":"loopA"}]})", "template cycle: loopA -> loopB -> loopA"},
        {R"({"objects":[{"template":"nothing"}]})", "unknown template 'nothing'"},
        {R"({"objects":[{"template":"../settings"}]})", "not a valid content name"},
        {R"({"objects":[{"name":"P","components":[{"type":"TestButton","onClick":[{"target":"P"}]}]}]})",
         "needs a \"target\" path and a \"method\" name"},
        {R"({"objects":[{"name":"P","components":[{"type":"TestHitBox","owner":"P"}]}]})",
         "has no matching component"},
        {R"({"objects":[{"name":"P","position":[1,2]}]})", "P.position: expected [x, y, z]"},
        {R"({"objects":[{"name":"P"},)", "malformed JSON"},
    };
    for (const Case& c : cases) {
        ScratchScene(c.scene);
        const auto errors = ContentScenes::Check("S");
        // An assert, not an expect, because errors[0] is read next. The exact count also catches
        // one mistake being reported twice.
        ASSERT_EQ(errors.size(), 1u) << c.scene;
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
    }
}

TEST_F(Content, BrokenSceneLeavesNothingHalfLoaded) {
    Runtime rt;
    ContentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    rt.Scenes().Load("Arena");
    rt.Frame(kFrame);
    const size_t before = rt.GetWorld().Roots().size();
    // The valid object comes first on purpose: a loader that added objects as it read them would
    // leave "Fine" in the world before it met the bad health value.
    ScratchScene(R"({"objects":[{"name":"Fine"},{"name":"P","components":[{"type":"TestHealth","health":true}]}]})");
    // Created after Arena has loaded, so it holds only messages from the failing load.
    CaptureSink log;
    rt.Scenes().Load("S");
    rt.Frame(kFrame);
    // A failed load must not unload the current scene either: Arena stays active with the same
    // number of roots.
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Arena");
    EXPECT_EQ(rt.GetWorld().Roots().size(), before);
    EXPECT_EQ(rt.GetWorld().FindPath("Fine"), nullptr);
    EXPECT_TRUE(log.ContainsPrefix("scenes/S.json: P: TestHealth.health"));
}

TEST_F(Content, CloneCopiesFieldsAndRemapsInnerReferences) {
    Runtime rt;
    ContentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    rt.Scenes().Load("Arena");
    rt.Frame(kFrame);
    SceneObject* z1 = rt.GetWorld().FindPath("Z1");
    // Given a live object instead of a template, Instantiate copies its present state, which is
    // why the health is the scene's 250.
    SceneObject* copy = Instantiate(*z1, Vec3(0, 0, 9), Quat(1, 0, 0, 0));
    auto* h = copy->GetComponent<TestHealth>();
    EXPECT_FLOAT_EQ(h->health, 250);
    EXPECT_EQ(h->target.Get(), rt.GetWorld().FindPath("Player"));  // outside: kept
    EXPECT_EQ(h->body.Get(), copy->Find("Body"));                   // inside: remapped
    EXPECT_EQ(copy->Find("Body/Head")->GetComponent<TestHitBox>()->owner.Get(), h);
}

TEST_F(Content, CheckerFindsBrokenFilesAndPassesTheFixtures) {
    EXPECT_TRUE(ContentChecker::CheckAll(kFixtures).size() == 2u);  // only the template cycle pair
    ScratchScene(R"({"objects":[{"name":"P","components":[{"type":"TestHealth","health":1}]}]})");
    const std::string dir = ContentRoot::Get();
    // The scratch folder copies all fixture templates, including the cycle pair, so both must go
    // before an empty result can be expected.
    std::filesystem::remove(dir + "/templates/loopA.json");
    std::filesystem::remove(dir + "/templates/loopB.json");
    EXPECT_TRUE(ContentChecker::CheckAll(dir).empty());
    // Nothing in the scene uses this template, so the checker has to visit the files themselves
    // and not just follow references from scenes.
    std::ofstream(dir + "/templates/bad.json") << "{ nope";
    const auto errors = ContentChecker::CheckAll(dir);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/bad.json: malformed JSON"), std::string::npos);
}

// A single dot inside a part is accepted, as in "ep_0-a.1", while ".." as a part is refused
// because it would step out of the content folder. Empty parts count as bad too, whether from a
// trailing or a doubled slash.
TEST(ContentNames, UnsafeNamesAreRefused) {
    for (const char* bad : {"", "../x", "a/../b", "/etc/passwd", "a\\b", "a;b", "x/", "a//b"})
        EXPECT_FALSE(ContentRoot::IsSafeName(bad)) << bad;
    for (const char* good : {"zombie", "weapons/Pistol", "GamePlay", "ep_0-a.1"})
        EXPECT_TRUE(ContentRoot::IsSafeName(good)) << good;
}

TEST_F(Content, ABrokenTemplateWithReferencesIsDroppedWholeAndTheSceneReportsIt) {
    // The template's references point into the tree that the failure throws away.
    ScratchScene(R"({"objects":[{"name":"Player"},{"template":"broken_refs"}]})");
    std::ofstream(ContentRoot::Get() + "/templates/broken_refs.json")
        << R"({"name":"B","components":[{"type":"TestHealth","body":"Part","target":"/Player","health":"x"}],)"
        << R"("children":[{"name":"Part","components":[{"type":"TestHitBox","owner":"."}]}]})";
    // The template was written after ScratchScene had done its own clear, so the library is
    // emptied again before the check reads it.
    TemplateLibrary::Clear();
    const auto errors = ContentScenes::Check("S");
    // Just the bad number is reported: body, target and owner in the dropped tree must add no
    // missing-reference errors of their own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/broken_refs.json: B: TestHealth.health: expected a number"), std::string::npos)
        << errors[0];
}

// A template made from another one keeps the other's whole tree (a spawner's variant of the zombie
// once came out as a bare root with no body or health) and puts its own keys on top, with its
// references taken from its own root.
TEST_F(Content, TemplateMadeFromAnotherTemplateKeepsItsTree) {
    Runtime rt;
    std::string err;
    auto tmpl = TemplateLibrary::Get("big_zombie", &err);
    ASSERT_TRUE(tmpl) << err;
    SceneObject* z = Instantiate(tmpl, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Name(), "BigZombie");
    EXPECT_EQ(z->TemplateName(), "big_zombie");
    EXPECT_EQ(z->Tag(), "Enemy");
    auto* health = z->GetComponent<TestHealth>();
    ASSERT_TRUE(health);
    EXPECT_FLOAT_EQ(health->health, 400);
    // The path is resolved from the new root, so it must give this instance's own head.
    EXPECT_EQ(health->body.Get(), z->Find("Body/Head"));
    EXPECT_EQ(health->self.Get(), health);
    ASSERT_TRUE(z->Find("Body/Head"));
    EXPECT_FLOAT_EQ(z->Find("Body")->GetComponent<TestHitBox>()->damageScale, 2);
    EXPECT_FLOAT_EQ(z->Find("Body/Head")->GetComponent<TestHitBox>()->damageScale, 3);
    // The owner link belongs to the inherited tree, yet it must point at the health component that
    // now carries the variant's value of 400.
    EXPECT_EQ(z->Find("Body/Head")->GetComponent<TestHitBox>()->owner.Get(), health);
}

TEST_F(Content, ATemplateBuiltOnAnotherKeepsTheBaseTreeUnderItsOwnMembers) {
    // runner.json is {"template": "zombie", ...}: built by code (as spawners do) or placed in a scene,
    // it is the zombie with the runner's fields over it and its own child beside the zombie's.
    ScratchScene(R"({"objects":[{"template":"runner","name":"R1"}]})");
    // Two routes lead to the same template, through a scene file and straight from code, and both
    // results go through the same checks below.
    Runtime rt;
    ContentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    ASSERT_TRUE(rt.Scenes().Load("S"));
    rt.Frame(kFrame);
    SceneObject* placed = rt.GetWorld().FindPath("R1");
    ASSERT_TRUE(placed);
    SceneObject* spawned = Instantiate(TemplateLibrary::Get("runner"), Vec3(0, 0, 3), Quat(1, 0, 0, 0));
    ASSERT_TRUE(spawned);
    // Without a name from a scene the template's own name is used; the placed one was found as
    // "R1" because the scene's name wins.
    EXPECT_EQ(spawned->Name(), "Runner");
    for (SceneObject* o : {placed, spawned}) {
        auto* health = o->GetComponent<TestHealth>();
        ASSERT_TRUE(health);
        EXPECT_FLOAT_EQ(health->health, 40);
        EXPECT_EQ(o->Tag(), "Enemy");
        ASSERT_TRUE(o->Find("Body/Head") && o->Find("Marker"));
        EXPECT_EQ(health->body.Get(), o->Find("Body/Head"));  // the runner's path, from the shared root
        EXPECT_EQ(o->Find("Body/Head")->GetComponent<TestHitBox>()->owner.Get(), health);
        EXPECT_EQ(o->Find("Marker")->GetComponent<TestHitBox>()->owner.Get(), health);
        // The name recorded is that of the outermost template, not of the zombie it is built on.
        EXPECT_EQ(o->TemplateName(), "runner");
    }
    // A template built on itself is a cycle, not an endless build.
    std::ofstream(ContentRoot::Get() + "/templates/selfish.json") << R"({"template": "selfish"})";
    TemplateLibrary::Clear();
    std::string error;
    // Get still returns a template for this file; the cycle comes to light in Build, which fails
    // and fills in the error.
    EXPECT_FALSE(TemplateLibrary::Get("selfish")->Build(error));
    EXPECT_NE(error.find("template cycle: selfish -> selfish"), std::string::npos) << error;
}
