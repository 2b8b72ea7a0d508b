#pragma once
// The persisted key-value store that game code saves into: typed entries (int, float, string) under
// string keys. Values live in memory; Flush() makes every change since the last flush durable at once.
//
// Types are kept: an entry set with SetInt reads back as an int and only as an int. Asking for a
// different type than the one stored (GetInt on a string entry) gives the fallback, as for a missing
// key. Setting a key with another type replaces the entry and its type.
//
// Reaching the store: the program installs one with a StoreService subsystem on the runtime, and
// KeyValueStore::Current() returns it. With no runtime or no StoreService installed, Current()
// returns a process-wide MemoryStore (nothing reaches the disk) and logs one error line the first
// time, so a missing installation shows in the log instead of crashing game code.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using StoreValue = std::variant<int, float, std::string>;

class KeyValueStore {
public:
    KeyValueStore() = default;
    virtual ~KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // The entry with its type; empty when the key is missing.
    std::optional<StoreValue> Get(std::string_view key) const;

    void SetInt(std::string_view key, int value) { Set(key, StoreValue(value)); }
    void SetFloat(std::string_view key, float value) { Set(key, StoreValue(value)); }
    void SetString(std::string_view key, std::string_view value) { Set(key, StoreValue(std::string(value))); }
    virtual void Set(std::string_view key, StoreValue value) = 0;
    // False when there was no such key.
    virtual bool DeleteKey(std::string_view key) = 0;
    // Every key, sorted (developer overlay, scripts).
    virtual std::vector<std::string> Keys() const = 0;

    // Makes every change since the last successful flush durable, all or nothing. False after
    // logging one error line; the changes then stay pending for the next flush.
    virtual bool Flush() = 0;
    // Why changes cannot reach the disk now, in words for the player ("the disk is full"); empty
    // while they can. Set by an open that could only read and by a failed flush; cleared by a
    // flush that lands.
    virtual std::string WriteProblem() const { return {}; }

    // The store installed on the current runtime (see the top of this file).
    static KeyValueStore& Current();

protected:
    virtual const StoreValue* Find(std::string_view key) const = 0;
};

// Same type and same bits (so 0 and -0 differ, and a NaN equals the same NaN): a set that changes
// nothing leaves the entry clean.
bool SameStoreValue(const StoreValue& a, const StoreValue& b);

}  // namespace engine
