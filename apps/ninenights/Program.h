#pragma once
// Composition of the game program: which runtime layers and backends a run uses, the content, the
// data folder, and the headless loop. main.cpp only parses the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class ScriptRunner;
}

namespace ninenights {

struct ProgramOptions {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string contentDir;
    std::string scene;
    std::string script;
    float frameTime = 1.0f / 60.0f;
    std::string screenshot;        // windowed: render and write a PNG, then exit
    std::vector<std::string> ads;  // advertising simulation overrides, key=value
    bool log = false;              // windowed: print the log on the console too (it always goes to the file)
    std::string record;            // write the run as a script that plays it back
    bool stateHash = false;        // print "state hash: HEX" at the end
    std::string snapshotDir;       // where a script's "snapshot" steps copy the data folder
    double tracePlayer = 0.0;      // seconds between "player:" lines on stdout, 0 for none
};

// Exit code of the run: the script's verdict (0 passed, 1 a check failed, 2 malformed script), or
// 0 for a plain run, 3 for a start-up failure.
int Run(const ProgramOptions& options);
// Logs a script's verdict ("script passed", or why not) and returns its exit code (0 or 1).
int ScriptVerdict(const engine::ScriptRunner& runner);
// Validates every content file; prints each problem; 0 when all is well, 1 otherwise. An empty
// `dir` means the content the game would play (see ContentLocator.h).
int CheckContent(const std::string& dir);

}  // namespace ninenights
