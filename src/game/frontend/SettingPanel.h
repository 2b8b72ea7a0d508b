#pragma once
// The settings panel, one template in the main menu and (from the pause panel) in gameplay: music,
// effects and 3D sound volumes, look sensitivity, quality level and three effect switches, all in the
// game record; saved when the panel closes. The very first opening shows a next button with a
// pointing hand instead of the back button; the first close sets "GameStartForFirstTime" to 1.
//
// Init sets the sliders without running their change handlers (opening the panel rewrites nothing
// and plays no click). A stored quality level outside the markers wraps into them. Closing
// deactivates the panel's own object in both scenes, so nothing invisible is left over the screen
// below.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class SettingPanel : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using TextRef = engine::Ref<engine::Text>;
    using SliderRef = engine::Ref<engine::Slider>;

    static constexpr const char* kFirstTimeKey = "GameStartForFirstTime";
    static constexpr float kRotateSeconds = 0.4f;  // unscaled
    static constexpr float kButtonSeconds = 0.2f;  // unscaled

    ObjectRef FG;
    engine::Vec3 RotPos{0.0f};
    engine::Vec3 ClosePos{90.0f, 0.0f, 0.0f};
    ObjectRef BackBtn;
    ObjectRef NextBtn;
    ObjectRef HandImg;
    std::vector<ObjectRef> QualityBtns;
    SliderRef MusicSlider, SoundSlider, ThreeDSoundSlider, MouseSlider;
    engine::Ref<engine::Image> Shadows, AmbientOcclusion, MotionBlur;
    std::string On, Off;  // sprites of the switches
    TextRef SoundTxt, MusicTxt, ThreeDTxt, MouseSensitivityTxt, ShadowTxt, AmbientTxt, MotionBlurTxt;

    static void Describe(engine::Describer<SettingPanel>& d);

    void OpenPanel();
    void ClosePanel();
    void SetMusic();
    void SetSounds();
    void SetThreeDSounds();
    void SetMouseSensitivity();
    void Left();
    void Right();
    void SetShadow();
    void SetAmbientOcculusion();
    void SetMotionBlur();
    void Init();
    void SetQuality();

    bool IsClosing() const { return closing_; }

private:
    int QualityCount() const;
    void ShowSwitch(engine::Image* image, engine::Text* label, bool on) const;
    void FlipEffect(bool& setting, engine::Image* image, engine::Text* label);
    void ClosedInScene();
    bool closing_ = false;
};

}  // namespace game
