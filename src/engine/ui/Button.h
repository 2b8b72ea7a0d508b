#pragma once
// A clickable element: the pointer (released over the button it went down on), its key, or a
// script's click. A click runs the content's bindings in order, then the code listeners of OnClick.
// Refused while not interactable, disabled, inactive, or when its canvas does not take part.
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

class Button : public Component {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // A button name of the input bindings ("Interact", "Reload", "Pause"...) that clicks it; "" none.
    const std::string& KeyName() const { return key_; }
    void SetKeyName(std::string name);
    std::vector<Binding>& OnClickBindings() { return onClick_; }

    Event<> OnClick;

    // Runs the click without any check (Ui::Click checks first).
    void Press();

    void OnEnable() override;
    void OnDisable() override;

    // "interactable", "onClick", "key"
    static void Describe(Describer<Button>& d);

private:
    void Register();
    bool interactable_ = true;
    std::vector<Binding> onClick_;
    std::string key_;
};

}  // namespace engine
