#include "game/state/StateTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/state/AudioClips.h"
#include "game/state/DesktopSettings.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/SaveNotice.h"
#include "game/state/SoundManager.h"

namespace game {

void RegisterStateTypes() {
    // The bootstrap template's save notice is a canvas with a text: whoever builds it needs those.
    engine::RegisterUiTypes();
    auto& r = engine::TypeRegistry::Instance();
    r.Register<GameManager>("GameManager");
    r.Register<SaveData>("SaveData");
    r.Register<SaveNotice>("SaveNotice");
    r.Register<SoundManager>("SoundManager");
    r.Register<AudioClips>("AudioClips");
    r.Register<DesktopSettings>("DesktopSettings");
}

}  // namespace game
