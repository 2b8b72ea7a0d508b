#pragma once
// A diamond pickup ("Diamond"): adds to the currency and to the episode's diamond count, shows the
// pickup banner with the diamond picture and is gone for good. One taken in an earlier run counts
// towards the diamonds picked in this episode when the level loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class DiamondHandler : public engine::Component {
public:
    std::string DiamondPrefsName;
    int Amount = 0;

    static void Describe(engine::Describer<DiamondHandler>& d);
    void GetDiamonds();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    float DiamondScore = 20.0f;
};

}  // namespace game
