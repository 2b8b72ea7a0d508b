/*
 * Connects one volume's screen effect to the render system: enabling tracks the volume, disabling
 * untracks it, and Strength reduces its switches and intensity to one number.
 */
#include "engine/render/PostProcessVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"

namespace engine {

void PostProcessVolume::Describe(Describer<PostProcessVolume>& d) {
    d.Field("effect", &PostProcessVolume::effect);
    d.Field("effectEnabled", &PostProcessVolume::effectEnabled);
    d.Field("intensity", &PostProcessVolume::intensity);
}

float PostProcessVolume::Strength() const {
    // std::clamp passes NaN through, so non-finite intensities are caught first; infinity gives 0,
    // not 1.
    if (!IsActiveAndEnabled() || !effectEnabled || !std::isfinite(intensity)) return 0;
    return std::clamp(intensity, 0.0f, 1.0f);
}

void PostProcessVolume::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void PostProcessVolume::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine
