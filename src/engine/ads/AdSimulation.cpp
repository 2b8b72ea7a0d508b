/*
 * Plays out ad callbacks and one on-screen ad against a clock that moves only when Pump is called.
 * Schedule queues timed actions; Pump moves the clock, ends an ad whose time is up, then runs what
 * is due on its own thread or hands it in batches to a single worker thread. One mutex guards the
 * clock, timers, screen and settings, the other the worker's queue and counters; they are never
 * held together, and callbacks run with neither held, so they may call Schedule.
 */
#include "engine/ads/AdSimulation.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

AdSimulation::AdSimulation(AdSimulationSettings settings, bool autoClose, bool waitForWorker)
    : settings_(std::move(settings)), autoClose_(autoClose), waitForWorker_(waitForWorker) {
    // Started in the body, when every member is already built, because the loop uses the queue's
    // mutex and conditions at once.
    worker_ = std::thread([this] { WorkerLoop(); });
}

AdSimulation::~AdSimulation() {
    Stop();
}

void AdSimulation::Stop() {
    // Dropped answers are destroyed outside the locks: they may hold the last reference to a network.
    std::vector<Timed> dropped;
    std::deque<std::vector<std::function<void()>>> droppedBatches;
    std::optional<Screen> screen;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(timed_);
        screen.swap(screen_);
    }
    {
        std::lock_guard lock(workMutex_);
        // A repeated call ends here, so the destructor may follow an explicit Stop.
        if (workerStop_) return;
        workerStop_ = true;
        droppedBatches.swap(batches_);
    }
    // Wakes the idle worker, and below it callers blocked in HandToWorker or Quiesce, whose waits
    // also end on workerStop_.
    workReady_.notify_all();
    workDone_.notify_all();
    // A batch already running is finished first; queued ones are dropped without being run.
    if (worker_.joinable()) worker_.join();
}

AdSimulationSettings AdSimulation::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void AdSimulation::SetSettings(AdSimulationSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

uint64_t AdSimulation::NextSerial() {
    std::lock_guard lock(mutex_);
    return ++serial_;
}

// A negative delay counts as zero, and seq_ keeps actions with equal due times in the order they
// were scheduled. After Stop the action is discarded.
void AdSimulation::Schedule(double delay, CallbackThread thread, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    timed_.push_back({now_ + std::max(0.0, delay), ++seq_, thread, std::move(action)});
}

size_t AdSimulation::PendingCount() const {
    std::lock_guard lock(mutex_);
    return timed_.size();
}

void AdSimulation::Pump(double now) {
    std::function<void(bool)> end;
    bool watched = false;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        const double dt = started_ ? std::max(0.0, now - now_) : 0.0;
        // Timers were set against the clock as it stood; keep their distance when the clock jumps
        // (the first frame, or a new runtime).
        if (!started_ || now < now_)
            for (Timed& t : timed_) t.due += now - now_;
        started_ = true;
        now_ = now;
        if (screen_) {
            screen_->elapsed += dt;
            screen_->ad.remaining =
                static_cast<float>(std::max(0.0, screen_->ad.duration - screen_->elapsed));
            // The tolerance absorbs rounding in the summed frame times. A 30 s ad skipped at 15 s
            // ends here with watched false.
            if (screen_->elapsed + 1e-9 >= screen_->endAt) {
                watched = screen_->elapsed + 1e-9 >= screen_->ad.duration;
                end = std::move(screen_->end);
                screen_.reset();
            }
        }
    }
    if (end) end(watched);  // schedules the closing answers, which are due now

    std::vector<Timed> due;
    {
        std::lock_guard lock(mutex_);
        // Timers still pending stay in front, due ones move to the tail and are taken out. An
        // action that schedules another with no delay therefore sees it run in the next Pump, not
        // this one.
        auto it = std::stable_partition(timed_.begin(), timed_.end(),
                                        [&](const Timed& t) { return t.due > now_ + 1e-9; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(timed_.end()));
        timed_.erase(it, timed_.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // In order of their times; runs of worker answers go to the worker as one batch.
    std::vector<std::function<void()>> batch;
    // Due actions worker, worker, caller, worker become a batch of two, a direct call, then a
    // batch of one.
    for (Timed& t : due) {
        if (t.thread == CallbackThread::Worker) {
            batch.push_back(std::move(t.action));
            continue;
        }
        if (!batch.empty()) HandToWorker(std::move(batch)), batch.clear();
        t.action();
    }
    if (!batch.empty()) HandToWorker(std::move(batch));
}

void AdSimulation::HandToWorker(std::vector<std::function<void()>> batch) {
    std::unique_lock lock(workMutex_);
    if (workerStop_) return;
    batches_.push_back(std::move(batch));
    const uint64_t mine = ++handed_;
    workReady_.notify_one();
    // One worker takes batches in order, so finished_ reaching this batch's number means it has
    // run.
    if (waitForWorker_) workDone_.wait(lock, [&] { return finished_ >= mine || workerStop_; });
}

// Covers batches already handed over, not timers still pending. Calling it from a worker action
// would block, since that action's own batch is not yet counted as finished.
void AdSimulation::Quiesce() {
    std::unique_lock lock(workMutex_);
    workDone_.wait(lock, [&] { return finished_ >= handed_ || workerStop_; });
}

void AdSimulation::WorkerLoop() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::unique_lock lock(workMutex_);
            workReady_.wait(lock, [&] { return workerStop_ || !batches_.empty(); });
            if (workerStop_) return;
            batch = std::move(batches_.front());
            batches_.pop_front();
        }
        for (auto& action : batch) {
            // An exception leaving the thread would terminate the process; caught here, the rest
            // of the batch still runs and finished_ still advances for the waiters.
            try {
                action();
            } catch (const std::exception& e) {
                Log::Error(std::string("ads: an advertising callback threw: ") + e.what());
            } catch (...) {
                Log::Error("ads: an advertising callback threw");
            }
        }
        {
            std::lock_guard lock(workMutex_);
            ++finished_;
        }
        workDone_.notify_all();
    }
}

// Only one ad can be up at a time; on false, end is never called.
bool AdSimulation::BeginShow(ShownAd ad, AdOutcome outcome, std::function<void(bool)> end) {
    std::lock_guard lock(mutex_);
    if (screen_ || stopped_) return false;
    Screen s;
    ad.remaining = ad.duration;
    s.ad = std::move(ad);
    // A skipping player closes at half time; otherwise the ad leaves at its end by itself (headless)
    // or waits for the close control (windowed).
    s.endAt = outcome == AdOutcome::Skipped ? s.ad.duration * 0.5
              : autoClose_                  ? s.ad.duration
                                            : std::numeric_limits<double>::infinity();
    s.end = std::move(end);
    screen_ = std::move(s);
    return true;
}

std::optional<ShownAd> AdSimulation::Showing() const {
    std::lock_guard lock(mutex_);
    if (!screen_) return std::nullopt;
    return screen_->ad;
}

void AdSimulation::Close() {
    std::function<void(bool)> end;
    bool watched = false;
    {
        std::lock_guard lock(mutex_);
        if (!screen_) return;
        watched = screen_->elapsed + 1e-9 >= screen_->ad.duration;
        // Taking the callback out under the lock lets either Close or Pump end the ad, never both.
        end = std::move(screen_->end);
        screen_.reset();
    }
    if (end) end(watched);
}

}  // namespace engine
