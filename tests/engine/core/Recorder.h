/*
 * Each hook override passes a fixed word to Note, which appends "label:word" to a journal the test
 * owns, so recorders sharing one journal leave a single interleaved record.
 */
#pragma once
// A component that writes each hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    // Borrowed, so the journal must outlive the recorder's last hook. While it is null, notes are
    // dropped.
    Journal* journal = nullptr;
    std::string label;
    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnPhysicsStep() override { Note("step"); }
    void OnDestroy() override { Note("destroy"); }
};

inline Recorder* AddRecorder(engine::SceneObject& o, Journal& j, std::string label) {
    auto r = std::make_unique<Recorder>();
    // Both fields are set before AddComponent, so a hook that runs during the add is already
    // recorded.
    r->journal = &j;
    r->label = std::move(label);
    return static_cast<Recorder*>(o.AddComponent(std::move(r)));
}

}  // namespace test
