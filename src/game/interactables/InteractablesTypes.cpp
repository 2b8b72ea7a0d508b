/*
 * Fills the engine's type registry with the interactable components, each under a string equal to
 * its class name. Those strings are what level content refers to, so renaming a class must leave
 * its string alone or content that uses the old name will no longer find it.
 */
#include "game/interactables/InteractablesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/interactables/AmmoHandler.h"
#include "game/interactables/AnimalMovement.h"
#include "game/interactables/ChestHandler.h"
#include "game/interactables/DiamondHandler.h"
#include "game/interactables/DoorInteraction.h"
#include "game/interactables/EffectHandler.h"
#include "game/interactables/FireLight.h"
#include "game/interactables/FuseBoxHandler.h"
#include "game/interactables/GrabFuse.h"
#include "game/interactables/JournalHandler.h"
#include "game/interactables/JournalInventoryHandler.h"
#include "game/interactables/JournalPanelHandler.h"
#include "game/interactables/JumpScarHandler.h"
#include "game/interactables/KeyHandler.h"
#include "game/interactables/LeverHandler.h"
#include "game/interactables/LockPadManager.h"
#include "game/interactables/MedicBoxHandler.h"
#include "game/interactables/SimpleObjectMover.h"

namespace game {

// A new component needs both its header above and a line here before it can be found by name.
// JournalInventoryHandler has an entry of its own although it builds on JournalPanelHandler.
// JournalInfo and JournalInEpisode have none: they are plain data structs, not components.
void RegisterInteractablesTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<AmmoHandler>("AmmoHandler");
    r.Register<DiamondHandler>("DiamondHandler");
    r.Register<MedicBoxHandler>("MedicBoxHandler");
    r.Register<KeyHandler>("KeyHandler");
    r.Register<GrabFuse>("GrabFuse");
    r.Register<DoorInteraction>("DoorInteraction");
    r.Register<ChestHandler>("ChestHandler");
    r.Register<LockPadManager>("LockPadManager");
    r.Register<FuseBoxHandler>("FuseBoxHandler");
    r.Register<LeverHandler>("LeverHandler");
    r.Register<SimpleObjectMover>("SimpleObjectMover");
    r.Register<JournalPanelHandler>("JournalPanelHandler");
    r.Register<JournalInventoryHandler>("JournalInventoryHandler");
    r.Register<JournalHandler>("JournalHandler");
    r.Register<JumpScarHandler>("JumpScarHandler");
    r.Register<EffectHandler>("EffectHandler");
    r.Register<AnimalMovement>("AnimalMovement");
    r.Register<FireLight>("FireLight");
}

}  // namespace game
