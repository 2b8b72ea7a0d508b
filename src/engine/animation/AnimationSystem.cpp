/*
 * Advances the live animation controllers once per frame and caches controller assets by name.
 * Each controller stores its own slot of live_ in systemIndex_, with a negative value for
 * unlisted, so Add and Remove need no search. During the walk in Animate, Remove only empties the
 * slot, and Compact closes the holes afterwards.
 */
#include "engine/animation/AnimationSystem.h"

#include <fmt/format.h>

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AnimationSystem::AnimationSystem(AnimationSystemDef def) : def_(std::move(def)) {}

AnimationSystem::~AnimationSystem() {
    // No controller may keep an index into a list that is gone.
    for (AnimationController* c : live_)
        if (c) c->systemIndex_ = -1;
}

AnimationSystem* AnimationSystem::Current() {
    return Runtime::Exists() ? Runtime::Current().Find<AnimationSystem>() : nullptr;
}

void AnimationSystem::Animate(float dt) {
    // Controllers enabled during the walk wait for the next frame; disabled ones leave a hole.
    walking_ = true;
    // The size is read once, and indexing still works when an Add during the walk reallocates the
    // vector.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (AnimationController* c = live_[i]) c->Advance(dt);
    walking_ = false;
    if (holes_ > 0) Compact();
}

std::shared_ptr<const ControllerAsset> AnimationSystem::FindController(const std::string& name) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second;
    std::shared_ptr<const ControllerAsset> asset;
    // The name becomes part of a file path, so parent steps, absolute paths and backslashes are
    // refused; a subfolder such as "npc/guard" works.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
        name.find('\\') != std::string::npos)
        Log::Error(
            fmt::format("controller name '{}' is not a plain name below {}", name, def_.controllerDirectory));
    else
        asset = ControllerAsset::Load(fmt::format("{}/{}.json", def_.controllerDirectory, name), name);
    assets_.emplace(name, asset);
    return asset;
}

void AnimationSystem::AddController(const std::string& name, std::shared_ptr<const ControllerAsset> asset) {
    assets_.emplace(name, std::move(asset));
}

void AnimationSystem::Add(AnimationController& c) {
    if (c.systemIndex_ >= 0) return;
    c.systemIndex_ = static_cast<int>(live_.size());
    live_.push_back(&c);
}

void AnimationSystem::Remove(AnimationController& c) {
    const int i = c.systemIndex_;
    if (i < 0 || i >= static_cast<int>(live_.size()) || live_[i] != &c) return;
    c.systemIndex_ = -1;
    if (walking_) {
        live_[i] = nullptr;
        ++holes_;
        return;
    }
    // The last entry fills the gap: removing A from [A, B, C] gives [C, B], and C gets index 0.
    AnimationController* last = live_.back();
    live_.pop_back();
    if (last != &c) {
        live_[i] = last;
        last->systemIndex_ = i;
    }
}

void AnimationSystem::Compact() {
    size_t out = 0;
    for (AnimationController* c : live_) {
        if (!c) continue;
        c->systemIndex_ = static_cast<int>(out);
        live_[out++] = c;
    }
    live_.resize(out);
    holes_ = 0;
}

}  // namespace engine
