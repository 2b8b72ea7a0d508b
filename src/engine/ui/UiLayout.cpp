/*
 * Turns a canvas's tree of objects into quads by carrying a frame down it: a layout rect plus an
 * affine map from layout space to canvas units. Each step computes a child's frame from its
 * parent's alone, so ForEach and HitTest, which walk the whole tree, and QuadOf, which follows a
 * single chain of parents, get the same quad for an element. Nothing is cached; every call
 * computes the frames again.
 */
#include "engine/ui/UiLayout.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Layout space to canvas: p -> m * p + t.
struct Affine {
    glm::mat2 m{1.0f};
    Vec2 t{0.0f};
    Vec2 Apply(Vec2 p) const { return m * p + t; }
};

// The transform's scale and rotation seen face on, in y-down canvas axes.
glm::mat2 LocalLinear(const Transform& tr) {
    // Canvas y points down, so the y part of the x axis and the x part of the y axis change sign.
    // A quarter turn about z sends (1, 0) to (0, -1), which is up on the canvas.
    const glm::mat3 r = glm::mat3_cast(tr.LocalRotation());
    const Vec3 s = tr.LocalScale();
    const Vec3 cx = r[0] * s.x, cy = r[1] * s.y;
    return glm::mat2(Vec2(cx.x, -cx.y), Vec2(-cy.x, cy.y));
}

struct Frame {
    UiRect rect;
    Affine toCanvas;
};

// An element's frame from its parent's: the layout rect, then scale and rotation about the pivot.
Frame Step(const SceneObject& o, const Frame& parent) {
    Frame f;
    Vec2 pivot;
    if (const RectLayout* r = o.GetComponent<RectLayout>()) {
        f.rect = r->Compute(parent.rect);
        pivot = r->PivotPoint(f.rect);
    } else {
        f.rect = parent.rect;
        pivot = f.rect.Center();
    }
    const glm::mat2 l = LocalLinear(o.Transform());
    // canvas(p) = parent(pivot + l (p - pivot))
    f.toCanvas.m = parent.toCanvas.m * l;
    // With an identity parent, pivot (50, 20) and scale 2, t is (-50, -20), and the pivot maps to
    // 2 * (50, 20) + t = (50, 20): it stays put.
    f.toCanvas.t = parent.toCanvas.Apply(pivot - l * pivot);
    return f;
}

UiQuad QuadFor(const Frame& f) {
    const UiRect& r = f.rect;
    return UiQuad{{f.toCanvas.Apply(r.min), f.toCanvas.Apply({r.max.x, r.min.y}), f.toCanvas.Apply(r.max),
                   f.toCanvas.Apply({r.min.x, r.max.y})}};
}

Frame RootFrame(const Canvas& canvas, Vec2 screen) {
    Frame f;
    f.rect = {Vec2(0.0f), canvas.Size(screen)};
    return f;
}

void Walk(const SceneObject& o, const Frame& f, const std::function<void(const UiElement&)>& visit) {
    // The root arrives with RootFrame, not through Step, so the canvas object's own RectLayout,
    // scale and rotation have no effect here.
    visit(UiElement{const_cast<SceneObject*>(&o), f.rect, QuadFor(f)});
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& c = o.Child(i);
        if (!c.ActiveSelf() || c.GetComponent<Canvas>()) continue;
        Walk(c, Step(c, f), visit);
    }
}
}  // namespace

bool UiQuad::Contains(Vec2 p) const {
    const float area = Area();
    // Written as a negated comparison so that a NaN area is refused too.
    if (!(std::abs(area) > 1e-6f)) return false;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float c = Cross(b - a, p - a);
        if (area > 0 ? c < 0 : c > 0) return false;  // either winding: mirrored elements still hit
    }
    return true;
}

float UiQuad::Area() const {
    float twice = 0;
    // Shoelace sum: an upright 10 by 4 rect gives 80, halved to 40. Mirroring makes it negative,
    // which Contains relies on.
    for (int i = 0; i < 4; ++i) twice += Cross(corners[i], corners[(i + 1) % 4]);
    return twice * 0.5f;
}

void UiLayout::ForEach(const Canvas& canvas, Vec2 screen, const std::function<void(const UiElement&)>& visit) {
    const SceneObject& root = canvas.Object();
    if (!root.ActiveInHierarchy()) return;
    Walk(root, RootFrame(canvas, screen), visit);
}

std::optional<UiQuad> UiLayout::QuadOf(const SceneObject& element, Vec2 screen) {
    std::vector<const SceneObject*> chain;  // element up to (not including) its canvas
    const SceneObject* o = &element;
    const Canvas* canvas = nullptr;
    for (; o; o = o->Parent()) {
        // The nearest canvas ends the climb. For the canvas object itself the chain stays empty
        // and the result is the whole canvas. Active state isn't checked.
        if ((canvas = o->GetComponent<Canvas>())) break;
        chain.push_back(o);
    }
    if (!canvas) return std::nullopt;
    Frame f = RootFrame(*canvas, screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = Step(**it, f);
    return QuadFor(f);
}

SceneObject* UiLayout::HitTest(const Canvas& canvas, Vec2 point, Vec2 screen) {
    SceneObject* hit = nullptr;
    ForEach(canvas, screen, [&](const UiElement& e) {
        for (const Graphic* g : e.object->GetComponents<Graphic>())
            if (g->IsActiveAndEnabled() && g->RaycastTarget() && e.quad.Contains(point)) {
                // Later elements overwrite earlier hits, so the walk must run to its end; the
                // break leaves only this object's graphics.
                hit = e.object;
                break;
            }
    });
    return hit;
}

}  // namespace engine
