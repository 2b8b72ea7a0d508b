#pragma once
// Registers the canvas component types by name: "Canvas", "RectLayout", "Image", "Text", "Button",
// "Slider".
namespace engine {

void RegisterUiTypes();

}  // namespace engine
