#pragma once
// What every interactable does with the game's progress: its own flags in the key-value store, the
// selected episode's statistics, the save, and the content checks made when it is created.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/state/Episodesstats.h"
#include "game/state/GameData.h"

namespace game {

class ProgressFlags {
public:
    // The flag holds 1 (done in this or an earlier run).
    static bool Holds(const std::string& key);
    // Any value other than 0 (a door that reads "not unlocked" only from an absent or zero flag).
    static int Value(const std::string& key);
    static void Store(const std::string& key);

    static GameData* Data();
    // The selected episode's statistics, or null after one content-error line.
    static Episodesstats* Selected();
    static void AddScore(float score);
    static void Save();

    // One content-error line, naming the object.
    static void ContentError(const engine::Component& c, std::string_view what);
    // A pickup's own flag key must be set and owned by it alone among the scene's pickups; true when
    // it is fine, otherwise one content-error line.
    static bool CheckOwnKey(const engine::Component& c, std::string_view field, const std::string& key);
};

}  // namespace game
