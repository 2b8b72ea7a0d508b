#pragma once
// A dissolve for interface elements: when enabled, every image and text on its object and below
// fades to transparent over Duration, and the buttons there stop taking clicks. Content places it
// disabled; whoever wants the dissolve enables it (the episode grid on a choice).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class Fade : public engine::Component {
public:
    float Duration = 0.8f;  // seconds
    bool Unscaled = false;  // scaled time unless set
    float ToAlpha = 0.0f;

    static void Describe(engine::Describer<Fade>& d);

    void OnEnable() override;
};

}  // namespace game
