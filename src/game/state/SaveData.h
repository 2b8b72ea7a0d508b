#pragma once
// The save service: loads the saved game document from the key-value store into the game record
// when created, and writes the whole record back on request (SaveDataLocally). The first instance
// registers itself as Instance() and survives scene changes; a later one removes its own object,
// but every instance reloads the record when created (unsaved changes are dropped).
//
// Backups: each save that changes the document first keeps the previous good document in one of
// three generation entries ("gameDatakey.generation.0" .. ".2", taken in turn), each a header line
// with the save's version and a checksum, then the document. When the document under
// "gameDatakey" cannot be read, the newest generation whose checksum holds and that reads is
// loaded instead, and the player is told. "gameDatakey" itself stays exactly the plain document.
//
// A stored document that cannot be read is first copied to a backup entry
// ("gameDatakey.unreadable", then ".2", ".3" ... for later different ones) so the player's progress
// can still be recovered by hand.
//
// What the player must know (progress cannot be saved and why, an older save was loaded) is kept
// in Notice(); a SaveNotice on a canvas shows it.
#include <cstdint>
#include <memory>
#include <optional>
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
    static constexpr const char* kGenerationKey = "gameDatakey.generation.";  // + 0..kGenerations-1
    static constexpr int kGenerations = 3;
    static constexpr const char* kGenerationHeader = "gen 1 ";  // the format's own version
    static constexpr double kRestoredNoticeSeconds = 10.0;  // unscaled

    static SaveData* Instance() { return instance_.Get(); }

    std::shared_ptr<GameData> G_Data;  // the same record as GameManager.GData

    static void Describe(engine::Describer<SaveData>& d);

    // Stores the whole record under "gameDatakey", flushes the store, logs the document. False when
    // the flush failed (the change stays pending in the store and goes out with a later save).
    bool SaveDataLocally();
    // Fills the record from the stored document, if there is one.
    void UpdateDataLocally();

    // The text for the player now ("" when all is well).
    std::string Notice() const;

    // One generation entry: the document with the save's version and checksum.
    struct Generation {
        std::int64_t version = 0;
        std::string document;
    };
    static std::string GenerationText(const Generation& g);
    // Empty when the text is no generation or its checksum does not match the document.
    static std::optional<Generation> ReadGeneration(std::string_view text);
    static std::string Checksum(std::string_view text);

    void OnCreate() override;

private:
    // The backup key now holding `text` (written and flushed when needed).
    static std::string KeepUnreadable(const engine::StoreValue& value);
    // Loads the newest readable generation; false when none reads.
    bool LoadNewestGeneration();
    void ReadVersions();

    inline static engine::Ref<SaveData> instance_;
    std::int64_t version_ = 0;  // of the newest generation written
    std::string lastGood_;      // the document last loaded or saved: the one worth keeping
    std::string saveProblem_;   // why progress cannot be saved ("" when it can)
    std::string restored_;      // told for a while after an older save had to be loaded
    double restoredUntil_ = 0;
};

}  // namespace game
