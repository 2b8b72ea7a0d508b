#pragma once
// An ammunition pack ("Ammo"): adds rounds to one weapon slot's reserve, shows the pickup banner and
// is gone for good. A pack for a slot the record has no entry for is a content error at creation and
// gives nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class AmmoHandler : public engine::Component {
public:
    int WeaponId = 0;
    std::string AmmosPrefsName;
    int Ammos = 0;
    std::string Name;

    static void Describe(engine::Describer<AmmoHandler>& d);
    void GetAmmos();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    float ammoscore = 10.0f;
    bool slotValid_ = true;
};

}  // namespace game
