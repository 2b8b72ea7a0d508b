#pragma once
// The three-dial number lock of a chest. Each turn writes the dial's digit into the lock-pad panel's
// texts; the gameplay hub then reads the code from those texts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class LockPadManager : public engine::Component {
public:
    std::vector<int> Digits{0, 0, 0};  // one per dial, 0..9

    static void Describe(engine::Describer<LockPadManager>& d);
    void PlusDigit(int digitNo);
    void MinusDigit(int digitNo);

private:
    void Turn(int digitNo, int by);
};

}  // namespace game
