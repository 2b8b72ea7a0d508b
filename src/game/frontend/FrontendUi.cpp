/*
 * Helpers for the menu screens, the main one being a chain of scale tweens. ScaleChain puts the
 * steps in a shared ChainRun, and RunStep starts one tween whose completion calls RunStep for the
 * next index.
 */
#include "game/frontend/FrontendUi.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/state/GameSounds.h"
#include "game/state/SaveData.h"

namespace game {

void FrontendUi::SetActive(const ObjectRef& ref, bool active) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
}

// An index outside the list, such as -1, hides them all.
void FrontendUi::ShowOnly(const std::vector<ObjectRef>& objects, int index) {
    for (size_t i = 0; i < objects.size(); ++i) SetActive(objects[i], static_cast<int>(i) == index);
}

void FrontendUi::Save() {
    if (SaveData* s = SaveData::Instance())
        s->SaveDataLocally();
    else
        engine::Log::Error("no SaveData; the game was not saved");
}

namespace {
// Owned jointly by the pending completion callbacks, so it outlives the ScaleChain call.
struct ChainRun {
    std::vector<FrontendUi::ChainStep> steps;
    FrontendUi::ChainDef def;
    std::function<void()> done;
};

void RunStep(const std::shared_ptr<ChainRun>& run, size_t i) {
    for (; i < run->steps.size(); ++i) {
        engine::SceneObject* o = run->steps[i].object.Get();
        // An inactive element (a touch-only tile on a desktop) takes no time: its tween would wait.
        if (!o || !o->ActiveInHierarchy()) {
            // Set straight to the end scale, so it has the right size if it is activated later.
            if (o) o->Transform().SetLocalScale(engine::Vec3(run->def.to));
            continue;
        }
        if (run->def.sounds)
            for (int k = 0; k < run->steps[i].sounds; ++k)
                GameSounds::Effect(run->def.to > 0.0f ? &AudioClips::ButtonAppear : &AudioClips::ButtonAppear2);
        engine::Tweens::Scale(o->Transform(), run->def.to, run->def.seconds)
            .SetEase(run->def.ease)
            .SetUnscaled(run->def.unscaled)
            .OnComplete([run, i] { RunStep(run, i + 1); });
        // Leaves the loop until the tween completes; if no step is active, done runs before
        // ScaleChain returns.
        return;
    }
    if (run->done) run->done();
}
}  // namespace

void FrontendUi::ScaleChain(std::vector<ChainStep> steps, const ChainDef& def, std::function<void()> done) {
    auto run = std::make_shared<ChainRun>(ChainRun{std::move(steps), def, std::move(done)});
    RunStep(run, 0);
}

}  // namespace game
