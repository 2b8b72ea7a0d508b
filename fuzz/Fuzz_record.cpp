// The saved game document reader: any text under "gameDatakey" (and any backup generation) is read
// into the record without a crash, and a document that reads writes back and reads again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/json/RecordJson.h"
#include "game/state/GameData.h"
#include "game/state/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::GameData record;
    if (engine::FromJson(record, text)) {
        const std::string written = engine::ToJson(record);
        game::GameData again;
        if (!engine::FromJson(again, written) || engine::ToJson(again) != written) std::abort();
    }
    if (auto g = game::SaveData::ReadGeneration(text)) {
        game::GameData fromBackup;
        (void)engine::FromJson(fromBackup, g->document);
    }
    return 0;
}
