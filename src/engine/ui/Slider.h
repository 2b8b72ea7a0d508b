#pragma once
// A value in a range, set by code, bindings or by dragging across it (left = minimum). A change
// runs the content's onValueChanged bindings with the new value as their float argument (a binding
// with its own argument keeps it), then the OnValueChanged listeners.
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

class Slider : public Component {
public:
    // Clamped to the range and, with whole numbers, rounded; whatever content stored.
    float Value() const { return Normalise(value_); }
    // Notifies only when the value read changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Normalise(value); }
    float MinValue() const;
    float MaxValue() const;
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    float NormalizedValue() const;  // 0..1 across the range
    void SetNormalizedValue(float t);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    std::vector<Binding>& OnValueChangedBindings() { return onValueChanged_; }

    Event<float> OnValueChanged;

    void OnCreate() override { value_ = Normalise(value_); }

    // "minValue", "maxValue", "value", "wholeNumbers", "interactable", "onValueChanged"; method
    // "SetValue"
    static void Describe(Describer<Slider>& d);

private:
    float Normalise(float v) const;
    void Changed(float before);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    std::vector<Binding> onValueChanged_;
};

}  // namespace engine
