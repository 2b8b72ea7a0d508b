#pragma once
// The landing dip of FirstPersonController: Offset() grows to BobAmount over BobDuration and falls
// back to 0 over the same time; the controller lowers the camera by it.
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

struct JumpBob {
    float BobDuration = 0.2f;  // seconds each way, scaled time
    float BobAmount = 0.1f;    // world units

    static void Describe(engine::Describer<JumpBob>& d);

    float Offset() const { return offset_; }
    engine::Routine DoBobCycle();

private:
    float offset_ = 0.0f;
};

}  // namespace game
