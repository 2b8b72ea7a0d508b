// Episode selection with content that does not fit: fewer locks than buttons, a choice past the list.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/frontend/EpisodeHandler.h"
#include "game/state/GameManager.h"
#include "game/state/GameTestRuntime.h"

namespace {

TEST(EpisodeHandlerContent, AShortLockListIsAContentErrorAndNothingReadsPastIt) {
    gametest::GameTestRuntime t;
    t.Bootstrap();
    // With no episode completed, episode 0 is the one open choice, which is why button 0 is
    // expected to work and buttons 1 and 2 to be locked.
    t.Record()->EpisodeCompleted = 0;
    engine::World& world = t.Rt().GetWorld();
    engine::SceneObject* root = world.CreateObject("Episodes");
    auto* handler = root->AddComponent<game::EpisodeHandler>();
    std::vector<engine::Button*> buttons;
    for (int k = 0; k < 3; ++k) {
        engine::SceneObject* e = world.CreateObject("Episode" + std::to_string(k), root);
        buttons.push_back(e->AddComponent<engine::Button>());
        handler->Episodes.emplace_back(e);
    }
    engine::SceneObject* lock = world.CreateObject("Lock1", root);
    handler->EpisodesLocks = {engine::Ref<engine::SceneObject>(world.CreateObject("Lock0", root)),
                              engine::Ref<engine::SceneObject>(lock)};
    // The handler sits on an active object and gets its lists after it was added, so the buttons
    // and locks must all be in place before the first frame runs.
    t.Frames(2);
    EXPECT_TRUE(t.log.ContainsPrefix("EpisodeHandler on 'Episodes': 3 episode buttons but only 2 locks"));
    EXPECT_TRUE(buttons[0]->Interactable());
    EXPECT_FALSE(buttons[1]->Interactable());
    EXPECT_FALSE(buttons[2]->Interactable());  // locked by its button, with no overlay to show
    EXPECT_TRUE(lock->ActiveSelf());

    handler->SelectEpisode(7);
    EXPECT_TRUE(t.log.ContainsPrefix("EpisodeHandler: episode 7 has no button (3 episodes)"));
    handler->SelectEpisode(2);  // locked: refused
    EXPECT_FALSE(handler->Leaving());
    // The accepted choice comes last because Leaving turns true with it; placed before the refused
    // ones, it would hide whether they were refused.
    handler->SelectEpisode(0);
    EXPECT_TRUE(handler->Leaving());
    EXPECT_EQ(game::GameManager::instance()->EpisodeSelected, 0);
}

}  // namespace
