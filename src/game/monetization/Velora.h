#pragma once
// The analytics starter: on its first frame it asks the analytics client to check (and repair) its
// dependencies and, when they are there, switches data collection on. Once per launch: the client
// remembers that the check was started, so a starter in a later scene does nothing. The answer may
// come on another thread; what runs then holds only the client, never this component.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class Velora : public engine::Component {
public:
    static void Describe(engine::Describer<Velora>& d);
    void OnFirstFrame() override;
};

}  // namespace game
