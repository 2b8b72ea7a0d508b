/*
 * Keeps entries in a sorted map and counts changes and successful flushes; a flush writes nothing
 * anywhere.
 */
#include "engine/store/MemoryStore.h"

#include "engine/core/Log.h"

namespace engine {

void MemoryStore::Set(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // An equal value returns before the count: setting a key to 1 twice counts one change.
        if (SameStoreValue(it->second, value)) return;
        it->second = std::move(value);
    }
    ++changes_;
}

bool MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    // A removal counts as a change too, but only when the key existed.
    ++changes_;
    return true;
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

bool MemoryStore::Flush() {
    if (!failWith_.empty()) {
        // The counts stay as they are, so the changes remain pending. The problem text lasts until
        // a flush succeeds, not just until FailFlushes is called with "".
        problem_ = failWith_;
        Log::Error("Key-value store in memory: flush failed (" + failWith_ + ")");
        return false;
    }
    problem_.clear();
    ++flushes_;
    changes_ = 0;
    return true;
}

const StoreValue* MemoryStore::Find(std::string_view key) const {
    // The map's std::less<> lets a string_view be looked up without building a string. The
    // returned pointer is good until that key is erased.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace engine
