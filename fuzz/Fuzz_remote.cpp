// The remote configuration document: a JSON object of string members that overwrites the
// advertising switches and identifiers of the record. Its reader is not written yet; this target
// fuzzes the layer it will stand on: the JSON parser and the record reader filling an existing
// record in place, member by member, from an untrusted document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/RecordJson.h"
#include "game/state/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return 0;
    // Every string member as the configuration reader will take it: onto a filled record.
    game::GameData record;
    nlohmann::json onto = nlohmann::json::object();
    for (auto& [k, v] : j.items())
        if (v.is_string()) onto[k] = v;
    (void)engine::FromJson(record, onto.dump());
    (void)engine::FromJson(record, text);
    return 0;
}
