/*
 * Ties each episode record of a scene to a subtree of built objects and answers questions about
 * it. The constructor fixes the root of each subtree, and the lookups climb parent links to those
 * roots to put an episode number in a message. The set from SetUpActivated is the kind InPlay
 * takes to judge objects that are switched off in the content.
 */
#include "game/checks/EpisodeContent.h"

#include <fmt/format.h>

#include "game/episode/GamePlayHandler.h"

namespace game {

EpisodeContent::EpisodeContent(std::string file, std::vector<engine::SceneObject*> roots,
                               const GamePlayHandler& handler)
    : file_(std::move(file)), roots_(std::move(roots)) {
    for (size_t i = 0; i < handler.GameEpisodes.size(); ++i) {
        const Episodes& rec = handler.GameEpisodes[i];
        const engine::SceneObject* env = rec.Env.Get();
        Episode e;
        e.index = static_cast<int>(i);
        // Points into handler.GameEpisodes, so the handler must outlive this object and that
        // vector must not grow meanwhile.
        e.record = &rec;
        // The parent of Env is taken so that Env's siblings belong to the episode too. A record
        // without Env still gets an entry, with a null root, which keeps positions equal to record
        // indices.
        e.root = env ? (env->Parent() ? env->Parent() : env) : nullptr;
        episodes_.push_back(e);
    }
}

bool EpisodeContent::IsUnder(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
        if (p == &root) return true;
    return false;
}

const EpisodeContent::Episode* EpisodeContent::EpisodeOf(const engine::SceneObject& o) const {
    // With nested or shared roots the lowest episode index wins.
    for (const Episode& e : episodes_)
        if (e.root && IsUnder(o, *e.root)) return &e;
    return nullptr;
}

std::string EpisodeContent::Where(const engine::SceneObject& o) const {
    return fmt::format("{}: {}", file_, Locate(o));
}

std::string EpisodeContent::Locate(const engine::SceneObject& o) const {
    if (const Episode* e = EpisodeOf(o)) return fmt::format("episode {}: {}", e->index, o.Path());
    return o.Path();
}

std::string EpisodeContent::Where(const Episode& e) const {
    return fmt::format("{}: episode {}", file_, e.index);
}

EpisodeContent::ObjectSet EpisodeContent::SetUpActivated(const Episode& e) {
    ObjectSet s;
    const Episodes& r = *e.record;
    auto add = [&](const engine::Ref<engine::SceneObject>& ref) {
        if (const engine::SceneObject* o = ref.Get()) s.insert(o);
    };
    add(r.Env);
    add(r.Cat);
    for (const Episodes::Objects* list :
         {&r.Keys, &r.Ammos, &r.LvlTriggers, &r.Weapons, &r.Chests, &r.MedicBox, &r.Journals, &r.Fuse,
          &r.Diamonds, &r.supportingEnemies, &r.Waypoints, &r.JumpScarObject})
        for (const auto& ref : *list) add(ref);
    return s;
}

bool EpisodeContent::InPlay(const engine::SceneObject& o, const ObjectSet& activated) {
    // One inactive ancestor outside the set is enough to rule the object out, even if the object
    // itself is in the set.
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf() && !activated.count(p)) return false;
    return true;
}

std::vector<const engine::SceneObject*> EpisodeContent::ObjectsOf(const Episode& e) {
    std::vector<const engine::SceneObject*> out;
    if (!e.root) return out;
    std::vector<const engine::SceneObject*> stack{e.root};
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        // Pushed last to first so the stack yields children in order: A, B, C go on as C, B, A and
        // A pops next. Testing before the decrement keeps the unsigned index from wrapping at zero
        // children.
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(&o->Child(i));
    }
    return out;
}

}  // namespace game
