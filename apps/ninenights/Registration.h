#pragma once
// Everything the program plugs into the runtime, by layer. Each layer adds its lines here as it
// lands; the rest of the program does not change.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "Program.h"

namespace engine {
class Runtime;
class ScriptRecorder;
class ScriptRunner;
}  // namespace engine

namespace ninenights {

struct HostOptions {
    bool headless;
    std::string dataDir;
    std::vector<std::string> adOverrides;
    bool silent = false;  // no sound device (headless runs and screenshots)
    bool recording = false;  // --record: worker-thread answers land in the frame that released them
    bool windowRecording = false;  // playing back a run recorded in a window
};

void RegisterAllTypes();
void RegisterScriptSteps(engine::ScriptRunner& runner);
// Subsystems and backends; applies the script's "store" and "record" members before the first
// scene. False after logging why the run cannot start.
bool InstallServices(engine::Runtime& runtime, const HostOptions& host, const nlohmann::ordered_json& script);
void ShutdownServices(engine::Runtime& runtime);
// The script's "record" member onto the content's record asset; false after logging a bad entry.
bool ApplyScriptRecord(const nlohmann::ordered_json& script);
// Plays in a window (a script and a screenshot too); -1 when no window could be opened (the caller
// then runs headless). `--frames` and `--seconds` end it; the recorder, if any, sees every frame.
int RunWindowed(engine::Runtime& runtime, const ProgramOptions& options, engine::ScriptRunner& runner,
                engine::ScriptRecorder* recorder);

}  // namespace ninenights
