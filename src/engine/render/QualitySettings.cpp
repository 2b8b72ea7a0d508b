/*
 * Turns one quality level into the concrete limits and scales for rendering. The getters compute
 * their answer from level_ on each call, so a new level shows at the next read. The static helpers
 * go through Current and cope with a missing service.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

void QualitySettings::SetLevel(int level) {
    // The getters rely on this range: the shifts stay small, and whatever is neither 0 nor 1
    // counts as high.
    level_ = std::clamp(level, 0, kLevels - 1);
}

int QualitySettings::ShadowResolution() const {
    return 512 << level_;
}
int QualitySettings::ShadowInterval() const {
    return level_ == 0 ? 2 : 1;
}
int QualitySettings::ShadowCascades() const {
    return level_ + 1;
}
float QualitySettings::ShadowDistance() const {
    return level_ == 0 ? 25.0f : level_ == 1 ? 40.0f : 60.0f;
}
int QualitySettings::MaxPointLights() const {
    return level_ == 0 ? 4 : level_ == 1 ? 12 : 24;
}
float QualitySettings::BloomScale() const {
    return level_ == 0 ? 0.0f : level_ == 1 ? 0.7f : 1.0f;
}
float QualitySettings::RenderScale() const {
    return level_ == 0 ? 0.5f : level_ == 1 ? 0.75f : 1.0f;
}
int QualitySettings::SurfaceDetail() const {
    return level_ + 1;
}
int QualitySettings::EffectSamples() const {
    return level_ == 0 ? 6 : level_ == 1 ? 10 : 16;
}

float QualitySettings::OcclusionScale() const {
    return level_ == 0 ? 0.0f : 1.0f;
}
int QualitySettings::SpotShadowResolution() const {
    return level_ == 0 ? 0 : 256 << level_;
}

float QualitySettings::CoarseBeyond() const {
    return level_ == 0 ? 6.0f : level_ == 1 ? 12.0f : 24.0f;
}

const char* QualitySettings::LevelName(int level) {
    static const char* names[kLevels] = {"Low", "Medium", "High"};
    return names[std::clamp(level, 0, kLevels - 1)];
}

QualitySettings* QualitySettings::Current() {
    // Exists is tested first, so Runtime::Current is called just when there is a runtime.
    return Runtime::Exists() ? Runtime::Current().Find<QualitySettings>() : nullptr;
}

void QualitySettings::SetQualityLevel(int level) {
    if (QualitySettings* q = Current()) q->SetLevel(level);
}
int QualitySettings::QualityLevel() {
    const QualitySettings* q = Current();
    // 2 matches the initial value of level_, so callers see the same default with or without the
    // service.
    return q ? q->Level() : 2;
}
void QualitySettings::SetShadowQuality(ShadowQuality s) {
    if (QualitySettings* q = Current()) q->SetShadows(s);
}

}  // namespace engine
