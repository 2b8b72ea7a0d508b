#pragma once
// Armed agents from the real templates (content/templates/agent_ranged.json, agent_melee.json) on a
// floor with a navmesh, facing the real player components on a character controller.
#include <string>

#include "engine/content/TemplateLibrary.h"
#include "game/armed/AIAgent.h"
#include "game/armed/ArmedTestRig.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"
#include "game/cinematics/CinematicsTypes.h"
#include "game/cinematics/PlayerTwoManager.h"

namespace gametest {

class AgentRuntime : public ArmedRuntime {
public:
    AgentRuntime() {
        game::RegisterCinematicsTypes();
        Bootstrap();
        Frames(1);
        auto floor = std::make_unique<engine::SceneObject>("Floor");
        floor->SetLayer(3);  // "Ground"
        floor->Transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({80, 1, 80});
        W().Attach(std::move(floor));
        nav->BuildFromScene();
    }

    // A copy of the template, facing +z; `flag` is set before it is created.
    game::AIAgent* Spawn(const std::string& tmpl, const engine::Vec3& at, const std::string& flag = "",
                         const std::string& name = "") {
        std::string error;
        std::unique_ptr<engine::SceneObject> o = engine::TemplateLibrary::Get(tmpl)->Build(error);
        if (!o) return nullptr;
        if (!name.empty()) o->SetName(name);
        o->Transform().SetPosition(at);
        auto* agent = o->GetComponent<game::AIAgent>();
        agent->PlayerPrefValue = flag;
        W().Attach(std::move(o));
        return agent;
    }

    // Shots land where the aim says: no random error.
    game::AIAgent* SpawnSteady(const std::string& tmpl, const engine::Vec3& at) {
        game::AIAgent* a = Spawn(tmpl, at);
        a->ShootingInacuracy = 0.0f;
        return a;
    }

    size_t Count(std::string_view line) const { return log.Count(line); }
};

}  // namespace gametest
