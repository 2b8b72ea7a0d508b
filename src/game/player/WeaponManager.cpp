/*
 * Shows the weapon object of one slot and hides the others, with WeaponSelected as the state that
 * reloading, hiding and restoring read. OnFirstFrame hooks up the reload button and draws the
 * starting slot; later switches go through SelectWeapon or SelectCurrentWeapon into SwitchRoutine.
 * Showing a weapon and enabling its ShooterManager are separate steps: the drawing routines wait
 * one second before enabling, whereas ActiveWeapon does both at once. DisactiveWeapon gives the
 * hide animation time to run before the object goes, and ActiveSyringe clears the slots for the
 * syringe object.
 */
#include "game/player/WeaponManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/player/HealthManager.h"
#include "game/player/PlayerHealth.h"
#include "game/player/ShooterManager.h"
#include "game/player/WeaponChecker.h"
#include "game/player/ZoomInOut.h"
#include "game/state/GameManager.h"

namespace game {
namespace {
constexpr engine::AnimationKey kIdle{"Idle"}, kReload{"Reload"}, kHide{"Hide"};

// The check matters because ShowScope(false) also switches the weapon camera on, which should
// follow only from a scope that was open.
void HideScope() {
    if (ZoomInOut::ScopeShowing()) ZoomInOut::ShowScope(false);
}
}  // namespace

void RegisterWeaponTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<ShooterManager>("ShooterManager");
    r.Register<WeaponManager>("WeaponManager");
    r.Register<WeaponChecker>("WeaponChecker");
    r.Register<HealthManager>("HealthManager");
}

// WM and PH are left out of the description because OnFirstFrame looks them up in the world.
void WeaponManager::Describe(engine::Describer<WeaponManager>& d) {
    d.Field("Weapons", &WeaponManager::Weapons);
    d.Field("Syringe", &WeaponManager::Syringe);
    d.Field("WeaponSelected", &WeaponManager::WeaponSelected);
    d.Field("previousSelected", &WeaponManager::previousSelected);
    d.Method("SelectWeapon", &WeaponManager::SelectWeapon);
    d.Method("SelectCurrentWeapon", &WeaponManager::SelectCurrentWeapon);
    d.Method("ReloadWeapon", &WeaponManager::ReloadWeapon);
    d.Method("ActiveSyringe", &WeaponManager::ActiveSyringe);
    d.Method("DisactiveWeapon", &WeaponManager::DisactiveWeapon);
    d.Method("ActiveWeapon", &WeaponManager::ActiveWeapon);
}

// The step name goes into the error line so that a bad slot can be traced to its caller. A slot in
// range whose reference is empty also gives null, but without a log line.
engine::SceneObject* WeaponManager::WeaponAt(int slot, const char* step) {
    if (slot < 0 || slot >= static_cast<int>(Weapons.size())) {
        engine::Log::Error(fmt::format("content error: {}: WeaponManager.{}: slot {} is out of range (0..{})",
                                       Object().Path(), step, slot, static_cast<int>(Weapons.size()) - 1));
        return nullptr;
    }
    return Weapons[slot].Get();
}

// Unlike WeaponAt this stays silent, so callers treat a bad slot, an empty slot and an object
// without a ShooterManager alike: nothing to do.
ShooterManager* WeaponManager::ShooterAt(int slot) {
    if (slot < 0 || slot >= static_cast<int>(Weapons.size())) return nullptr;
    engine::SceneObject* w = Weapons[slot].Get();
    return w ? w->GetComponent<ShooterManager>() : nullptr;
}

void WeaponManager::OnFirstFrame() {
    engine::World& w = engine::World::Current();
    WM = w.FindObjectOfType<WeaponManager>();
    PH = w.FindObjectOfType<PlayerHealth>();
    UImanager* ui = UImanager::Instance();
    if (ui && ui->ReloadBtn)
        if (auto* b = ui->ReloadBtn->GetComponent<engine::Button>()) b->OnClick.Add(this, [this] { ReloadWeapon(); });
    if (engine::SceneObject* weapon = WeaponAt(WeaponSelected, "WeaponSelected")) weapon->SetActive(true);
    StartRoutine(DrawRoutine());
    if (ui) ui->ChangeWeaponSprite(WeaponSelected);
}

