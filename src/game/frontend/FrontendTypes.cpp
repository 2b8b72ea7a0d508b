/*
 * Hands the front end's component classes to the engine's type registry, each paired with the
 * string that names it. The function keeps no state of its own; a new front-end component needs
 * its header included above and a line below.
 */
#include "game/frontend/FrontendTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/frontend/ActivationTarget.h"
#include "game/frontend/ContentErrorBanner.h"
#include "game/frontend/DesktopApplier.h"
#include "game/frontend/DesktopSettingsPanel.h"
#include "game/frontend/EpisodeHandler.h"
#include "game/frontend/Fade.h"
#include "game/frontend/KeyRebindPanel.h"
#include "game/frontend/LoadingHandler.h"
#include "game/frontend/MainMenuHandler.h"
#include "game/frontend/MenuNavigation.h"
#include "game/frontend/SettingPanel.h"
#include "game/frontend/ShopHandler.h"
#include "game/frontend/SplashHandler.h"

namespace game {

void RegisterFrontendTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SplashHandler>("SplashHandler");
    r.Register<MainMenuHandler>("MainMenuHandler");
    r.Register<SettingPanel>("SettingPanel");
    r.Register<ShopHandler>("ShopHandler");
    r.Register<EpisodeHandler>("EpisodeHandler");
    r.Register<LoadingHandler>("LoadingHandler");
    r.Register<ActivationTarget>("ActivationTarget");
    // EpisodeHandler looks this component up by the type name "Fade", so the two strings have to
    // stay the same or the episode grid no longer dissolves.
    r.Register<Fade>("Fade");
    r.Register<MenuNavigation>("MenuNavigation");
    r.Register<ContentErrorBanner>("ContentErrorBanner");
    r.Register<DesktopApplier>("DesktopApplier");
    r.Register<DesktopSettingsPanel>("DesktopSettingsPanel");
    r.Register<KeyRebindPanel>("KeyRebindPanel");
}

}  // namespace game
