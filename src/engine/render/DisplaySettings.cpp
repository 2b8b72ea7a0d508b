/*
 * Stores the wanted display mode and bumps its version on the first request, even for defaults,
 * then only on changes.
 */
#include "engine/render/DisplaySettings.h"

#include "engine/core/Runtime.h"

namespace engine {

void DisplaySettings::Request(const DisplayMode& mode) {
    if (version_ > 0 && mode == wanted_) return;
    wanted_ = mode;
    ++version_;
}

DisplaySettings* DisplaySettings::Current() {
    return Runtime::Exists() ? Runtime::Current().Find<DisplaySettings>() : nullptr;
}

}  // namespace engine
