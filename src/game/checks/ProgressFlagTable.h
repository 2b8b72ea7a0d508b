#pragma once
// The components that keep a progress flag in the key-value store, with the field naming its key.
// Each of these keys is written by its owner alone: two owners with one key would restore each
// other as done, and a key the game keeps for itself would read as done from the first run. Keys a
// component only shares with its owner (a door's key, a fuse box's fuse, a lever's power) are not
// in the table; the pair checks match them with their owners.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class EpisodeContent;

class ProgressFlagTable {
public:
    struct Owner {
        std::string_view type;
        std::string_view field;
        bool required;  // false: empty means "never remembered" (an enemy present in every run)
    };

    static std::span<const Owner> Owners();
    // Store keys that are not progress flags: the saved game and the settings.
    static bool IsReserved(const std::string& key);
    // One line per owner with an empty required key, a reserved key, or a key another owner has.
    static void Check(const EpisodeContent& content, std::vector<std::string>& errors);
};

}  // namespace game
