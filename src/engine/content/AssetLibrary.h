#pragma once
// Data assets (content/assets/NAME.json): records loaded once and shared by every reference for the
// whole run (the game record, shared agent tuning, attack descriptions).
#include <memory>
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

class AssetLibrary {
public:
    // The shared record for an asset field's type, or null with `error` set.
    static std::shared_ptr<void> Get(const std::string& name, const TypeDesc& assetType, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> Get(const std::string& name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(Get(name, *TypeOf<std::shared_ptr<T>>(), error));
    }
    static void Clear();
};

}  // namespace engine
