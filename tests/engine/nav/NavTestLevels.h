#pragma once
// Small levels for the navigation tests, built from code.
#include "engine/nav/NavGeometry.h"

namespace navtest {

using engine::NavBox;
using engine::NavGeometry;
using engine::Vec3;

// A 40 x 40 m floor with a wall across the middle: 1 m thick, 2 m tall, 16 m long along z (from
// z = -8 to 8), so walking from x = -10 to x = 10 at z = 0 means going round one of its ends.
inline NavGeometry WallLevel() {
    NavGeometry g;
    g.AddFloor(Vec3(0.0f), 40.0f, 40.0f);
    g.AddBox(NavBox{Vec3(0.0f, 1.0f, 0.0f), {1, 0, 0, 0}, Vec3(0.5f, 1.0f, 8.0f)});
    return g;
}

// The wall level plus a walled-in pen around (15, 0, 15): its inside cannot be reached.
inline NavGeometry PenLevel() {
    NavGeometry g = WallLevel();
    const Vec3 c(15.0f, 0.0f, 15.0f);
    g.AddBox(NavBox{c + Vec3(-3, 1.5f, 0), {1, 0, 0, 0}, Vec3(0.25f, 1.5f, 3.25f)});
    g.AddBox(NavBox{c + Vec3(3, 1.5f, 0), {1, 0, 0, 0}, Vec3(0.25f, 1.5f, 3.25f)});
    g.AddBox(NavBox{c + Vec3(0, 1.5f, -3), {1, 0, 0, 0}, Vec3(3.25f, 1.5f, 0.25f)});
    g.AddBox(NavBox{c + Vec3(0, 1.5f, 3), {1, 0, 0, 0}, Vec3(3.25f, 1.5f, 0.25f)});
    return g;
}

}  // namespace navtest
