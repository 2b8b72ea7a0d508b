#pragma once
// The root of a piece of interface, drawn over the 3D view. Its objects are laid out in canvas
// units: origin at the top-left corner, x right, y DOWN (window pixels divided by the scale factor).
// The canvas always covers the whole window; the scale factor keeps the reference resolution's
// proportions: window/reference in width and in height, blended geometrically by `match`
// (0 follows the width, 1 the height). A canvas takes part (drawing, clicks) while it is enabled
// and active; higher sort orders are drawn later, on top.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }

    // A canvas whose buttons the pointer must reach frees the pointer while one of them shows
    // (panels, menus, cinematics). The play controls do not: while the pointer is captured for
    // looking their buttons answer their keys.
    bool FreesPointer() const { return freesPointer_; }
    void SetFreesPointer(bool on) { freesPointer_ = on; }

    // Window pixels per canvas unit for a window of that size (1 for degenerate values).
    float ScaleFactor(Vec2 screenPixels) const;
    // The canvas's size in canvas units.
    Vec2 Size(Vec2 screenPixels) const { return screenPixels / ScaleFactor(screenPixels); }

    void OnEnable() override;
    void OnDisable() override;

    // "referenceResolution", "sortOrder", "matchWidthOrHeight", "freesPointer"
    static void Describe(Describer<Canvas>& d);

private:
    Vec2 referenceResolution_{1280.0f, 720.0f};
    int sortOrder_ = 0;
    float match_ = 0.5f;
    bool freesPointer_ = true;
};

}  // namespace engine
