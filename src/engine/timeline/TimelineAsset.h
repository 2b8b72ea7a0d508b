#pragma once
// A timeline asset (content/timelines/NAME.json): a duration and tracks whose objects are named by
// paths, resolved by each player that uses it (below the player's object first, then from the scene
// root). Loaded once and shared. Bad content gives one error line (file, track, field) and the piece
// is skipped; a file that cannot be read or parsed gives no asset.
//
//   {"duration": 2,
//    "activationTracks": [{"target": "Car", "clips": [{"start": 0, "end": 1.5}], "postPlayback":
//    "Inactive"}], "transformTracks": [{"target": "Rig", "keys": [{"time": 0, "position": [0, 1, 0],
//    "rotation": [0, 90, 0]}]}], "cameraTracks": [{"shots": [{"start": 0, "end": 1, "camera": "CamA"},
//    {"start": 1, "end": 2, "camera": "CamB"}]}], "signals": [{"time": 1, "call": {"target": "Car", "method":
//    "EngineSound", "arg": 1}}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timeline/TimelineTracks.h"

namespace engine {

class TimelineAsset {
public:
    static std::shared_ptr<const TimelineAsset> Load(const std::string& path, std::string name);
    static std::shared_ptr<const TimelineAsset> Parse(std::string_view text, std::string name,
                                                      std::string where);

    const std::string& Name() const { return name_; }
    const std::string& Where() const { return where_; }
    float Duration() const { return duration_; }  // seconds; 0 when the file gives none
    const std::vector<ActivationTrack>& ActivationTracks() const { return activation_; }
    const std::vector<TransformTrack>& TransformTracks() const { return transform_; }
    const std::vector<CameraTrack>& CameraTracks() const { return camera_; }
    const std::vector<SignalKey>& Signals() const { return signals_; }

private:
    friend class TimelineAssetParser;
    std::string name_;
    std::string where_;
    float duration_ = 0;
    std::vector<ActivationTrack> activation_;
    std::vector<TransformTrack> transform_;
    std::vector<CameraTrack> camera_;
    std::vector<SignalKey> signals_;
};

}  // namespace engine
