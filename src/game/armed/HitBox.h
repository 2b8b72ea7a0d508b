#pragma once
// On every ragdoll body of an enemy: what weapons look up on the object they hit to reach the
// enemy's health. Added at run time by AiRagDoll.
//
// Callers outside the enemy layers (the player's gun) cannot pass a vector through a bound call:
// they write damageamout, force and MultiPlier and call the bound "SendDamage" without argument.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class AIHealth;

class HitBox : public engine::Component {
public:
    engine::Ref<AIHealth> AH;
    // The hit handed over by the bound "SendDamage" call.
    float damageamout = 0.0f;
    engine::Vec3 force{0.0f};
    float MultiPlier = 1.0f;

    static void Describe(engine::Describer<HitBox>& d);
    void OnFirstFrame() override;
    void SendDamage(float damageamout, engine::Vec3 force, float MultiPlier);
    // AH, looked up now when the hit box has not had its first frame yet (added this frame).
    AIHealth* Health();
};

}  // namespace game
