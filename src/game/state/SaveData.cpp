#include "game/state/SaveData.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/json/RecordJson.h"
#include "engine/store/KeyValueStore.h"

namespace game {

namespace {
std::string GenerationKey(int slot) {
    return SaveData::kGenerationKey + std::to_string(slot);
}
}  // namespace

void SaveData::Describe(engine::Describer<SaveData>& d) {
    d.Field("G_Data", &SaveData::G_Data);
    d.Method("SaveDataLocally", &SaveData::SaveDataLocally);
    d.Method("UpdateDataLocally", &SaveData::UpdateDataLocally);
}

void SaveData::OnCreate() {
    if (!instance_.Get()) {
        instance_ = this;
        engine::SceneObject* root = &Object();
        while (root->Parent()) root = root->Parent();
        engine::SceneManager::Current().KeepAcrossScenes(root);
    } else if (instance_.Get() != this) {
        engine::World::Current().Destroy(&Object());
    }
    UpdateDataLocally();
    // A duplicate reloads the record for everyone; the live service keeps what the player is told.
    if (SaveData* live = instance_.Get(); live && live != this) {
        live->lastGood_ = lastGood_;
        live->version_ = version_;
        if (!restored_.empty()) {
            live->restored_ = restored_;
            live->restoredUntil_ = restoredUntil_;
        }
    }
}

bool SaveData::SaveDataLocally() {
    if (!G_Data) {
        engine::Log::Error("SaveData: G_Data names no game record; nothing saved");
        return false;
    }
    const std::string text = engine::ToJson(*G_Data);
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const auto previous = store.Get(GameDataKey);
    const std::string* previousText = previous ? std::get_if<std::string>(&*previous) : nullptr;
    if (previousText && *previousText != text && !lastGood_.empty() && *previousText == lastGood_) {
        ++version_;
        store.SetString(GenerationKey(static_cast<int>(version_ % kGenerations)),
                        GenerationText({version_, *previousText}));
    }
    store.SetString(GameDataKey, text);
    lastGood_ = text;
    if (!store.Flush()) {
        saveProblem_ = store.WriteProblem();
        if (saveProblem_.empty()) saveProblem_ = "the save could not be written";
        engine::Log::Error("Game Not Saved: " + saveProblem_ +
                           "; the progress is kept and saving is tried again at the next save");
        return false;
    }
    // Nothing new to write also succeeds; the store may still be unable to take the next change.
    saveProblem_ = store.WriteProblem();
    engine::Log::Info("Game Saved Data" + text);
    return true;
}

void SaveData::UpdateDataLocally() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    saveProblem_ = store.WriteProblem();
    ReadVersions();
    if (!store.HasKey(GameDataKey)) {
        if (G_Data && version_ > 0 && LoadNewestGeneration()) return;
        engine::Log::Info("No Saved Data Found");
        return;
    }
    if (!G_Data) {
        engine::Log::Error("SaveData: G_Data names no game record; the saved game was not loaded");
        return;
    }
    const auto value = store.Get(GameDataKey);
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text) {
        const std::string kept = KeepUnreadable(*value);
        engine::Log::Error(std::string("SaveData: \"") + GameDataKey +
                           "\" does not hold text; it was kept under \"" + kept + "\"");
        if (!LoadNewestGeneration()) engine::Log::Warning("SaveData: no earlier save reads; the record keeps its values");
        return;
    }
    // The JSON layer checks the whole document first and changes nothing when it is bad (it logs why).
    if (!engine::FromJson(*G_Data, *text)) {
        const std::string kept = KeepUnreadable(*value);
        engine::Log::Warning("SaveData: the unreadable saved game was kept under \"" + kept + "\"");
        if (!LoadNewestGeneration()) engine::Log::Warning("SaveData: no earlier save reads; the record keeps its values");
        return;
    }
    lastGood_ = *text;
    engine::Log::Info("Save Data is " + *text);
}

void SaveData::ReadVersions() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    version_ = 0;
    for (int slot = 0; slot < kGenerations; ++slot)
        if (auto g = ReadGeneration(store.GetString(GenerationKey(slot)))) version_ = std::max(version_, g->version);
}

bool SaveData::LoadNewestGeneration() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    std::optional<Generation> best[kGenerations];
    for (int slot = 0; slot < kGenerations; ++slot) {
        const std::string key = GenerationKey(slot);
        if (!store.HasKey(key)) continue;
        best[slot] = ReadGeneration(store.GetString(key));
        if (!best[slot]) engine::Log::Warning("SaveData: the earlier save under \"" + key + "\" is damaged; skipped");
    }
    for (;;) {
        int newest = -1;
        for (int slot = 0; slot < kGenerations; ++slot)
            if (best[slot] && (newest < 0 || best[slot]->version > best[newest]->version)) newest = slot;
        if (newest < 0) {
            restored_ = "The saved game could not be read; it was kept and the game starts from its defaults";
            restoredUntil_ = engine::Time::RealTime() + kRestoredNoticeSeconds;
            return false;
        }
        const Generation g = *best[newest];
        best[newest].reset();
        if (!engine::FromJson(*G_Data, g.document)) continue;
        lastGood_ = g.document;
        engine::Log::Warning(fmt::format(
            "SaveData: the last saved game could not be read; loaded the earlier save {} from \"{}\"", g.version,
            GenerationKey(newest)));
        engine::Log::Info("Save Data is " + g.document);
        restored_ = "The last save could not be read; an earlier save was loaded";
        restoredUntil_ = engine::Time::RealTime() + kRestoredNoticeSeconds;
        return true;
    }
}

std::string SaveData::Notice() const {
    if (!saveProblem_.empty()) return "Progress cannot be saved: " + saveProblem_;
    if (!restored_.empty() && engine::Time::RealTime() < restoredUntil_) return restored_;
    return {};
}

std::string SaveData::Checksum(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits: catches damage, not tampering
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

// "gen 1 <version> <checksum>\n<document>": a short header and the document as it was stored, so a
// backup costs its own bytes and no escaping on every save.
std::string SaveData::GenerationText(const Generation& g) {
    return fmt::format("{}{} {}\n{}", kGenerationHeader, g.version, Checksum(g.document), g.document);
}

std::optional<SaveData::Generation> SaveData::ReadGeneration(std::string_view text) {
    const std::string_view header = kGenerationHeader;
    if (text.substr(0, header.size()) != header) return std::nullopt;
    text.remove_prefix(header.size());
    const size_t space = text.find(' ');
    if (space == 0 || space == std::string_view::npos || space > 18) return std::nullopt;
    std::int64_t version = 0;
    for (char c : text.substr(0, space)) {
        if (c < '0' || c > '9') return std::nullopt;
        version = version * 10 + (c - '0');
    }
    text.remove_prefix(space + 1);
    if (text.size() < 17 || text[16] != '\n') return std::nullopt;
    const std::string_view checksum = text.substr(0, 16);
    Generation g{version, std::string(text.substr(17))};
    if (g.version <= 0 || checksum != Checksum(g.document)) return std::nullopt;
    return g;
}

std::string SaveData::KeepUnreadable(const engine::StoreValue& value) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    for (int n = 1;; ++n) {
        const std::string key =
            n == 1 ? std::string(kBackupKey) : std::string(kBackupKey) + "." + std::to_string(n);
        const auto existing = store.Get(key);
        if (!existing) {
            store.Set(key, value);
            store.Flush();
            return key;
        }
        if (engine::SameStoreValue(*existing, value)) return key;
    }
}

}  // namespace game
