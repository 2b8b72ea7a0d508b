/*
 * Implements the typed getters on top of the virtual Find, picks the store that game code reaches
 * through Current, and compares entries for stores that skip unchanged sets. The getters copy what
 * they return, so results stay valid after the entry changes or goes away.
 */
#include "engine/store/KeyValueStore.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/StoreService.h"

namespace engine {

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const StoreValue* v = Find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const StoreValue* v = Find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const StoreValue* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}

std::optional<StoreValue> KeyValueStore::Get(std::string_view key) const {
    const StoreValue* v = Find(key);
    if (!v) return std::nullopt;
    return *v;
}

KeyValueStore& KeyValueStore::Current() {
    // The runtime is asked on each call, so a service installed later takes over from then on.
    // Values already put in the fallback store are not moved across.
    if (Runtime::Exists())
        if (auto* service = Runtime::Current().Find<StoreService>()) return service->Store();
    static MemoryStore fallback;
    static bool told = false;
    if (!told) {
        told = true;
        Log::Error("No key-value store is installed; values are kept in memory only and will not be saved");
    }
    return fallback;
}

bool SameStoreValue(const StoreValue& a, const StoreValue& b) {
    // The types must match first, since std::get below throws when b holds no float.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

}  // namespace engine
