/*
 * Registers the colour and raycast flag that Image and Text inherit.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::Describe(Describer<Graphic>& d) {
    d.Field("color", &Graphic::color_);
    d.Field("raycastTarget", &Graphic::raycastTarget_);
}

}  // namespace engine
