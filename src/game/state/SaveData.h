#pragma once
// The save service: loads the saved game document from the key-value store into the game record
// when created, and writes the whole record back on request (SaveDataLocally). The first instance
// registers itself as Instance() and survives scene changes; a later one removes its own object,
// but every instance reloads the record when created (unsaved changes are dropped).
//
// A stored document that cannot be read leaves the record as it was; its text is first copied to a
// backup entry ("gameDatakey.unreadable", then ".2", ".3" ... for later different ones) so the
// player's progress can still be recovered by hand.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameData.h"

namespace game {

class SaveData : public engine::Component {
public:
    static constexpr const char* GameDataKey = "gameDatakey";
    static constexpr const char* kBackupKey = "gameDatakey.unreadable";

    static SaveData* Instance() { return instance_.Get(); }

    std::shared_ptr<GameData> G_Data;  // the same record as GameManager.GData

    static void Describe(engine::Describer<SaveData>& d);

    // Stores the whole record under "gameDatakey", flushes the store, logs the document.
    void SaveDataLocally();
    // Fills the record from the stored document, if there is one.
    void UpdateDataLocally();

    void OnCreate() override;

private:
    // The backup key now holding `text` (written and flushed when needed).
    static std::string KeepUnreadable(const engine::StoreValue& value);

    inline static engine::Ref<SaveData> instance_;
};

}  // namespace game
