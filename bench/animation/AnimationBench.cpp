// Animation controllers at crowd scale: N humanoid rigs (17 bones) driven by the game's zombie and
// armed-agent controllers, advanced as the animation phase does every frame. Reports the cost per
// frame and per controller.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct NoReset : StateBehaviour {};

struct Crowd {
    Runtime runtime;
    AnimationSystem* system = nullptr;
    std::vector<AnimationController*> controllers;

    Crowd(const std::string& controller, int n) {
        Log::SetConsole(false);
        RegisterAnimationTypes();
        StateBehaviourRegistry::Register<NoReset>("ResetAnimationBoolZombie");
        system = runtime.AddSubsystem(std::make_unique<AnimationSystem>(
            AnimationSystemDef{std::string(NN_SOURCE_DIR) + "/content/controllers"}));
        World& w = runtime.GetWorld();
        for (int i = 0; i < n; ++i) {
            SceneObject* o = w.CreateObject("Actor");
            o->Transform().SetPosition(
                {static_cast<float>(i % 25) * 2.0f, 0.0f, static_cast<float>(i / 25) * 2.0f});
            auto* c = o->AddComponent<AnimationController>();
            if (!c->LoadController(controller)) continue;
            for (int b = 0; b < kHumanBoneCount; ++b) {
                const std::string& path = c->Asset()->HumanBonePath(static_cast<HumanBone>(b));
                SceneObject* at = o;
                size_t start = 0;
                while (!path.empty()) {
                    const size_t slash = path.find('/', start);
                    const std::string part =
                        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                    SceneObject* next = at->Find(part);
                    at = next ? next : w.CreateObject(part, at);
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
            }
            controllers.push_back(c);
        }
        Animate(1);  // bind
    }
    void Animate(int frames) {
        for (int f = 0; f < frames; ++f) system->Animate(1.0f / 60.0f);
    }
};

// items/s = controllers advanced per second; the time column is one frame of the whole crowd.
void Report(benchmark::State& state, size_t n) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// Zombies walking, waiting and chasing: a damped "Vertical" per step as the zombie states set it.
void BM_ZombieLocomotion(benchmark::State& state) {
    Crowd crowd("zombie", static_cast<int>(state.range(0)));
    static constexpr AnimationKey kVertical{"Vertical"};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < crowd.controllers.size(); ++i) {
            const float target = static_cast<float>((i + frame / 120) % 5);
            crowd.controllers[i]->SetFloat(kVertical, target, 0.2f, 1.0f / 60.0f);
        }
        crowd.Animate(1);
    }
    Report(state, crowd.controllers.size());
}
BENCHMARK(BM_ZombieLocomotion)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same crowd while a tenth of it is hit every frame (cross-fades into reactions and back).
void BM_ZombieHitReactions(benchmark::State& state) {
    Crowd crowd("zombie", static_cast<int>(state.range(0)));
    static constexpr AnimationKey kHit[] = {"Head Hit", "Torso Hit", "Left Arm", "Right Arm", "KnockBack"};
    size_t next = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < crowd.controllers.size() / 10; ++k) {
            crowd.controllers[next % crowd.controllers.size()]->CrossFade(kHit[next % 5], 0.2f);
            next += 7;
        }
        crowd.Animate(1);
    }
    Report(state, crowd.controllers.size());
}
BENCHMARK(BM_ZombieHitReactions)->Arg(500)->Unit(benchmark::kMicrosecond);

// Armed agents: locomotion blend plus the masked upper-body layer at full weight, shooting.
void BM_AgentTwoLayers(benchmark::State& state) {
    Crowd crowd("agent", static_cast<int>(state.range(0)));
    for (AnimationController* c : crowd.controllers) {
        c->SetLayerWeight(1, 1.0f);
        c->SetBool("Shoot", true);
        c->SetFloat("Blend", 2.0f);
    }
    for (auto _ : state) crowd.Animate(1);
    Report(state, crowd.controllers.size());
}
BENCHMARK(BM_AgentTwoLayers)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
