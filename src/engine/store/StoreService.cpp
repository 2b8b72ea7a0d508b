/*
 * Takes ownership of a key-value store and swaps a null one for a MemoryStore.
 */
#include "engine/store/StoreService.h"

#include <cassert>

#include "engine/store/MemoryStore.h"

namespace engine {

StoreService::StoreService(std::unique_ptr<KeyValueStore> store) : store_(std::move(store)) {
    assert(store_ && "StoreService needs a store; pass a MemoryStore for runs that must not save");
    // NDEBUG builds drop the assert, so null must still be handled here.
    if (!store_) store_ = std::make_unique<MemoryStore>();
}

StoreService::~StoreService() = default;

}  // namespace engine
