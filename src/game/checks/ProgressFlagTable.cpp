/*
 * Walks a built scene and reports progress keys that are empty, reserved or used twice. Check
 * matches the components of the scene's objects by type name against kOwners, reads the named
 * field, then holds the key against IsReserved and against the keys already seen. The scene is
 * only read, and findings are appended to the caller's list.
 */
#include "game/checks/ProgressFlagTable.h"

#include <fmt/format.h>
#include <array>
#include <functional>
#include <unordered_map>

#include "engine/core/TypeRegistry.h"
#include "game/checks/EpisodeContent.h"
#include "game/episode/PeerComponents.h"
#include "game/frontend/SettingPanel.h"
#include "game/state/SaveData.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
// Type and field are matched as text at run time, so a renamed component or field needs its row
// changed too. The last two rows accept an empty key, but a key that is set is checked like the
// others.
constexpr std::array<ProgressFlagTable::Owner, 15> kOwners{{
    {"SpecialEventHandler", "waveprefs", true},
    {"WeaponUnlockHandler", "WeaponPrefsValue", true},
    {"AmmoHandler", "AmmosPrefsName", true},
    {"DiamondHandler", "DiamondPrefsName", true},
    {"MedicBoxHandler", "MedicPrefName", true},
    {"KeyHandler", "KeyNamePrefs", true},
    {"GrabFuse", "FuseNamePrefs", true},
    {"ChestHandler", "LockedPrefs", true},
    {"DoorInteraction", "LockedPrefs", true},
    {"FuseBoxHandler", "ElecticPrefs", true},
    {"LeverHandler", "WaterPrefs", true},
    {"JournalHandler", "JournalPrefName", true},
    {"WeaponChecker", "PlayerPrefValue", true},
    {"ZombieManager", "PlayerPrefValue", false},
    {"AIAgent", "PlayerPrefValue", false},
}};

// The first owner found for a key. Both pointers are borrowed, from the scene and from kOwners.
struct Holder {
    const engine::SceneObject* object;
    const ProgressFlagTable::Owner* owner;
};

// Parents come before children, and activity is not tested, so switched-off objects are checked
// too.
void Walk(const engine::SceneObject& o, const std::function<void(const engine::SceneObject&)>& visit) {
    visit(o);
    for (size_t i = 0; i < o.ChildCount(); ++i) Walk(o.Child(i), visit);
}
}  // namespace

std::span<const ProgressFlagTable::Owner> ProgressFlagTable::Owners() {
    return kOwners;
}

bool ProgressFlagTable::IsReserved(const std::string& key) {
    const std::string_view saved = SaveData::GameDataKey;
    // The dot matters: if the saved key were "Save", "Save.x" would be reserved but "Saved" would
    // not.
    return key == saved || key.starts_with(std::string(saved) + ".") ||
           key == SoundManager::kSoundsSettingsKey || key == SettingPanel::kFirstTimeKey ||
           key == "NewGameStarted";
}

void ProgressFlagTable::Check(const EpisodeContent& content, std::vector<std::string>& errors) {
    // One map for all roots, so a key repeated in two different episodes is caught.
    std::unordered_map<std::string, Holder> seen;
    for (const engine::SceneObject* root : content.Roots())
        Walk(*root, [&](const engine::SceneObject& o) {
            for (const auto& c : o.Components()) {
                const engine::ComponentType* t = c->Type();
                if (!t) continue;
                for (const Owner& owner : kOwners) {
                    if (t->name != owner.type) continue;
                    const std::string key = PeerComponents::GetString(*c, owner.field).value_or("");
                    const std::string what = fmt::format("{}.{}", owner.type, owner.field);
                    if (key.empty()) {
                        if (owner.required)
                            errors.push_back(fmt::format("{}: {} is empty; its progress cannot be remembered",
                                                         content.Where(o), what));
                        continue;
                    }
                    if (IsReserved(key)) {
                        errors.push_back(fmt::format("{}: {} \"{}\" is a key the game keeps for itself",
                                                     content.Where(o), what, key));
                        continue;
                    }
                    // emplace keeps the first holder, so three owners of one key give two lines,
                    // both naming the first.
                    auto [it, fresh] = seen.emplace(key, Holder{&o, &owner});
                    if (!fresh)
                        errors.push_back(fmt::format("{}: {} \"{}\" is also the flag of {} ({}.{})",
                                                     content.Where(o), what, key,
                                                     content.Locate(*it->second.object),
                                                     it->second.owner->type, it->second.owner->field));
                }
            }
        });
}

}  // namespace game
