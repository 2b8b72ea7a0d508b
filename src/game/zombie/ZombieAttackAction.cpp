/*
 * Publishes the fields of an attack to the reflection system, each under a string that matches its
 * member name letter for letter, the spelling Anlge included.
 */
#include "game/zombie/ZombieAttackAction.h"

namespace game {

void ZombieAttackAction::Describe(engine::Describer<ZombieAttackAction>& d) {
    d.Field("AttackAnimation", &ZombieAttackAction::AttackAnimation);
    d.Field("AttackCoolDownTime", &ZombieAttackAction::AttackCoolDownTime);
    d.Field("MinimumAttackAnlge", &ZombieAttackAction::MinimumAttackAnlge);
    d.Field("MaximumAttackAnlge", &ZombieAttackAction::MaximumAttackAnlge);
    d.Field("MinimumAttackDistance", &ZombieAttackAction::MinimumAttackDistance);
    d.Field("MaximumAttackDistance", &ZombieAttackAction::MaximumAttackDistance);
}

}  // namespace game