engine::Routine WeaponManager::DrawRoutine() {
    co_await engine::Wait(1.0f);
    if (ShooterManager* s = ShooterAt(WeaponSelected)) s->SetEnabled(true);
}

// The switch itself is SelectCurrentWeapon; this entry adds the weapon sprite and the gun panel.
void WeaponManager::SelectWeapon(int WeaponNo) {
    SelectCurrentWeapon(WeaponNo);
    if (UImanager* ui = UImanager::Instance()) {
        ui->ChangeWeaponSprite(WeaponNo);
        ui->OpenGuns();
    }
}

void WeaponManager::SelectCurrentWeapon(int CurrentWeapon) {
    StartRoutine(SwitchRoutine(CurrentWeapon));
    if (engine::SceneObject* s = Syringe.Get(); s && s->ActiveSelf()) s->SetActive(false);
}

engine::Routine WeaponManager::SwitchRoutine(int WeaponNo) {
    if (WeaponNo < 0 || WeaponNo >= static_cast<int>(Weapons.size())) {
        WeaponAt(WeaponNo, "SelectCurrentWeapon");  // the content error line
        co_return;
    }
    WeaponSelected = WeaponNo;
    engine::Log::Info(std::to_string(WeaponSelected));
    for (int i = 0; i < static_cast<int>(Weapons.size()); ++i) {
        engine::SceneObject* w = Weapons[i].Get();
        if (!w) continue;
        if (i == WeaponSelected) {
            w->SetActive(true);
            HideScope();
        } else {
            w->SetActive(false);
        }
    }
    co_await engine::Wait(1.0f);
    // The slot is read again after the wait: if another switch came in meanwhile, this enables the
    // weapon selected now, not the one this routine was started for.
    if (ShooterManager* s = ShooterAt(WeaponSelected)) s->SetEnabled(true);
}

void WeaponManager::ReloadWeapon() {
    if (ShooterManager* s = ShooterAt(WeaponSelected)) s->ReloadWeapon();
}

void WeaponManager::ActiveSyringe() {
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->GData || gm->GData->NoOfMedicBox <= 0) return;
    PlayerHealth* ph = PH.Get();
    // Falls back to a fresh search when the reference taken in OnFirstFrame is empty.
    if (!ph) ph = engine::World::Current().FindObjectOfType<PlayerHealth>();
    // At full health, for example 100 of 100, the syringe stays away and the weapon stays drawn.
    if (!ph || !(ph->CurrentHealth < ph->MaxHealth)) return;
    // WeaponSelected itself is not changed here, so ActiveWeapon can still bring the same slot
    // back.
    previousSelected = WeaponSelected;
    for (const auto& w : Weapons)
        if (engine::SceneObject* o = w.Get()) o->SetActive(false);
    if (engine::SceneObject* s = Syringe.Get()) s->SetActive(true);
}

void WeaponManager::DisactiveWeapon() { StartRoutine(HideRoutine()); }

engine::Routine WeaponManager::HideRoutine() {
    // The slot is fixed before the wait, so a switch during the two seconds cannot make this
    // routine hide the newly drawn weapon.
    const int slot = WeaponSelected;
    ShooterManager* s = ShooterAt(slot);
    if (!s) co_return;
    if (engine::AnimationController* hand = s->HandAnim.Get()) {
        hand->SetBool(kIdle, false);
        hand->SetBool(kReload, false);
        hand->SetTrigger(kHide);
    }
    co_await engine::Wait(2.0f);
    // Looked up afresh because the slot's object may have changed or gone during the wait, which
    // would leave the earlier pointer stale.
    if (ShooterManager* again = ShooterAt(slot)) {
        again->SetEnabled(false);
        again->Object().SetActive(false);
    }
}

// Sets every filled slot both ways, object and ShooterManager, so the result does not depend on
// what was shown before.
void WeaponManager::ActiveWeapon() {
    for (int i = 0; i < static_cast<int>(Weapons.size()); ++i) {
        engine::SceneObject* w = Weapons[i].Get();
        if (!w) continue;
        const bool on = i == WeaponSelected;
        w->SetActive(on);
        if (ShooterManager* s = w->GetComponent<ShooterManager>()) s->SetEnabled(on);
    }
}

}  // namespace game
