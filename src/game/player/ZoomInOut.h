#pragma once
// The sniper scope's zoom: a table of levels (field of view, label, zoom-in button size) that the
// scope's plus and minus buttons step through, wrapping at both ends. On the main camera's object.
// A change locks both buttons until the 0.4 s field-of-view tween ends, so one change cannot start
// while another runs; with no camera to tween the buttons unlock at once. An empty zoom table is a
// content error (one line): the step is skipped and nothing is indexed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

namespace game {

class ZoomInOut : public engine::Component {
public:
    static constexpr float kFovSeconds = 0.4f;     // unscaled time
    static constexpr float kButtonSeconds = 0.2f;  // unscaled time

    static ZoomInOut* instance() { return instance_.Get(); }

    engine::Ref<engine::Camera> _mainCAm;
    std::vector<int> ZoomValue;             // field of view per level, degrees
    std::vector<std::string> ZoomTxtfactor; // label per level ("4x")
    int CurrentZoomLevel = 0;
    std::vector<float> ZoomInBtnScale;      // uniform scale of the zoom-in button per level

    static void Describe(engine::Describer<ZoomInOut>& d);
    void OnCreate() override;
    void OnFirstFrame() override;

    void ZoomIn();
    void ZoomOut();
    void ZoomEffect();
    // The scope opening: the next level (wrapping, as ZoomIn without its click sound), its label,
    // then ZoomEffect.
    void AdvanceOnScopeEntry();

    // Shows or hides the scope: the scope panel and its zoom buttons, with the weapon camera off
    // while it shows.
    static void ShowScope(bool on);
    static bool ScopeShowing();

private:
    // False (with the content error) when the table is empty; fixes a level out of range.
    bool CheckLevels(const char* step);
    void SetButtonsInteractable(bool on);
    void ShowLabel();
    void Step(int by);

    inline static engine::Ref<ZoomInOut> instance_;
};

}  // namespace game
