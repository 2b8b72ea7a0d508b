// The content loader: any scene or template text is built into detached objects (templates from
// the real content folder, references resolved) with errors for what is wrong, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/ui/UiTypes.h"
#include "game/state/StateTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    const char* source = std::getenv("NN_SOURCE_DIR");
    engine::ContentRoot::Set(std::string(source ? source : ".") + "/content");
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    game::RegisterStateTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto j = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    engine::ContentBuilder builder("fuzz.json");
    std::vector<std::unique_ptr<engine::SceneObject>> roots;
    if (j.is_object() && j.contains("objects") && j["objects"].is_array()) {
        for (const auto& o : j["objects"])
            if (auto built = builder.BuildObject(o)) roots.push_back(std::move(built));
    } else if (auto built = builder.BuildObject(j)) {
        roots.push_back(std::move(built));
    }
    std::vector<engine::SceneObject*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    builder.Resolve(raw, false);
    return 0;
}
