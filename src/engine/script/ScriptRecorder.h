#pragma once
// `--record FILE`: writes the run as a script that plays it back (docs/SCRIPTS.md "Recorded runs"):
// the seed, the store as the run began, the script's record values and the first scene, then per
// frame one "frame" step with its length and its inputs (the devices' state, what script steps
// asked of the input, and the web answers the frame delivered) and, between frames, copies of the script's acting steps (waits, checks,
// input steps and screenshots are not copied: their effect is in the frames).
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ScriptRunner;

class ScriptRecorder {
public:
    using Json = nlohmann::ordered_json;
    // Opens the file and writes the head, with the store as it is now; `script` is the document
    // being played (or empty).
    // `windowed`: the run plays in a window (its first frame says so, and a playback then sets up
    // the window's ad overlay too).
    ScriptRecorder(std::string path, uint32_t seed, std::string firstScene, const Json& script, bool windowed);
    // Watches the runner's steps and the input system's scripted calls.
    void Attach(ScriptRunner& runner);
    // Right before each frame, with the frame's length.
    void BeforeFrame(float dt);
    // Closes the steps and the file; false after logging why it could not be written.
    bool Finish();

    // False for steps whose effect a recording holds in its frames, or that change nothing.
    static bool IsCopied(const ScriptRunner& runner, const std::string& kind);
    // Every store entry with its type, as a script's "store" member.
    static Json StoreEntries();
    // A recorded run is made of frame steps; one recorded in a window says so in its first.
    static bool IsRecording(const Json& script);
    static bool RecordedInWindow(const Json& script);

private:
    void Write(const Json& step);
    void FlushFrame();  // the frame that ran last, with its web answers

    std::string path_;
    std::ofstream out_;
    size_t steps_ = 0;
    size_t frames_ = 0;
    Json pending_;  // the frame step being played, written when the next one starts
    std::vector<float> screen_{0.0f, 0.0f};
    Vec2 pointer_{0.0f};
    bool windowed_ = false;
};

}  // namespace engine
