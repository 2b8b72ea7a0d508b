#pragma once
// The few steps every episode-flow panel and trigger repeats: switching referenced objects, reaching
// the record and the current episode's statistics, saving, and asking for an interstitial. Each says
// what is missing in one error line instead of reading past a record or list.
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/state/Episodesstats.h"
#include "game/state/GameData.h"

namespace game {

class EpisodeServices {
public:
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;

    static void SetActive(const engine::Ref<engine::SceneObject>& ref, bool active);
    // objects[i] active iff i == index (none when the index matches no entry).
    static void ShowOnly(const Objects& objects, int index);
    // The run's record; null with an error line naming `who` when there is none.
    static GameData* Record(std::string_view who);
    // The selected episode's statistics; null with an error line when the selection has none.
    static Episodesstats* CurrentStats(std::string_view who);
    static void Save(std::string_view who);
    // When the remote switch allows it: the log line and an interstitial request.
    static void Interstitial(bool allowed);
};

}  // namespace game
