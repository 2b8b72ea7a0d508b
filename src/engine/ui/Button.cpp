/*
 * Runs a button's click and keeps the button registered with the UI system under its key while the
 * component is enabled. Enabling adds it, disabling removes it, and renaming the key while live
 * does both around the change.
 */
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::Press() {
    // Get() turns null once a binding has destroyed the button; after that no member may be
    // touched, not even onClick_.size().
    const Ref<Button> self(this);
    for (size_t i = 0; i < onClick_.size(); ++i) {
        const Binding b = onClick_[i];  // a bound method may change the list or destroy this button
        b.Invoke();
        if (!self.Get()) return;
    }
    OnClick.Invoke();
}

void Button::SetKeyName(std::string name) {
    const bool live = IsActiveAndEnabled();
    // Must come before key_ changes, while the button still carries the key it was added under.
    if (UiSystem* ui = UiSystem::Current(); ui && live) ui->RemoveKeyedButton(*this);
    key_ = std::move(name);
    if (live) Register();
}

void Button::OnEnable() { Register(); }

void Button::Register() {
    if (key_.empty()) return;
    // An unknown key is only logged; the button is still added below.
    if (InputSystem* input = InputSystem::Current(); input && !input->Controls().HasButton(key_))
        Log::Error(fmt::format("{}: Button.key '{}' is not a button of the input bindings (settings.json)",
                               Object().Path(), key_));
    if (UiSystem* ui = UiSystem::Current()) ui->AddKeyedButton(*this);
}

void Button::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->RemoveKeyedButton(*this);
}

void Button::Describe(Describer<Button>& d) {
    d.Field("interactable", &Button::interactable_);
    d.Field("onClick", &Button::onClick_);
    d.Field("key", &Button::key_);
}

}  // namespace engine
