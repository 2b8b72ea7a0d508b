/*
 * Enters the canvas component classes, along with the touch, key hint, desktop layout and input
 * preference ones, in the single shared TypeRegistry.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/DesktopLayout.h"
#include "engine/ui/InputPreferences.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchOnly.h"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    // The name is given apart from the type, so renaming a class doesn't change its registered
    // name; the two must be edited together.
    r.Register<Canvas>("Canvas");
    r.Register<RectLayout>("RectLayout");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<TouchOnly>("TouchOnly");
    r.Register<KeyHint>("KeyHint");
    r.Register<DesktopLayout>("DesktopLayout");
    r.Register<InputPreferences>("InputPreferences");
}

}  // namespace engine
