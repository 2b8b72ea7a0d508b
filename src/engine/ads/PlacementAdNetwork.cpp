/*
 * Turns initialise, load and show requests into answers scheduled on the simulation. Initialize
 * leads to the flag that Load and Show test, a successful load puts the placement id into the
 * ready set, and Show takes it out before asking the simulation for the screen. Replies to
 * listeners pass through Answer, which decides on delivery when the reply is due. The mutex guards
 * the ready set and the generations and is released before a listener is called.
 */
#include "engine/ads/PlacementAdNetwork.h"

#include "engine/ads/AdSimulation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

PlacementAdNetwork::PlacementAdNetwork(std::shared_ptr<AdSimulation> simulation)
    : sim_(std::move(simulation)) {}

void PlacementAdNetwork::Answer(double delay, PlacementAdListener* listener,
                                std::function<void(PlacementAdListener&)> call) {
    // A null listener loses only the reply; the request's other effects, such as becoming ready,
    // still happen.
    if (!listener) return;
    auto* component = dynamic_cast<Component*>(listener);
    Ref<Component> owner(component);
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // A new listener starts at generation 0. RemoveListener raises it to 1, so replies
        // carrying 0 are dropped, while requests made afterwards carry 1 and are delivered.
        generation = generation_[listener];
    }
    std::weak_ptr<PlacementAdNetwork> weak = weak_from_this();
    sim_->Schedule(delay, CallbackThread::Main,
                   [weak, listener, component, owner, generation, call = std::move(call)] {
                       auto self = weak.lock();
                       if (!self) return;
                       // An empty Ref alone would not tell a destroyed component from a listener
                       // that never was one, hence the test of `component` first. Until this
                       // passes, `listener` serves only as a map key and must not be dereferenced.
                       if (component && !owner.Get()) return;
                       {
                           std::lock_guard lock(self->mutex_);
                           if (self->generation_[listener] != generation) return;
                       }
                       call(*listener);
                   });
}

void PlacementAdNetwork::RemoveListener(PlacementAdListener* listener) {
    std::lock_guard lock(mutex_);
    ++generation_[listener];
}

void PlacementAdNetwork::Initialize(std::string gameId, bool testMode, PlacementAdListener* listener) {
    const AdSimulationSettings s = sim_->Settings();
    testMode_ = testMode;
    if (gameId.empty()) {
        Answer(s.initLatency, listener, [](PlacementAdListener& l) {
            l.OnInitializationFailed(PlacementInitError::InvalidArgument, "the game id is empty");
        });
        return;
    }
    if (s.placementInitFails) {
        Answer(s.initLatency, listener, [](PlacementAdListener& l) {
            l.OnInitializationFailed(PlacementInitError::InternalError, "initialisation failed (simulated)");
        });
        return;
    }
    std::weak_ptr<PlacementAdNetwork> weak = weak_from_this();
    // Set by its own task and not inside the answer, so a null or removed listener does not keep
    // the network from becoming initialised.
    sim_->Schedule(s.initLatency, CallbackThread::Main, [weak] {
        if (auto self = weak.lock()) self->initialized_ = true;
    });
    Answer(s.initLatency, listener, [](PlacementAdListener& l) { l.OnInitializationComplete(); });
}

void PlacementAdNetwork::Load(std::string placementId, PlacementAdListener* listener) {
    const AdSimulationSettings s = sim_->Settings();
    if (!initialized_) {
        Answer(0, listener, [placementId](PlacementAdListener& l) {
            l.OnAdFailedToLoad(placementId, PlacementLoadError::NotInitialized,
                               "the network is not initialised");
        });
        return;
    }
    if (placementId.empty()) {
        Answer(0, listener, [](PlacementAdListener& l) {
            l.OnAdFailedToLoad("", PlacementLoadError::InvalidArgument, "the placement id is empty");
        });
        return;
    }
    const AdFill fill = s.FillFor(placementId);
    std::weak_ptr<PlacementAdNetwork> weak = weak_from_this();
    if (fill == AdFill::Ready) {
        // Ready from the moment the answer arrives, whether or not the listener is still there.
        sim_->Schedule(s.loadLatency, CallbackThread::Main, [weak, placementId] {
            if (auto self = weak.lock()) {
                std::lock_guard lock(self->mutex_);
                self->ready_.insert(placementId);
            }
        });
        Answer(s.loadLatency, listener, [placementId](PlacementAdListener& l) { l.OnAdLoaded(placementId); });
        return;
    }
    Answer(s.loadLatency, listener, [placementId, fill](PlacementAdListener& l) {
        if (fill == AdFill::NoFill)
            l.OnAdFailedToLoad(placementId, PlacementLoadError::NoFill, "no fill");
        else
            l.OnAdFailedToLoad(placementId, PlacementLoadError::InternalError, "internal error (simulated)");
    });
}

bool PlacementAdNetwork::IsReady(const std::string& placementId) const {
    std::lock_guard lock(mutex_);
    return ready_.count(placementId) > 0;
}

void PlacementAdNetwork::Show(std::string placementId, PlacementAdListener* listener) {
    const AdSimulationSettings s = sim_->Settings();
    // Captures by reference because it is used only during this call; the inner lambda runs later
    // and therefore copies what it needs.
    auto failure = [&](PlacementShowError e, std::string message) {
        Answer(0, listener, [placementId, e, message](PlacementAdListener& l) {
            l.OnShowFailure(placementId, e, message);
        });
    };
    if (!initialized_) return failure(PlacementShowError::NotInitialized, "the network is not initialised");
    bool wasReady;
    {
        std::lock_guard lock(mutex_);
        // Testing and removing in one locked step lets one of two concurrent shows take the
        // placement.
        wasReady = ready_.erase(placementId) > 0;
    }
    if (!wasReady)
        return failure(PlacementShowError::NotReady, "placement '" + placementId + "' is not ready");
    const AdOutcome outcome = s.OutcomeFor(placementId);
    // A playback failure uses the placement up, unlike a refused screen below, which puts it back.
    if (outcome == AdOutcome::Failed)
        return failure(PlacementShowError::VideoPlayerError, "the video could not be played");
    std::weak_ptr<PlacementAdNetwork> weak = weak_from_this();
    // Holds the network weakly, so a running show does not keep it alive; if the network goes
    // first, no completion is sent.
    auto end = [weak, listener, placementId](bool watched) {
        if (auto self = weak.lock())
            self->Answer(0, listener, [placementId, watched](PlacementAdListener& l) {
                l.OnShowComplete(placementId,
                                 watched ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
            });
    };
    if (!sim_->BeginShow({AdKind::Placement, placementId, s.showSeconds, s.showSeconds}, outcome,
                         std::move(end))) {
        {
            std::lock_guard lock(mutex_);
            ready_.insert(placementId);  // nothing was shown: the placement stays ready
        }
        return failure(PlacementShowError::AlreadyShowing, "another ad is showing");
    }
    // Queued only after the screen was granted, so a refused show reports a failure without a
    // start.
    Answer(0, listener, [placementId](PlacementAdListener& l) { l.OnShowStart(placementId); });
    if (s.click) Answer(0, listener, [placementId](PlacementAdListener& l) { l.OnShowClick(placementId); });
}

}  // namespace engine
