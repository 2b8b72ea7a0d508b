#pragma once
// Scenes by name. Load replaces the scene at the end of the frame; LoadAsync builds it over a few
// frames (progress 0..0.9) and activates it at the end of a frame (progress 1). Objects marked to
// survive scene changes stay. A scene that cannot be found or built leaves the running scene as it is.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class World;

// Where scenes come from (the content loader).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Exists(const std::string& name) const = 0;
    // Detached roots of the scene, or nothing after logging what is wrong.
    virtual std::optional<std::vector<std::unique_ptr<SceneObject>>> Build(const std::string& name) = 0;
};

class SceneLoadOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    const std::string& SceneName() const { return name_; }
    // While false, the load stops at 0.9 and waits.
    bool allowActivation = true;

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int step_ = 0;
    std::optional<std::vector<std::unique_ptr<SceneObject>>> built_;
};

class SceneManager {
public:
    SceneManager(World& world, std::function<void(bool)> notify);
    static SceneManager& Current();

    void SetSource(SceneSource* source) { source_ = source; }
    SceneSource* Source() const { return source_; }

    // False (with an error line) when no scene of that name exists.
    bool Load(const std::string& name);
    std::shared_ptr<SceneLoadOperation> LoadAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return active_; }
    void KeepAcrossScenes(SceneObject* object);
    bool LoadPending() const { return !pending_.empty() || async_ != nullptr; }

    // Frame loop: advance asynchronous loads (phase 4) and switch scenes (phase 9).
    void AdvanceAsync();
    void ApplyPending();

private:
    void Switch(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots);

    World& world_;
    std::function<void(bool)> notify_;  // false: unloading, true: loaded
    SceneSource* source_ = nullptr;
    std::string active_;
    std::string pending_;
    std::shared_ptr<SceneLoadOperation> async_;
};

}  // namespace engine
