// The remote configuration document: any downloaded text is read member by member without a crash,
// every value it keeps stays within its cap and prints safely in a log line; the same text as a
// record document (the layer the configuration's switches and ids land in) is read as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/json/RecordJson.h"
#include "game/monetization/RemoteConfig.h"
#include "game/state/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto config = game::RemoteConfig::Read(text, &error)) {
        for (const std::string* id : {&config->AppOpen, &config->Banner, &config->BigBan, &config->Inter1,
                                      &config->Inter2, &config->Inter3, &config->Reward, &config->NimboID})
            if (id->size() > game::RemoteConfig::kMaxIdLength) std::abort();
        for (const std::string* link : {&config->RateUs, &config->Insta, &config->Facebook})
            if (link->size() > game::RemoteConfig::kMaxLinkLength) std::abort();
        for (char c : game::RemoteConfig::Printable(config->Banner))
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    game::GameData record;
    (void)engine::FromJson(record, text);
    return 0;
}
