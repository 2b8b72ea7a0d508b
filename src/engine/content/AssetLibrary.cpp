#include "engine/content/AssetLibrary.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentRoot.h"

namespace engine {

namespace {
std::map<std::pair<std::string, const void*>, std::shared_ptr<void>>& Cache() {
    static std::map<std::pair<std::string, const void*>, std::shared_ptr<void>> c;
    return c;
}
}  // namespace

std::shared_ptr<void> AssetLibrary::Get(const std::string& name, const TypeDesc& type, std::string* error) {
    if (type.kind != FieldKind::Asset || !type.makeAsset) {
        if (error) *error = "not an asset field";
        return nullptr;
    }
    const RecordInfo* info = type.record();
    auto key = std::make_pair(name, static_cast<const void*>(info));
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!ContentRoot::IsSafeName(name)) {
        if (error) *error = "asset name '" + name + "' is not a valid content name";
        return nullptr;
    }
    const std::string file = "assets/" + name + ".json";
    std::string err;
    auto text = ContentRoot::ReadFile(file, &err);
    if (!text) {
        if (error) *error = "unknown asset '" + name + "' (" + err + ")";
        return nullptr;
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = file + ": malformed JSON (an asset is one JSON object)";
        return nullptr;
    }
    std::shared_ptr<void> record = type.makeAsset();
    ContentBuilder b(file);
    b.ReadRecord(*info, record.get(), j, name, nullptr);
    if (!b.Ok()) {
        if (error) *error = b.JoinedErrors();
        return nullptr;
    }
    cache[key] = record;
    return record;
}

void AssetLibrary::Clear() { Cache().clear(); }

}  // namespace engine
