/*
 * Forwards the calls on a handle to the TweenSystem of the current runtime. The handle holds just
 * an index and a generation; the system compares both with its slot, so a stale handle changes
 * nothing. Index 0 is the empty handle and skips the lookup, and setters return the same handle in
 * every case so that chains go on.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {
// Quiet lookup: a handle outliving its runtime simply does nothing.
TweenSystem* System() { return Runtime::Exists() ? Runtime::Current().Find<TweenSystem>() : nullptr; }
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (index_)
        if (TweenSystem* s = System()) s->SetEase(*this, ease);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (index_)
        if (TweenSystem* s = System()) s->SetDelay(*this, seconds);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (index_)
        if (TweenSystem* s = System()) s->SetUnscaled(*this, unscaled);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (index_)
        if (TweenSystem* s = System()) s->SetOnComplete(*this, std::move(callback));
    return *this;
}
void Tween::Kill(bool complete) {
    if (index_)
        if (TweenSystem* s = System()) s->Kill(*this, complete);
}
bool Tween::IsActive() const {
    if (!index_) return false;
    const TweenSystem* s = System();
    return s && s->IsActive(*this);
}

}  // namespace engine
