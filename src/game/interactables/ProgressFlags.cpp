/*
 * Gives interactables one place for reading and setting flags, reaching the game data, saving and
 * reporting setup errors. Flags go straight to the current key-value store, while score and
 * statistics live in the GameData held by GameManager. Empty keys read as unset and are not
 * written, and a missing manager or record makes the score call do nothing.
 */
#include "game/interactables/ProgressFlags.h"

#include <fmt/format.h>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/episode/PeerComponents.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

namespace {
// Every pickup kind and the field naming its own flag key.
struct OwnKey {
    std::string_view type;
    std::string_view field;
};
// CheckOwnKey compares keys only with the kinds listed here, so a new pickup kind needs its own
// row. Doors are absent, which lets a key and its doors share one name.
constexpr std::array<OwnKey, 6> kOwnKeys{{
    {"AmmoHandler", "AmmosPrefsName"},
    {"DiamondHandler", "DiamondPrefsName"},
    {"MedicBoxHandler", "MedicPrefName"},
    {"KeyHandler", "KeyNamePrefs"},
    {"GrabFuse", "FuseNamePrefs"},
    {"JournalHandler", "JournalPrefName"},
}};
}  // namespace

// Only exactly 1 counts; a stored 2 is false here, yet Value returns it.
bool ProgressFlags::Holds(const std::string& key) {
    return !key.empty() && engine::KeyValueStore::Current().GetInt(key, 0) == 1;
}

int ProgressFlags::Value(const std::string& key) {
    return key.empty() ? 0 : engine::KeyValueStore::Current().GetInt(key, 0);
}

void ProgressFlags::Store(const std::string& key) {
    if (!key.empty()) engine::KeyValueStore::Current().SetInt(key, 1);
}

GameData* ProgressFlags::Data() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->GData.get() : nullptr;
}

// The index is checked on every call, because EpisodeSelected may not fit the loaded data.
Episodesstats* ProgressFlags::Selected() {
    GameManager* gm = GameManager::instance();
    GameData* data = Data();
    if (!gm || !data) return nullptr;
    if (gm->EpisodeSelected < 0 || gm->EpisodeSelected >= static_cast<int>(data->ES.size())) {
        engine::Log::Error(fmt::format("content error: GameData.ES has no episode {}", gm->EpisodeSelected));
        return nullptr;
    }
    return &data->ES[static_cast<size_t>(gm->EpisodeSelected)];
}

void ProgressFlags::AddScore(float score) {
    if (Episodesstats* s = Selected()) s->Score += score;
}

void ProgressFlags::Save() {
    if (SaveData* s = SaveData::Instance())
        s->SaveDataLocally();
    else
        engine::Log::Error("no SaveData; the game was not saved");
}

void ProgressFlags::ContentError(const engine::Component& c, std::string_view what) {
    const engine::ComponentType* t = c.Type();
    engine::Log::Error(
        fmt::format("content error: {} on '{}': {}", t ? t->name : "component", c.Object().Path(), what));
}

// Scans the components in the world and reads each pickup's key field by name. The first clash
// ends the scan, so one call logs at most one line.
bool ProgressFlags::CheckOwnKey(const engine::Component& c, std::string_view field, const std::string& key) {
    if (key.empty()) {
        ContentError(c, fmt::format("{} is empty; its progress cannot be remembered", field));
        return false;
    }
    // Without a world there is nothing to compare with, so a non-empty key passes.
    if (!engine::World::HasCurrent()) return true;
    for (engine::Component* other : engine::World::Current().FindObjectsOfType<engine::Component>(true)) {
        if (other == &c || !other->Type()) continue;
        for (const OwnKey& k : kOwnKeys) {
            if (other->Type()->name != k.type) continue;
            if (PeerComponents::GetString(*other, k.field) == key) {
                ContentError(
                    c, fmt::format("{} \"{}\" is also the flag of '{}'", field, key, other->Object().Path()));
                return false;
            }
        }
    }
    return true;
}

}  // namespace game
