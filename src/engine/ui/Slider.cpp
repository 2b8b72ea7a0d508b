/*
 * Keeps a slider's value within its range and reports changes. SetValue, SetRange and
 * SetWholeNumbers read the value first, store the normalised result and hand the old value to
 * Changed, which compares it with the new reading before it runs the bindings and then the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The stored bounds may be reversed; sorting them on reading also keeps std::clamp's precondition.
float Slider::MinValue() const { return std::min(minValue_, maxValue_); }
float Slider::MaxValue() const { return std::max(minValue_, maxValue_); }

float Slider::Normalise(float v) const {
    const float lo = MinValue(), hi = MaxValue();
    // Positive infinity also becomes the minimum, not the maximum.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding could leave a fractional range: in 0.5 to 2.5, 2.5 rounds to 3 and is brought back
    // to 2. The inner max keeps the bounds ordered when no whole number fits.
    if (wholeNumbers_) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

void Slider::SetValue(float value) {
    const float before = Value();
    value_ = Normalise(value);
    Changed(before);
}

void Slider::SetRange(float min, float max) {
    const float before = Value();
    minValue_ = min;
    maxValue_ = max;
    value_ = Normalise(value_);
    Changed(before);
}

void Slider::SetWholeNumbers(bool on) {
    const float before = Value();
    wholeNumbers_ = on;
    value_ = Normalise(value_);
    Changed(before);
}

float Slider::NormalizedValue() const {
    const float span = MaxValue() - MinValue();
    return span > 0.0f ? (Value() - MinValue()) / span : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(MinValue() + std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f) * (MaxValue() - MinValue()));
}

void Slider::Changed(float before) {
    const float now = Value();
    if (now == before) return;
    const MethodArg arg(now);
    const Ref<Slider> self(this);
    for (size_t i = 0; i < onValueChanged_.size(); ++i) {
        // Copied because the call may alter the list or destroy the slider.
        const Binding b = onValueChanged_[i];
        b.Invoke(&arg);
        if (!self.Get()) return;
    }
    OnValueChanged.Invoke(now);
}

void Slider::Describe(Describer<Slider>& d) {
    d.Field("minValue", &Slider::minValue_);
    d.Field("maxValue", &Slider::maxValue_);
    d.Field("value", &Slider::value_);
    d.Field("wholeNumbers", &Slider::wholeNumbers_);
    d.Field("interactable", &Slider::interactable_);
    d.Field("onValueChanged", &Slider::onValueChanged_);
    d.Method("SetValue", &Slider::SetValue);
}

}  // namespace engine
