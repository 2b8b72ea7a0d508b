/*
 * Advances the playing timelines after each frame and caches loaded assets by name. Players add
 * and remove themselves through Register and Unregister, and each stores its slot in systemIndex_,
 * which must match its place in live_. Callbacks may change the list during the walk, so removal
 * then only leaves a hole, closed afterwards.
 */
#include "engine/timeline/TimelineSystem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/timeline/TimelinePlayer.h"

namespace engine {

TimelineSystem::TimelineSystem(TimelineSystemDef def) : def_(std::move(def)) {}

TimelineSystem::~TimelineSystem() {
    // Players that outlive the system then skip their own removal.
    for (TimelinePlayer* p : live_)
        if (p) p->systemIndex_ = -1;
}

TimelineSystem* TimelineSystem::Current() {
    return Runtime::Exists() ? Runtime::Current().Find<TimelineSystem>() : nullptr;
}

void TimelineSystem::AfterFrame(float dt) {
    walking_ = true;
    // Players added during the walk land past n and first advance next frame. Indexing also
    // survives a reallocation of live_.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (TimelinePlayer* p = live_[i]) p->Advance(dt);
    walking_ = false;
    // Closes the holes in order and gives each moved player its new slot.
    if (holes_ == 0) return;
    size_t out = 0;
    for (TimelinePlayer* p : live_) {
        if (!p) continue;
        p->systemIndex_ = static_cast<int>(out);
        live_[out++] = p;
    }
    live_.resize(out);
    holes_ = 0;
}

std::shared_ptr<const TimelineAsset> TimelineSystem::FindTimeline(const std::string& name) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second;
    std::shared_ptr<const TimelineAsset> asset;
    // Subfolders such as "cars/intro" are accepted. The empty test must come first, as front()
    // needs a character.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
        name.find('\\') != std::string::npos)
        Log::Error(
            fmt::format("timeline name '{}' is not a plain name below {}", name, def_.timelineDirectory));
    else
        asset = TimelineAsset::Load(fmt::format("{}/{}.json", def_.timelineDirectory, name), name);
    // Failures are cached as null too, so a bad name is logged and tried once.
    assets_.emplace(name, asset);
    return asset;
}

void TimelineSystem::Add(TimelinePlayer& p) {
    if (p.systemIndex_ >= 0) return;
    p.systemIndex_ = static_cast<int>(live_.size());
    live_.push_back(&p);
}

void TimelineSystem::Remove(TimelinePlayer& p) {
    const int i = p.systemIndex_;
    // Ignores a player whose index does not point to itself.
    if (i < 0 || i >= static_cast<int>(live_.size()) || live_[i] != &p) return;
    p.systemIndex_ = -1;
    if (walking_) {
        live_[i] = nullptr;
        ++holes_;
        return;
    }
    // Fills the gap with the last entry, which is quick but does not keep the order.
    TimelinePlayer* last = live_.back();
    live_.pop_back();
    if (last != &p) {
        live_[i] = last;
        last->systemIndex_ = i;
    }
}

}  // namespace engine
