#include "game/state/SaveData.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/json/RecordJson.h"
#include "engine/store/KeyValueStore.h"

namespace game {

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
}

void SaveData::SaveDataLocally() {
    if (!G_Data) {
        engine::Log::Error("SaveData: G_Data names no game record; nothing saved");
        return;
    }
    const std::string text = engine::ToJson(*G_Data);
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetString(GameDataKey, text);
    store.Flush();
    engine::Log::Info("Game Saved Data" + text);
}

void SaveData::UpdateDataLocally() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (!store.HasKey(GameDataKey)) {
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
                           "\" does not hold text; it was kept under \"" + kept +
                           "\" and the record keeps its values");
        return;
    }
    // The JSON layer checks the whole document first and changes nothing when it is bad (it logs why).
    if (!engine::FromJson(*G_Data, *text)) {
        const std::string kept = KeepUnreadable(*value);
        engine::Log::Warning("SaveData: the unreadable saved game was kept under \"" + kept +
                             "\"; the record keeps its values");
        return;
    }
    engine::Log::Info("Save Data is " + *text);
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
