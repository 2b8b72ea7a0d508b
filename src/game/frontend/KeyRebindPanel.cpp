/*
 * Lets the player replace an action's key from a list of rows. Capture marks a row as waiting,
 * OnFrame watches the keys from the next frame on, and Bind passes the result to BindingsFile and
 * clears the wait. Refresh then rereads the bindings, so the rows show what was really stored,
 * even after a refused key. Capturing and captureFrame_ together tell the menus, through
 * AnyCapturing, when to leave input alone.
 */
#include "game/frontend/KeyRebindPanel.h"

#include <fmt/format.h>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputCodes.h"
#include "engine/input/InputSystem.h"
#include "game/frontend/BindingsFile.h"
#include "game/state/DesktopSettings.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
bool IsPadKey(std::string_view k) { return k.rfind("Gamepad", 0) == 0; }

// Two keys give "A / B"; an action without keys gives "-", so the row is not blank.
std::string Label(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : " / ") + k;
    return out.empty() ? "-" : out;
}
}  // namespace

void KeyRebindPanel::Describe(engine::Describer<KeyRebindPanel>& d) {
    d.Field("Actions", &KeyRebindPanel::Actions);
    d.Field("KeyTxt", &KeyRebindPanel::KeyTxt);
    d.Field("ConflictTxt", &KeyRebindPanel::ConflictTxt);
    d.Field("Capturing", &KeyRebindPanel::Capturing);
    d.Method("Capture", &KeyRebindPanel::Capture);
    d.Method("Bind", &KeyRebindPanel::Bind);
    d.Method("ResetDefaults", &KeyRebindPanel::ResetDefaults);
    d.Method("Refresh", &KeyRebindPanel::Refresh);
}

// The frame test covers the rest of the frame in which Bind has already set Capturing back to -1.
bool KeyRebindPanel::AnyCapturing() {
    for (const KeyRebindPanel* p : engine::World::Current().FindObjectsOfType<KeyRebindPanel>())
        if (p->Capturing >= 0 || p->captureFrame_ == engine::Time::FrameCount()) return true;
    return false;
}

void KeyRebindPanel::OnEnable() {
    Capturing = -1;
    Refresh();
}

void KeyRebindPanel::Refresh() {
    // Gamepad keys are left out, so sharing one is not reported. The map is ordered, which keeps
    // the conflict text in key order: Jump and Reload both on R give "R is bound to Jump, Reload".
    std::map<std::string, std::vector<std::string>> users;  // keyboard and mouse key -> actions
    for (size_t i = 0; i < Actions.size(); ++i) {
        const std::vector<std::string> keys = BindingsFile::KeysOf(Actions[i]);
        if (i < KeyTxt.size())
            if (engine::Text* t = KeyTxt[i].Get()) t->SetText(static_cast<int>(i) == Capturing ? "Press a key..." : Label(keys));
        for (const std::string& k : keys)
            if (!IsPadKey(k)) users[k].push_back(Actions[i]);
    }
    std::string conflicts;
    for (const auto& [key, actions] : users) {
        if (actions.size() < 2) continue;
        std::string names;
        for (const std::string& a : actions) names += (names.empty() ? "" : ", ") + a;
        conflicts += (conflicts.empty() ? "" : "; ") + fmt::format("{} is bound to {}", key, names);
    }
    if (engine::Text* t = ConflictTxt.Get()) t->SetText(conflicts);
}

void KeyRebindPanel::Capture(int row) {
    if (row < 0 || static_cast<size_t>(row) >= Actions.size()) {
        engine::Log::Error(fmt::format("KeyRebindPanel: no row {} ({} actions)", row, Actions.size()));
        return;
    }
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Capturing = row;
    // Keeps OnFrame from taking the press that chose the row as the new key.
    captureFrame_ = engine::Time::FrameCount();
    Refresh();
}

void KeyRebindPanel::Bind(std::string key) {
    if (Capturing < 0) return;
    // Copied while Capturing still holds the row, as the next line clears it.
    const std::string action = Actions[static_cast<size_t>(Capturing)];
    Capturing = -1;
    if (!key.empty()) {
        // Rebind returns an empty string on success, otherwise the reason for refusing.
        const std::string why = BindingsFile::Rebind(action, key);
        if (why.empty()) {
            engine::Log::Info(fmt::format("{} bound to {}", action, key));
            if (DesktopSettings* d = DesktopSettings::Instance()) d->Changed();  // hold/toggle again
        }
        else
            engine::Log::Error(fmt::format("cannot bind {} to {}: {}", action, key, why));
    }
    Refresh();
}

void KeyRebindPanel::ResetDefaults() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    // Cleared before Refresh, or the waiting row would keep its prompt instead of the default key.
    Capturing = -1;
    BindingsFile::ResetDefaults();
    if (DesktopSettings* d = DesktopSettings::Instance()) d->Changed();
    Refresh();
}

void KeyRebindPanel::OnFrame() {
    if (Capturing < 0 || engine::Time::FrameCount() == captureFrame_) return;
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    const engine::PhysicalFrame& frame = input->Physical();
    // The scan starts at code 1 and stops at the first key down, so of several keys in one frame
    // the lowest code is bound.
    for (size_t i = 1; i < engine::kKeyCount; ++i) {
        const auto key = static_cast<engine::Key>(i);
        if (!frame.Down(key)) continue;
        // Escape cancels; the menu keys stay the menu's.
        if (key == engine::Key::Escape) {
            Bind("");
        } else {
            Bind(std::string(engine::KeyName(key)));
        }
        captureFrame_ = engine::Time::FrameCount();  // the same Escape must not also close the panel
        return;
    }
}

}  // namespace game
