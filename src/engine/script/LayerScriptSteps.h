#pragma once
// Script steps and readable properties that need the engine's layers beyond the core: sound
// ("expect_sound", "isPlaying"), physics ("velocity", "approach"), animation ("state",
// "param.NAME"), the picture ("screenshot"), the store and every object's pose for the state hash,
// and the "frame" step a recorded run is made of (docs/SCRIPTS.md).
namespace engine {

class ScriptRunner;

class LayerScriptSteps {
public:
    static void Register(ScriptRunner& runner);
};

}  // namespace engine
