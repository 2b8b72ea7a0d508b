#pragma once
// Tweens of cameras, over the tween module's generic float tween: the aim zoom and the sniper scope
// animate the field of view with these. The tween dies with the camera.
#include "engine/tween/Tween.h"

namespace engine {

class Camera;

class CameraTweens {
public:
    // Field of view to `to` degrees over `duration` seconds (unscaled time unless the handle says
    // otherwise).
    static Tween FieldOfView(Camera& camera, float to, float duration);
};

}  // namespace engine
