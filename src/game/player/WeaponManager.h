#pragma once
// The player's weapon slots: draws the starting weapon, switches with a one-second draw delay, hides
// the weapons for the syringe and brings the previous one back, forwards reload requests to the
// selected weapon, and hides the weapon when a monster seizes the player. The slot index is also the
// index of GameData.Ammos, WS and WeaponUnlock; one out of range is a content error and the step is
// skipped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class PlayerHealth;
class ShooterManager;

class WeaponManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Weapons;  // by slot, each with a ShooterManager
    engine::Ref<engine::SceneObject> Syringe;               // the syringe hand (HealthManager)
    int WeaponSelected = 0;
    int previousSelected = 0;

    static void Describe(engine::Describer<WeaponManager>& d);
    void OnFirstFrame() override;

    void SelectWeapon(int WeaponNo);
    void SelectCurrentWeapon(int CurrentWeapon);
    void ReloadWeapon();
    void ActiveSyringe();
    void DisactiveWeapon();
    void ActiveWeapon();

private:
    engine::Routine DrawRoutine();
    engine::Routine SwitchRoutine(int WeaponNo);
    engine::Routine HideRoutine();
    engine::SceneObject* WeaponAt(int slot, const char* step);
    ShooterManager* ShooterAt(int slot);

    engine::Ref<WeaponManager> WM;
    engine::Ref<PlayerHealth> PH;
};

// Registers ShooterManager, WeaponManager, WeaponChecker and HealthManager by name. Idempotent.
void RegisterWeaponTypes();

}  // namespace game
