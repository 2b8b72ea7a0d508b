// The headless script parser: any text is a script or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/script/ScriptRunner.h"
#include "game/state/GameScriptSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    engine::ScriptRunner runner;
    game::RegisterGameScriptSteps(runner);
    std::string error;
    (void)runner.Parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
