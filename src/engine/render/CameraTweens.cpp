#include "engine/render/CameraTweens.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween CameraTweens::FieldOfView(Camera& camera, float to, float duration) {
    // The lambdas run only while the camera lives (the tween holds it by Ref).
    Camera* c = &camera;
    return Tweens::FloatTo(
        camera, [c] { return c->fieldOfView; }, [c](float v) { c->fieldOfView = v; }, to, duration);
}

}  // namespace engine
