#pragma once
// The frame of the shop panel: swings it in and out and shows the diamond count in the short form
// ("999", "1.50K", "2.50M"; 999,995 reads "1.00M"). Closing deactivates the panel's own object in
// both scenes (in the main menu the menu is restored too), so no invisible backdrop is left over the
// screen below.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class ShopHandler : public engine::Component {
public:
    static constexpr float kRotateSeconds = 0.4f;  // unscaled
    static constexpr float kCloseSeconds = 0.2f;
    static constexpr float kButtonSeconds = 0.2f;

    static ShopHandler* Instance() { return instance_.Get(); }

    engine::Ref<engine::SceneObject> FG;
    engine::Ref<engine::SceneObject> BackBtn;
    engine::Vec3 RotPos{0.0f};
    engine::Vec3 ClosePos{90.0f, 0.0f, 0.0f};
    engine::Ref<engine::Text> DiamondTxt;
    float CurrentDiamonds = 0.0f;  // the shown number, after scaling to thousands or millions

    static void Describe(engine::Describer<ShopHandler>& d);

    void OpenShopPanel();
    void CLoseShopPanel();
    void UpdateDiamonds();

    void OnCreate() override { instance_ = this; }

private:
    void Closed();
    bool closing_ = false;
    inline static engine::Ref<ShopHandler> instance_;
};

}  // namespace game
