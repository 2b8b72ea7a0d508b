#pragma once
// Advances every playing TimelinePlayer after the frame's OnFrame calls (scaled time), and keeps the
// timeline assets: each is read once and shared for the whole run (failed loads are remembered).
// The program adds it to the runtime once:
//     runtime.AddSubsystem(std::make_unique<TimelineSystem>());
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

class TimelinePlayer;

struct TimelineSystemDef {
    std::string timelineDirectory = "content/timelines";  // NAME.json files
};

class TimelineSystem final : public Subsystem {
public:
    explicit TimelineSystem(TimelineSystemDef def = {});
    ~TimelineSystem() override;
    TimelineSystem(const TimelineSystem&) = delete;
    TimelineSystem& operator=(const TimelineSystem&) = delete;

    static TimelineSystem* Current();

    const char* Name() const override { return "timeline"; }
    void AfterFrame(float dt) override;

    std::shared_ptr<const TimelineAsset> FindTimeline(const std::string& name);
    size_t PlayingCount() const { return live_.size() - holes_; }

private:
    friend class TimelinePlayer;
    void Add(TimelinePlayer& p);
    void Remove(TimelinePlayer& p);

    TimelineSystemDef def_;
    std::unordered_map<std::string, std::shared_ptr<const TimelineAsset>> assets_;
    std::vector<TimelinePlayer*> live_;
    size_t holes_ = 0;
    bool walking_ = false;
};

}  // namespace engine
