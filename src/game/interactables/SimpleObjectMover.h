#pragma once
// Moves its object to a set local position: slowly with a sound (a gate opening, the water sinking)
// or at once (the end state put back on a later load).
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class SimpleObjectMover : public engine::Component {
public:
    static constexpr float kFastSeconds = 0.1f;

    engine::Ref<engine::AudioSource> AudioPlayer;  // taken on the first frame
    std::string MoveAudio;
    engine::Vec3 MovePos{0.0f};
    float TimeTomove = 1.0f;

    static void Describe(engine::Describer<SimpleObjectMover>& d);
    void MoveObject();
    void MoveObjectFast();
    void OnFirstFrame() override;
};

}  // namespace game
