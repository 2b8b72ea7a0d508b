/*
 * Turns single dials of a number lock and copies the new digit into the panel's texts. PlusDigit
 * and MinusDigit both go through Turn, which keeps Digits as the lock's own state.
 */
#include "game/interactables/LockPadManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/episode/UImanager.h"
#include "game/state/NumberFormat.h"

namespace game {

void LockPadManager::Describe(engine::Describer<LockPadManager>& d) {
    d.Field("Digits", &LockPadManager::Digits);
    d.Method("PlusDigit", &LockPadManager::PlusDigit);
    d.Method("MinusDigit", &LockPadManager::MinusDigit);
}

void LockPadManager::PlusDigit(int digitNo) {
    Turn(digitNo, 1);
}
void LockPadManager::MinusDigit(int digitNo) {
    Turn(digitNo, -1);
}

void LockPadManager::Turn(int digitNo, int by) {
    if (digitNo < 0 || digitNo >= static_cast<int>(Digits.size())) {
        engine::Log::Error(fmt::format("content error: lock pad on '{}' has no dial {} ({} dials)",
                                       Object().Path(), digitNo, Digits.size()));
        return;
    }
    int& digit = Digits[static_cast<size_t>(digitNo)];
    // The second step is needed because % keeps the sign in C++: 0 turned down gives -1, then 9,
    // while 9 turned up gives 10, then 0.
    digit = ((digit + by) % 10 + 10) % 10;  // a scene value outside 0..9 comes back into range too
    UImanager* ui = UImanager::Instance();
    if (!ui) return;
    // Each text list is bounded separately, so a shorter one is just skipped.
    const size_t i = static_cast<size_t>(digitNo);
    const std::string text = NumberFormat::Whole(digit);
    if (i < ui->LockTxt.size() && ui->LockTxt[i]) ui->LockTxt[i]->SetText(text);
    if (i < ui->LockDigitTxt.size() && ui->LockDigitTxt[i]) ui->LockDigitTxt[i]->SetText(text);
}

}  // namespace game
