#pragma once
// The episode selection screen: one button per episode, the episodes past the player's progress
// locked, and on a choice the grid dissolves and "Loading" follows 1.2 s later with the chosen
// episode at level 0.
//
// A second choice within the wait overwrites the selection but starts no second load or
// interstitial (the last choice wins). A lock list shorter than the button list is a content error;
// the episodes without a lock are still locked by their buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class EpisodeHandler : public engine::Component {
public:
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;

    static constexpr float kLeaveSeconds = 1.2f;  // scaled time

    Objects Episodes;
    Objects EpisodesLocks;
    int EpisodesAvailable = 0;

    static void Describe(engine::Describer<EpisodeHandler>& d);

    void SelectEpisode(int EpisodeNo);
    void Back();
    void CheckEpisodes();

    bool Leaving() const { return leaving_; }

    void OnFirstFrame() override;

private:
    engine::Routine LeaveRoutine();
    bool leaving_ = false;
};

}  // namespace game
