/*
 * Turns the blade of the current Axe instance on and off with the animation state; without an
 * instance nothing happens.
 */
#include "game/armed/Attacking.h"

#include "game/armed/Axe.h"

namespace game {

void Attacking::OnStateEnter(engine::AnimationController&, std::string_view, int) {
    if (Axe* axe = Axe::instance()) axe->SetBlade(true);
}

void Attacking::OnStateExit(engine::AnimationController&, std::string_view, int) {
    if (Axe* axe = Axe::instance()) axe->SetBlade(false);
}

}  // namespace game
