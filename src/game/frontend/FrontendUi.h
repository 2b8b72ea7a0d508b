#pragma once
// Small steps every front-end screen repeats: switching referenced objects, saving, the pop-in
// scale chain of the menus.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

namespace game {

class FrontendUi {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    static void SetActive(const ObjectRef& ref, bool active);
    // objects[i] active exactly when i == index.
    static void ShowOnly(const std::vector<ObjectRef>& objects, int index);
    // SaveData.SaveDataLocally, or one error line without a save service.
    static void Save();

    struct ChainStep {
        ObjectRef object;
        int sounds = 1;  // times the step's clip is played as it starts
    };
    struct ChainDef {
        float to = 1.0f;           // the scale each step reaches
        float seconds = 0.1f;      // per step
        engine::Ease ease = engine::Ease::OutBounce;
        bool unscaled = true;
        bool sounds = true;        // ButtonAppear on opening steps, ButtonAppear2 on closing ones
    };
    // Scales each object in turn (a step starts when the previous one completes; missing objects are
    // passed over), then runs `done`. A chain whose object dies stops there.
    static void ScaleChain(std::vector<ChainStep> steps, const ChainDef& def, std::function<void()> done);
};

}  // namespace game
