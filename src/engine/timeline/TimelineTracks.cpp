/*
 * Describes the data of timeline tracks to the reflection layer: each Describe hands its Describer
 * a field's name together with the member pointer. Clips, keys and shots are vectors of records
 * that have a Describe of their own. No values are checked here, so keys may be out of order and a
 * range may end before it starts.
 */
#include "engine/timeline/TimelineTracks.h"

namespace engine {

void TimeRange::Describe(Describer<TimeRange>& d) {
    d.Field("start", &TimeRange::start);
    d.Field("end", &TimeRange::end);
}

void ActivationTrack::Describe(Describer<ActivationTrack>& d) {
    d.Field("target", &ActivationTrack::target);
    d.Field("path", &ActivationTrack::path);
    d.Field("clips", &ActivationTrack::clips);
    // The names for this enum come from NN_ENUM_NAMES in the header, in enumerator order, so a new
    // value needs its name at the same position.
    d.Field("postPlayback", &ActivationTrack::postPlayback);
}

void TransformKey::Describe(Describer<TransformKey>& d) {
    d.Field("time", &TransformKey::time);
    d.Field("position", &TransformKey::position);
    d.Field("rotation", &TransformKey::rotation);
}

void TransformTrack::Describe(Describer<TransformTrack>& d) {
    d.Field("target", &TransformTrack::target);
    d.Field("path", &TransformTrack::path);
    d.Field("keys", &TransformTrack::keys);
    d.Field("position", &TransformTrack::position);
    d.Field("rotation", &TransformTrack::rotation);
}

void CameraShot::Describe(Describer<CameraShot>& d) {
    d.Field("start", &CameraShot::start);
    d.Field("end", &CameraShot::end);
    d.Field("camera", &CameraShot::camera);
    d.Field("path", &CameraShot::path);
}

void CameraTrack::Describe(Describer<CameraTrack>& d) {
    d.Field("shots", &CameraTrack::shots);
}

void SignalKey::Describe(Describer<SignalKey>& d) {
    d.Field("time", &SignalKey::time);
    d.Field("call", &SignalKey::call);
    d.Field("path", &SignalKey::path);
}

}  // namespace engine
