/*
 * Puts the player's component types into the shared type registry, each under a string equal to
 * its class name, so that content can refer to them by that name. One call covers the whole
 * player, since it ends by registering the weapon types as well. A new player component needs its
 * own line here before content can name it.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/Bomb.h"
#include "game/player/BulletHitEffect.h"
#include "game/player/CameraRecoil.h"
#include "game/player/CrossHair.h"
#include "game/player/DesktopLook.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"
#include "game/player/WeaponKeys.h"
#include "game/player/WeaponManager.h"
#include "game/player/ZoomInOut.h"

namespace game {

void RegisterPlayerTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<FirstPersonController>("FirstPersonController");
    r.Register<PlayerManager>("PlayerManager");
    r.Register<DesktopLook>("DesktopLook");
    r.Register<PlayerHealth>("PlayerHealth");
    r.Register<CameraRecoil>("CameraRecoil");
    r.Register<ZoomInOut>("ZoomInOut");
    r.Register<CrossHair>("CrossHair");
    r.Register<BulletHitEffect>("BulletHitEffect");
    r.Register<Bomb>("Bomb");
    r.Register<WeaponKeys>("WeaponKeys");
    // The player template carries the weapon slots, the guns and the syringe.
    RegisterWeaponTypes();
}

}  // namespace game
