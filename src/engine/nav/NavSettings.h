#pragma once
// Navigation tuning for a run: the navmesh build, the crowd, and which colliders make the level.
// Read from the "navigation" member of content/settings.json; every member is optional.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/nav/NavBuildSettings.h"

namespace engine {

struct NavCrowdSettings {
    int maxAgents = 256;          // starting capacity; doubles when full (agents re-plan then)
    float maxAgentRadius = 1.0f;  // metres; wider agents are simulated this wide
    // Destination changes handed to the crowd per step, oldest first; the rest wait their turn, so
    // re-targeting a whole horde spreads over steps instead of spiking one.
    int retargetsPerStep = 64;
    // A new destination within max(retargetMinDistance, retargetFraction x the agent's distance to
    // it) of the one being walked to keeps the current path: far chasers re-plan rarely, near ones
    // often.
    float retargetFraction = 0.05f;
    float retargetMinDistance = 0.05f;  // metres
    // 0 low .. 3 high: velocity samples per agent per step, the main cost of the crowd.
    int avoidanceQuality = 1;
};

struct NavSettings {
    NavBuildSettings build;
    NavCrowdSettings crowd;
    uint32_t geometryMask = 0xFFFFFFFFu;  // layers whose static colliders make the navmesh
    bool buildAtSceneLoad = true;

    // The "navigation" member of content/settings.json; defaults when absent.
    static NavSettings FromContent();
    // Reads one "navigation" object. A member of the wrong type or out of range keeps its default
    // with one error line naming it (`where` starts the line, e.g. "settings.json").
    static NavSettings FromJson(const nlohmann::ordered_json& section, std::string_view where);
};

}  // namespace engine
