/*
 * Swings the shop panel in and out through chained tweens and writes the diamond count into its
 * label. Opening refreshes the count, rotates the frame in and, once that has ended, scales the
 * back button up. Closing runs the chain the other way: button, frame, then Closed, which switches
 * the panel off. The closing_ flag links the two paths, and the tween callbacks hold a Ref that
 * they look up again, since the component may be gone when a tween ends.
 */
#include "game/frontend/ShopHandler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/frontend/AdCalls.h"
#include "game/frontend/FrontendUi.h"
#include "game/frontend/MainMenuHandler.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

void ShopHandler::Describe(engine::Describer<ShopHandler>& d) {
    d.Field("FG", &ShopHandler::FG);
    d.Field("BackBtn", &ShopHandler::BackBtn);
    d.Field("RotPos", &ShopHandler::RotPos);
    d.Field("ClosePos", &ShopHandler::ClosePos);
    d.Field("DiamondTxt", &ShopHandler::DiamondTxt);
    d.Field("CurrentDiamonds", &ShopHandler::CurrentDiamonds);
    d.Method("OpenShopPanel", &ShopHandler::OpenShopPanel);
    d.Method("CLoseShopPanel", &ShopHandler::CLoseShopPanel);
    d.Method("UpdateDiamonds", &ShopHandler::UpdateDiamonds);
}

// Derives the number and its label from the same unit. With a unit of 1000, 1500.7 diamonds floor
// to 1500, CurrentDiamonds becomes 1.5 and the label reads "1.50K"; with a unit of 1 the raw value
// keeps its fraction. Without a game record the old text stays.
void ShopHandler::UpdateDiamonds() {
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->GData) return;
    const float d = gm->GData->Diamonds;
    // Casting NaN or infinity to an integer is undefined behaviour, so such a count picks its unit
    // as if it were 0.
    const std::int64_t whole = std::isfinite(d) ? static_cast<std::int64_t>(std::floor(d)) : 0;
    const std::int64_t unit = NumberFormat::ShortUnit(whole);
    CurrentDiamonds = unit == 1 ? d : static_cast<float>(static_cast<double>(whole) / static_cast<double>(unit));
    if (unit == 1000000) engine::Log::Info("Amount is in millions");
    std::string text = unit == 1 ? NumberFormat::Shortest(d) : NumberFormat::Short(whole);
    if (engine::Text* t = DiamondTxt.Get()) t->SetText(std::move(text));
}

void ShopHandler::OpenShopPanel() {
    // Without this reset, a flag left over from an earlier close would make CLoseShopPanel ignore
    // the next press.
    closing_ = false;
    UpdateDiamonds();
    GameSounds::Effect(&AudioClips::PanelPopUp);
    engine::SceneObject* fg = FG.Get();
    if (!fg) return;
    engine::Ref<ShopHandler> self(this);
    engine::Tweens::LocalRotate(fg->Transform(), RotPos, kRotateSeconds).OnComplete([self] {
        ShopHandler* s = self.Get();
        if (!s) return;
        if (engine::SceneObject* b = s->BackBtn.Get())
            engine::Tweens::Scale(b->Transform(), 1.0f, kButtonSeconds).SetEase(engine::Ease::OutBounce);
    });
}

void ShopHandler::CLoseShopPanel() {
    // A second press while the panel is still swinging out is dropped; Closed clears the flag
    // again.
    if (closing_) return;
    closing_ = true;
    engine::Ref<ShopHandler> self(this);
    // Kept as one callable so that a panel with no back button takes the same way out, just
    // without waiting for the button tween.
    auto rotateOut = [self] {
        ShopHandler* s = self.Get();
        if (!s) return;
        GameSounds::Effect(&AudioClips::PanelPopUp);
        engine::SceneObject* fg = s->FG.Get();
        // With no frame to rotate there is no tween to wait for, so Closed runs at once; otherwise
        // closing_ would stay set and the panel would stay active.
        if (!fg) {
            s->Closed();
            return;
        }
        engine::Tweens::LocalRotate(fg->Transform(), s->ClosePos, kCloseSeconds)
            .SetEase(engine::Ease::InBounce)
            .OnComplete([self] {
                if (ShopHandler* q = self.Get()) q->Closed();
            });
    };
    if (engine::SceneObject* b = BackBtn.Get())
        engine::Tweens::Scale(b->Transform(), 0.0f, kButtonSeconds).SetEase(engine::Ease::InBounce).OnComplete(rotateOut);
    else
        rotateOut();
}

// The last step of a close. The banners come back only in the main menu and only if RemoveAds is
// not set; a missing manager or record counts as not set.
void ShopHandler::Closed() {
    closing_ = false;
    if (engine::SceneManager::Current().ActiveSceneName() == "MainMenu") {
        if (MainMenuHandler* m = MainMenuHandler::Instance()) FrontendUi::SetActive(m->FG, true);
        GameManager* gm = GameManager::instance();
        if (!gm || !gm->GData || !gm->GData->RemoveAds) {
            AdCalls::Call("ShowBigBannerAd");
            AdCalls::Call("showBannerAd");
        }
    }
    Object().SetActive(false);
}

}  // namespace game
