/*
 * Runs the loading screen: it starts the asynchronous load of SceneToLoad, then picks the
 * background and writes the key tip while the load goes on. LoadRoutine moves the bar frame by
 * frame and switches to SceneOnFailure if the load fails. The background follows the player's
 * progress, and the tip follows the current bindings.
 */
#include "game/frontend/LoadingHandler.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/frontend/AdCalls.h"
#include "game/frontend/BindingsFile.h"
#include "game/state/GameManager.h"

namespace game {

void LoadingHandler::Describe(engine::Describer<LoadingHandler>& d) {
    d.Field("Imgs", &LoadingHandler::Imgs);
    d.Field("Bg", &LoadingHandler::Bg);
    d.Field("LoadingBar", &LoadingHandler::LoadingBar);
    d.Field("Tip", &LoadingHandler::Tip);
    d.Field("SceneToLoad", &LoadingHandler::SceneToLoad);
    d.Field("SceneOnFailure", &LoadingHandler::SceneOnFailure);
    d.Method("ActiveCurrentBg", &LoadingHandler::ActiveCurrentBg);
}

void LoadingHandler::OnFirstFrame() {
    // Restart and Home come here from the pause panel with time stopped.
    engine::Time::SetTimeScale(1.0f);
    StartRoutine(LoadRoutine());
    ActiveCurrentBg();
    ShowTip();
    AdCalls::Call("ShowBigBannerAd");
}

void LoadingHandler::ShowTip() {
    engine::Text* tip = Tip.Get();
    if (!tip) return;
    // Takes the first key that is not a gamepad's, so rebound keys appear in the tip; "-" stands
    // in when there is none.
    auto key = [](const char* action) {
        for (const std::string& k : BindingsFile::KeysOf(action))
            if (k.rfind("Gamepad", 0) != 0) return k;
        return std::string("-");
    };
    tip->SetText(fmt::format("Tip: {} picks things up and opens doors, {} reloads, {} heals. {} pauses.",
                             key("Interact"), key("Reload"), key("Heal"), key("Pause")));
}

engine::Routine LoadingHandler::LoadRoutine() {
    auto op = engine::SceneManager::Current().LoadAsync(SceneToLoad);
    while (!op->IsDone()) {
        // The bar is full at a progress of 0.9: 0.45 fills half, and 0.95 is clamped to 1. The
        // reference is resolved each frame, so the load goes on without a bar.
        if (engine::Image* bar = LoadingBar.Get()) bar->SetFillAmount(std::clamp(op->Progress() / 0.9f, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    if (op->Failed()) {
        engine::Log::Error(fmt::format("scene '{}' could not be built; back to the main menu", SceneToLoad));
        engine::SceneManager::Current().Load(SceneOnFailure);
    }
}

void LoadingHandler::ActiveCurrentBg() {
    engine::Image* bg = Bg.Get();
    GameManager* gm = GameManager::instance();
    if (!bg || !gm || !gm->GData) return;
    // Must come before the clamp below: with no pictures last would be -1, and std::clamp needs
    // its low bound not above its high one.
    if (Imgs.empty()) {
        engine::Log::Error(fmt::format("LoadingHandler on '{}': Imgs holds no picture", Object().Path()));
        return;
    }
    const int reached = gm->GData->EpisodeCompleted;
    const int last = static_cast<int>(Imgs.size()) - 1;
    if (reached < 0 || reached > last)
        engine::Log::Warning(fmt::format("LoadingHandler: no picture {} in Imgs ({} pictures); using {}", reached,
                                         Imgs.size(), std::clamp(reached, 0, last)));
    // With four pictures, progress 2 shows index 2, while 7 logs a warning and shows index 3.
    bg->SetOverrideSprite(Imgs[static_cast<size_t>(std::clamp(reached, 0, last))]);
}

}  // namespace game
