#pragma once
// Desktop and gamepad weapon choice, beside the gun panel: the number keys draw the weapon of their
// slot ("Weapon1" draws slot 0), the mouse wheel and "NextWeapon" / "PreviousWeapon" step through
// the owned weapons (wheel down: next). While the sniper scope shows, the wheel zooms instead, by
// clicking the scope's zoom buttons (so their lock while a zoom runs holds for the wheel too).
// Only owned weapons (GameData.WeaponUnlock) are drawn, none while the syringe is out, and nothing
// reacts while time stands still or the player controls are off (a panel or cinematic is up).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class WeaponManager;

class WeaponKeys : public engine::Component {
public:
    static constexpr int kNumberKeys = 9;

    static void Describe(engine::Describer<WeaponKeys>& d);
    void OnFrame() override;

    // Draws the owned weapon of that slot (not the one already drawn); false when it did nothing.
    bool Choose(int slot);
    // The next owned slot after the drawn one in that direction (+1 / -1), wrapping; -1 when none.
    int NextOwned(int direction) const;

private:
    WeaponManager* Manager() const;
    bool Owned(int slot) const;
};

}  // namespace game
