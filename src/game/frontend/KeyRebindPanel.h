#pragma once
// Key rebinding rows: each row shows an action's keys; Capture(row) waits for the next key (Escape
// cancels), puts it in place of the action's keyboard key, writes the player's bindings file and
// applies it at once. Keys shared with another action of the panel are named in ConflictTxt (both
// keep working: the player decides). ResetDefaults goes back to the shipped bindings.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class KeyRebindPanel : public engine::Component {
public:
    std::vector<std::string> Actions;               // "Jump", "Reload", "Vertical+" ...
    std::vector<engine::Ref<engine::Text>> KeyTxt;  // one per action
    engine::Ref<engine::Text> ConflictTxt;
    int Capturing = -1;  // the row waiting for a key, -1 none

    static void Describe(engine::Describer<KeyRebindPanel>& d);

    void Capture(int row);
    // Binds `key` to the capturing row as if it had been pressed (scripts); "" keys cancel.
    void Bind(std::string key);
    void ResetDefaults();
    void Refresh();

    // Whether any panel is waiting for a key or took one this frame (menus then leave Escape and
    // Return alone).
    static bool AnyCapturing();

    void OnEnable() override;
    void OnDisable() override { Capturing = -1; }
    void OnFrame() override;

private:
    uint64_t captureFrame_ = 0;
};

}  // namespace game
