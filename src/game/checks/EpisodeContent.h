#pragma once
// A gameplay scene as the checks see it: its built (detached, never run) object tree, the episodes
// of its GamePlayHandler, which episode each object belongs to, and which objects are switched on
// once an episode has been set up. Every line it formats starts with the scene file, the episode
// and the object path.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/episode/Episodes.h"

namespace game {

class GamePlayHandler;

class EpisodeContent {
public:
    using ObjectSet = std::unordered_set<const engine::SceneObject*>;

    struct Episode {
        int index = 0;
        const Episodes* record = nullptr;
        // The episode's own subtree: the parent of its environment (the episode template's
        // instance), or the environment itself when that is a scene root.
        const engine::SceneObject* root = nullptr;
    };

    EpisodeContent(std::string file, std::vector<engine::SceneObject*> roots, const GamePlayHandler& handler);

    const std::string& File() const { return file_; }
    const std::vector<engine::SceneObject*>& Roots() const { return roots_; }
    const std::vector<Episode>& AllEpisodes() const { return episodes_; }

    // The episode whose subtree holds the object, or null (the player, the interface ...).
    const Episode* EpisodeOf(const engine::SceneObject& o) const;
    static bool IsUnder(const engine::SceneObject& o, const engine::SceneObject& root);

    // "scenes/GamePlay.json: episode 2: Episodes/Episode2/Env/Key"; without the episode for objects
    // outside every episode.
    std::string Where(const engine::SceneObject& o) const;
    // The same without the file: "episode 2: Episodes/Episode2/Env/Key".
    std::string Locate(const engine::SceneObject& o) const;
    std::string Where(const Episode& e) const;

    // What set-up switches on for the episode: its environment, every object of its lists, its level
    // triggers and its cat (the wave trigger and the end point are added by who activates them).
    static ObjectSet SetUpActivated(const Episode& e);
    // Active in the hierarchy once `activated` objects have been switched on.
    static bool InPlay(const engine::SceneObject& o, const ObjectSet& activated);

    // Every object below the episode's root (the root included), inactive ones too, in hierarchy order.
    static std::vector<const engine::SceneObject*> ObjectsOf(const Episode& e);

private:
    std::string file_;
    std::vector<engine::SceneObject*> roots_;
    std::vector<Episode> episodes_;
};

}  // namespace game
