/*
 * Moves the desktop options between memory and the key-value store and announces changes. Loading
 * ends in Changed, which clamps before it fires the event, so listeners see values in range; Save
 * writes the options as they stand.
 */
#include "game/state/DesktopSettings.h"

#include "engine/core/Log.h"
#include "engine/json/RecordJson.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/PersistentInstance.h"

namespace game {

// A function-local static exists from the first call, so listeners can subscribe before any
// instance does.
engine::Event<>& DesktopSettings::ChangedEvent() {
    static engine::Event<> event;
    return event;
}

void DesktopSettings::Describe(engine::Describer<DesktopSettings>& d) {
    d.Field("Options", &DesktopSettings::Options);
    d.Method("Save", &DesktopSettings::Save);
    d.Method("Load", &DesktopSettings::Load);
    d.Method("Changed", &DesktopSettings::Changed);
}

void DesktopSettings::OnCreate() {
    if (!PersistentInstance::Claim(*this, instance_)) return;
    Load();
}

void DesktopSettings::Load() {
    auto& store = engine::KeyValueStore::Current();
    if (store.HasKey(kStoreKey)) {
        // Parsing into a copy keeps a failed read from leaving Options half changed.
        DesktopOptions read = Options;
        std::string error;
        if (engine::FromJson(read, store.GetString(kStoreKey), &error))
            Options = read;
        else
            engine::Log::Error(std::string("desktop settings unreadable, keeping the defaults: ") + error);
    }
    Changed();
}

void DesktopSettings::Changed() {
    Options.Clamp();
    ChangedEvent().Invoke();
}

void DesktopSettings::Save() {
    auto& store = engine::KeyValueStore::Current();
    store.SetString(kStoreKey, engine::ToJson(Options));
    store.Flush();
}

}  // namespace game
