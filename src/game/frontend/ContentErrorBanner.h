#pragma once
// Shows on screen why a scene could not be entered: the error lines of a scene that failed to load or
// build (and the content errors logged while building it) appear in the banner's text for a few
// seconds of real time, so a player is not left before a screen that simply does not change. It sits
// beside the DesktopApplier, kept for the run, so the message survives the scene change that follows.
//
// The log may be written from worker threads; lines are gathered under a lock and shown in OnFrame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class ContentErrorBanner : public engine::Component {
public:
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::SceneObject> Panel;  // shown while there is a message
    float ShowSeconds = 8.0f;                // real time
    int MaxLines = 4;

    ContentErrorBanner();
    ~ContentErrorBanner() override;

    static void Describe(engine::Describer<ContentErrorBanner>& d);

    // Whether a log line tells of a scene that could not be entered or of content broken in one.
    static bool Relevant(std::string_view line);

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    struct Sink;
    std::unique_ptr<Sink> sink_;
    std::vector<std::string> shown_;
    double hideAt_ = 0.0;
};

}  // namespace game
