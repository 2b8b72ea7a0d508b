/*
 * Moves its object to MovePos by a tween, in the parent's space. MoveObject takes TimeTomove
 * seconds and plays the sound if one is set; MoveObjectFast ends at the same place after 0.1 s
 * without touching the audio.
 */
#include "game/interactables/SimpleObjectMover.h"

#include "engine/tween/Tweens.h"

namespace game {

void SimpleObjectMover::Describe(engine::Describer<SimpleObjectMover>& d) {
    d.Field("AudioPlayer", &SimpleObjectMover::AudioPlayer);
    d.Field("MoveAudio", &SimpleObjectMover::MoveAudio);
    d.Field("MovePos", &SimpleObjectMover::MovePos);
    d.Field("TimeTomove", &SimpleObjectMover::TimeTomove);
    d.Method("MoveObject", &SimpleObjectMover::MoveObject);
    d.Method("MoveObjectFast", &SimpleObjectMover::MoveObjectFast);
}

// Replaces whatever reference the scene had set with the source on this object.
void SimpleObjectMover::OnFirstFrame() {
    AudioPlayer = GetComponent<engine::AudioSource>();
}

void SimpleObjectMover::MoveObject() {
    engine::Tweens::LocalMove(Transform(), MovePos, TimeTomove);
    // Called on an object that has not had its first frame yet (restored in the same frame).
    if (!AudioPlayer) AudioPlayer = GetComponent<engine::AudioSource>();
    // Without a source or a clip name the move still runs, only silently.
    if (engine::AudioSource* a = AudioPlayer.Get(); a && !MoveAudio.empty())
        a->PlayOneShot(std::string_view(MoveAudio));
}

void SimpleObjectMover::MoveObjectFast() {
    engine::Tweens::LocalMove(Transform(), MovePos, kFastSeconds);
}

}  // namespace game
