/*
 * Looks up the MonetizationManager peer anew for each call, keeping no pointer to it.
 */
#include "game/frontend/AdCalls.h"

#include "game/episode/PeerComponents.h"

namespace game {

bool AdCalls::Call(std::string_view operation) {
    return PeerComponents::Call(PeerComponents::Find("MonetizationManager"), operation);
}

}  // namespace game
