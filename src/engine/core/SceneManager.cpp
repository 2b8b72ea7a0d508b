/*
 * Collects scene change requests during the frame and carries them out at one point of it. Load
 * records a name and LoadAsync an operation; AdvanceAsync builds the operation's roots, while a
 * plain Load is built only in ApplyPending. Both end in Switch, which swaps the world's objects.
 * Until a source is set, every request is refused.
 */
#include "engine/core/SceneManager.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
SceneManager* gScenes = nullptr;
}

SceneManager::SceneManager(World& world, std::function<void(bool)> notify)
    : world_(world), notify_(std::move(notify)) {
    gScenes = this;
}

SceneManager& SceneManager::Current() {
    assert(gScenes && "no scene manager: create an engine::Runtime first");
    return *gScenes;
}

bool SceneManager::Load(const std::string& name) {
    if (name.empty() || !source_ || !source_->Exists(name)) {
        Log::Error("scene '" + name + "' does not exist; staying in '" + active_ + "'");
        return false;
    }
    pending_ = name;
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = name;
    if (name.empty() || !source_ || !source_->Exists(name)) {
        Log::Error("scene '" + name + "' does not exist; staying in '" + active_ + "'");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    async_ = op;
    return op;
}

void SceneManager::KeepAcrossScenes(SceneObject* object) { world_.MarkSurvivor(object); }

void SceneManager::AdvanceAsync() {
    if (!async_) return;
    SceneLoadOperation& op = *async_;
    // Build in the first step, then report progress over a few frames as a real streaming load would.
    if (op.step_ == 0) {
        op.built_ = source_->Build(op.name_);
        if (!op.built_) {
            op.failed_ = true;
            op.done_ = true;
            async_.reset();
            return;
        }
    }
    ++op.step_;
    // Steps 1, 2 and 3 give 0.3, 0.6 and 0.9. The cap is the same 0.9f that ApplyPending tests
    // for, and progress stays there while activation is held back.
    op.progress_ = std::min(0.9f, 0.3f * static_cast<float>(op.step_));
}

void SceneManager::ApplyPending() {
    if (async_ && async_->progress_ >= 0.9f && async_->allowActivation) {
        // Empties async_ before the switch, so a LoadAsync made from a notify_ callback is kept
        // for a later frame.
        auto op = std::move(async_);
        pending_.clear();  // the asynchronous load wins over an older request
        Switch(op->name_, std::move(*op->built_));
        op->built_.reset();
        op->progress_ = 1.0f;
        op->done_ = true;
        return;
    }
    if (pending_.empty()) return;
    const std::string name = std::move(pending_);
    // A moved-from string has no guaranteed content. Clearing it before Build also means a scene
    // that fails to build is not tried again each frame.
    pending_.clear();
    auto roots = source_->Build(name);
    if (!roots) {
        Log::Error("scene '" + name + "' could not be loaded; staying in '" + active_ + "'");
        return;
    }
    Switch(name, std::move(*roots));
}

void SceneManager::Switch(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots) {
    // Listeners hear of the unload while the old objects still exist. active_ changes before the
    // roots are attached, so code running during AttachRoots reads the new name.
    if (notify_) notify_(false);
    world_.DestroySceneObjects();
    active_ = name;
    world_.AttachRoots(std::move(roots));
    if (notify_) notify_(true);
}

}  // namespace engine
