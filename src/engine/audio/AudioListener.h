#pragma once
// The ears of the scene, usually on the camera: 3D sources are attenuated by their distance to the
// last enabled listener and panned by its right-hand direction. Without one, the AudioSystem's
// manual listener pose is used.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Describe(Describer<AudioListener>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
