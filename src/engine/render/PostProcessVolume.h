#pragma once
// One screen effect, on while the volume's object is active (and the component enabled) and its
// effect switch is on. Several volumes of one effect: the strongest wins. Effects:
//   Vignette          darkens the image towards its corners (the player's hurt flash)
//   Blur              blurs the 3D view behind the canvas (pickup and pause panels)
//   MotionBlur        smears the view along the main camera's motion
//   AmbientOcclusion  darkens creases and corners from the depth buffer
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

enum class PostEffect { Vignette, Blur, MotionBlur, AmbientOcclusion };

class PostProcessVolume : public Component {
public:
    PostEffect effect = PostEffect::Vignette;
    bool effectEnabled = true;  // the effect's own switch, overridable by game code
    float intensity = 0.5f;     // 0..1

    static void Describe(Describer<PostProcessVolume>& d);
    // The strength this volume contributes now: 0 when off.
    float Strength() const;
    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
};

}  // namespace engine

NN_ENUM_NAMES(engine::PostEffect, "Vignette", "Blur", "MotionBlur", "AmbientOcclusion");
