/*
 * Turns number keys, next and previous buttons and the mouse wheel into weapon changes. Each route
 * ends in Choose, which refuses slots that are selected already, not owned, or blocked by an
 * active syringe, and then updates the gun sprite and panel. While the scope shows, the wheel
 * presses the zoom buttons instead.
 */
#include "game/player/WeaponKeys.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/player/WeaponManager.h"
#include "game/player/ZoomInOut.h"
#include "game/state/GameManager.h"

namespace game {

void WeaponKeys::Describe(engine::Describer<WeaponKeys>& d) {
    d.Method("Choose", &WeaponKeys::Choose);
}

WeaponManager* WeaponKeys::Manager() const { return Object().GetComponent<WeaponManager>(); }

bool WeaponKeys::Owned(int slot) const {
    const WeaponManager* wm = Manager();
    if (!wm || slot < 0 || slot >= static_cast<int>(wm->Weapons.size()) || !wm->Weapons[slot]) return false;
    const GameManager* gm = GameManager::instance();
    if (!gm || !gm->GData) return true;  // no record (fixtures): every slot is there
    const auto& unlock = gm->GData->WeaponUnlock;
    // A slot beyond the end of the unlock table counts as locked.
    return slot < static_cast<int>(unlock.size()) && unlock[slot] == 1;
}

int WeaponKeys::NextOwned(int direction) const {
    const WeaponManager* wm = Manager();
    if (!wm) return -1;
    const int n = static_cast<int>(wm->Weapons.size());
    for (int i = 1; i < n; ++i) {
        // The second modulo repairs negative remainders: with 4 slots, slot 0 selected and
        // direction -1, -1 becomes 3. Stopping before n keeps the selected slot out of the search.
        const int slot = (((wm->WeaponSelected + direction * i) % n) + n) % n;
        if (Owned(slot)) return slot;
    }
    return -1;
}

bool WeaponKeys::Choose(int slot) {
    WeaponManager* wm = Manager();
    if (!wm || slot == wm->WeaponSelected || !Owned(slot)) return false;
    if (engine::SceneObject* syringe = wm->Syringe.Get(); syringe && syringe->ActiveSelf()) return false;
    wm->SelectCurrentWeapon(slot);
    if (UImanager* ui = UImanager::Instance()) {
        ui->ChangeWeaponSprite(slot);
        if (ui->inventryOpen) ui->OpenGuns();  // the gun panel closes, as choosing on it does
    }
    return true;
}

void WeaponKeys::OnFrame() {
    // Nothing is switched while time stands still.
    if (!(engine::Time::TimeScale() > 0.0f)) return;
    if (GamePlayHandler* gp = GamePlayHandler::Instance())
        if (engine::Canvas* controls = gp->PLayerControls.Get(); controls && !controls->IsActiveAndEnabled()) return;

    for (int n = 1; n <= kNumberKeys; ++n)
        if (engine::Input::GetButtonDown("Weapon" + std::to_string(n))) Choose(n - 1);

    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    UImanager* ui = UImanager::Instance();
    if (ZoomInOut::ScopeShowing() && ui) {
        engine::SceneObject* btn = wheel > 0.0f ? ui->ZoomInBtn.Get() : wheel < 0.0f ? ui->ZoomOutBtn.Get() : nullptr;
        if (btn) engine::Ui::Click(*btn);  // refused while a zoom runs
        // Leaving here keeps the wheel from also changing weapons; number keys were handled above
        // and still work.
        return;
    }
    int step = 0;
    if (wheel < 0.0f || engine::Input::GetButtonDown("NextWeapon")) step = 1;
    // Tested last, so previous wins when both directions arrive in one frame.
    if (wheel > 0.0f || engine::Input::GetButtonDown("PreviousWeapon")) step = -1;
    if (step != 0)
        if (const int slot = NextOwned(step); slot >= 0) Choose(slot);
}

}  // namespace game
