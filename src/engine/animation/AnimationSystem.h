#pragma once
// Advances every enabled AnimationController in the animation phase (scaled time), and keeps the
// controller assets: each is read once and shared for the whole run (a failed load is remembered
// too, so a broken file gives one error line). The program adds it to the runtime once:
//     runtime.AddSubsystem(std::make_unique<AnimationSystem>());
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/ControllerAsset.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AnimationController;

struct AnimationSystemDef {
    std::string controllerDirectory = "content/controllers";  // NAME.json files
};

class AnimationSystem final : public Subsystem {
public:
    explicit AnimationSystem(AnimationSystemDef def = {});
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The current runtime's animation system, or null.
    static AnimationSystem* Current();

    const char* Name() const override { return "animation"; }
    void Animate(float dt) override;

    // The asset named `name` (directory/name.json), loaded on first use; null when it cannot be.
    std::shared_ptr<const ControllerAsset> FindController(const std::string& name);
    // Adds an asset under a name (tests, generated content); replaces nothing already loaded.
    void AddController(const std::string& name, std::shared_ptr<const ControllerAsset> asset);

    size_t ControllerCount() const { return live_.size() - holes_; }

private:
    friend class AnimationController;
    void Add(AnimationController& c);
    void Remove(AnimationController& c);
    void Compact();

    AnimationSystemDef def_;
    std::unordered_map<std::string, std::shared_ptr<const ControllerAsset>> assets_;
    std::vector<AnimationController*> live_;  // entries become null while the list is walked
    size_t holes_ = 0;
    bool walking_ = false;
};

}  // namespace engine
