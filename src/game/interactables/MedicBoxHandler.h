#pragma once
// A medic box pickup ("Medi"): adds to the medic boxes the syringe uses, shows the pickup banner
// with the medic-pack picture and is gone for good.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class MedicBoxHandler : public engine::Component {
public:
    int Amount = 0;
    std::string MedicPrefName;
    std::string Name;

    static void Describe(engine::Describer<MedicBoxHandler>& d);
    void GetMedic();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    float medScore = 20.0f;
};

}  // namespace game
