#pragma once
// Owns the program's key-value store for the runtime's lifetime; KeyValueStore::Current() finds it.
// Install it once, before the first scene:
//
//     runtime.AddSubsystem(std::make_unique<StoreService>(
//         std::make_unique<SqliteStore>(SqliteStoreDef{.path = SqliteStore::FileIn(dataDir)})));
//
// It takes no part in the frame. When the runtime is destroyed the store goes with it, and a
// SqliteStore flushes on the way out (a clean exit keeps every value).
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

class StoreService final : public Subsystem {
public:
    explicit StoreService(std::unique_ptr<KeyValueStore> store);
    ~StoreService() override;
    const char* Name() const override { return "store"; }

    KeyValueStore& Store() { return *store_; }

private:
    std::unique_ptr<KeyValueStore> store_;
};

}  // namespace engine
