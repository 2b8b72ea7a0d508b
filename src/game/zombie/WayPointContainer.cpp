/*
 * Lists the active descendants of its object at creation, each parent before its children: A with
 * child A1, then B, gives A, A1, B.
 */
#include "game/zombie/WayPointContainer.h"

namespace game {
namespace {
void Collect(engine::SceneObject& o, std::vector<engine::Ref<engine::SceneObject>>& out) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        engine::SceneObject& c = o.Child(i);
        if (!c.ActiveSelf()) continue;  // an inactive object hides its whole branch
        out.emplace_back(&c);
        Collect(c, out);
    }
}
}  // namespace

void WayPointContainer::Describe(engine::Describer<WayPointContainer>& d) {
    d.Field("Nodes", &WayPointContainer::Nodes);
}

void WayPointContainer::OnCreate() {
    // Drops entries already in the described field, which would otherwise precede the collected
    // ones.
    Nodes.clear();
    Collect(Object(), Nodes);
}

}  // namespace game
