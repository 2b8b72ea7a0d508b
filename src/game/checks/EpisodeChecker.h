#pragma once
// What makes every episode of a gameplay scene finishable, checked on the built content without
// running it: progress-flag keys set and owned once; keys, fuses and levers matched with the doors
// and fuse boxes they work; each wave trigger with its handler, spawner and a pool whose kills end
// the wave; a level trigger between levels and an end (end point, completing door or cat) that can
// be walked to over the episode's navmesh with its doors open; and every interactable, start,
// spawn point and trigger volume on or beside that navmesh. Each problem is one line naming the
// scene file, the episode, the object path and the field or key.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace game {

class EpisodeChecker {
public:
    // Every gameplay scene (one holding a GamePlayHandler) of the content folder that ContentRoot
    // names. Component types must be registered and the content must build (ContentChecker first).
    static std::vector<std::string> CheckAll();
    // One built gameplay scene; `file` starts every line ("scenes/GamePlay.json"). `totalLevels`
    // holds the record's levels per episode (empty: not checked).
    static std::vector<std::string> CheckScene(const std::string& file,
                                               const std::vector<engine::SceneObject*>& roots,
                                               const std::vector<int>& totalLevels);
};

}  // namespace game
