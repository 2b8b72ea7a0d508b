#pragma once
// The DetourCrowd behind NavSystem, and the crowd configuration shared with the benchmarks so the
// raw comparison runs the same avoidance. Game code never includes this.
#include <DetourCrowd.h>

namespace engine::nav_internal {

inline constexpr unsigned char kSteeringFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                                DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                                                DT_CROWD_OPTIMIZE_TOPO;
// Flags of an agent held still (stopped, speed 0 or arrived): no avoidance sampling for it.
inline constexpr unsigned char kHoldFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS;

// Avoidance qualities 0..3: more velocity samples cost more per agent and steer more smoothly.
inline void SetAvoidanceTable(dtCrowd& crowd) {
    static const unsigned char table[4][3] = {
        {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = table[i][0];
        p.adaptiveRings = table[i][1];
        p.adaptiveDepth = table[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

struct CrowdImpl {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    CrowdImpl() = default;
    ~CrowdImpl() { dtFreeCrowd(crowd); }
    CrowdImpl(const CrowdImpl&) = delete;
    CrowdImpl& operator=(const CrowdImpl&) = delete;
};

}  // namespace engine::nav_internal
