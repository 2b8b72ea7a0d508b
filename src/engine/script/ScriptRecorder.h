#pragma once
// `--record FILE`: writes the run as a script that plays it back (docs/SCRIPTS.md "Recorded runs"):
// the seed, the store as the run began, the script's record values and the first scene, then per
// frame one "frame" step with its length and its inputs (the devices' state and what script steps
// asked of the input) and, between frames, copies of the script's acting steps (waits, checks,
// input steps and screenshots are not copied: their effect is in the frames).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ScriptRunner;

class ScriptRecorder {
public:
    using Json = nlohmann::ordered_json;
    // Takes the store as it is now; `script` is the document being played (or empty).
    ScriptRecorder(std::string path, uint32_t seed, std::string firstScene, const Json& script);
    // Watches the runner's steps and the input system's scripted calls.
    void Attach(ScriptRunner& runner);
    // Right before each frame, with the frame's length.
    void BeforeFrame(float dt);
    // Writes the file; false after logging why not.
    bool Finish();

    // Steps whose effect a recording holds in its frames, or that change nothing.
    static bool IsCopied(const ScriptRunner& runner, const std::string& kind);

private:
    std::string path_;
    Json doc_;
    std::vector<Json> steps_;
    std::vector<float> screen_{0.0f, 0.0f};
    Vec2 pointer_{0.0f};
};

}  // namespace engine
