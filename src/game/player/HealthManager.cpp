/*
 * Runs one healing sequence each time the component is enabled: OnEnable looks up its
 * collaborators and starts Heal, which spreads the work over two waits. Health, the bar and the
 * medic box count change after the first wait, while the count's label and the weapon switch
 * follow the second. References are looked up again at each use, and a missing one skips just its
 * own step.
 */
#include "game/player/HealthManager.h"

#include "engine/core/World.h"
#include "engine/ui/UiTweens.h"
#include "game/episode/UImanager.h"
#include "game/player/PlayerHealth.h"
#include "game/player/WeaponManager.h"
#include "game/state/GameManager.h"

namespace game {
namespace {
constexpr engine::AnimationKey kHealthRecover{"HealthRecover"};
}

void HealthManager::Describe(engine::Describer<HealthManager>& d) {
    d.Field("HandAnim", &HealthManager::HandAnim);
    d.Field("GunAudio", &HealthManager::GunAudio);
    d.Field("fireSound", &HealthManager::fireSound);
    d.Field("WM", &HealthManager::WM);
    d.Field("PH", &HealthManager::PH);
}

void HealthManager::OnEnable() {
    HandAnim = Object().GetComponent<engine::AnimationController>();
    GunAudio = Object().GetComponent<engine::AudioSource>();
    engine::World& w = engine::World::Current();
    WM = w.FindObjectOfType<WeaponManager>();
    PH = w.FindObjectOfType<PlayerHealth>();
    StartRoutine(Heal());
}

engine::Routine HealthManager::Heal() {
    if (engine::AnimationController* a = HandAnim.Get()) a->SetBool(kHealthRecover, true);
    co_await engine::Wait(1.0f);
    if (engine::AudioSource* s = GunAudio.Get(); s && !fireSound.empty()) s->PlayOneShot(fireSound);
    if (PlayerHealth* ph = PH.Get()) {
        // Has to precede BloodEffect: its routine tests CurrentHealth after a hold, and a low
        // value would leave the vignette on instead of fading it.
        ph->CurrentHealth = ph->MaxHealth;
        if (UImanager* ui = UImanager::Instance())
            if (engine::Image* bar = ui->HealthBar.Get()) engine::UiTweens::FillAmount(*bar, 1.0f, 1.0f);
        // Started on PlayerHealth, so the flash isn't tied to this object, which is hidden at the
        // end.
        ph->BloodEffect();
    }
    GameManager* gm = GameManager::instance();
    if (gm && gm->GData) gm->GData->NoOfMedicBox -= 1;
    co_await engine::Wait(1.0f);
    if (engine::AnimationController* a = HandAnim.Get()) a->SetBool(kHealthRecover, false);
    if (UImanager* ui = UImanager::Instance(); ui && gm && gm->GData)
        if (engine::Text* t = ui->MedicBox.Get()) t->SetText(std::to_string(gm->GData->NoOfMedicBox));
    if (WeaponManager* wm = WM.Get()) {
        // Last step: it hides the syringe, which ends this routine.
        wm->WeaponSelected = wm->previousSelected;
        wm->SelectCurrentWeapon(wm->previousSelected);
    }
}

}  // namespace game
