/*
 * Registers the text, font size and alignment alongside the fields inherited from Graphic.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::Describe(Describer<Text>& d) {
    d.Inherit<Graphic>();
    d.Field("text", &Text::text_);
    d.Field("fontSize", &Text::fontSize_);
    d.Field("alignment", &Text::alignment_);
}

}  // namespace engine
