#pragma once
// Internal to the ads module: the clock, the timed answers, the worker thread and the ad on screen,
// shared by both networks and the analytics client. Callable from any thread; callbacks never run
// under its lock.
//
// Answers are timed on the runtime's unscaled clock and released by Pump (frame phase 1), so a
// headless run answers in the same frames every time. Worker answers then run on the worker thread:
// with `waitForWorker` the frame waits for them (the log reads the same every run), without it they
// run alongside the frame as a real network's would.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdSimulationSettings.h"
#include "engine/ads/AdTypes.h"

namespace engine {

// The full-screen ad being shown, for the window layer to draw.
struct ShownAd {
    AdKind kind = AdKind::Interstitial;
    std::string unitId;   // unit or placement id
    float duration = 0;   // seconds
    float remaining = 0;  // seconds left on the countdown
};

class AdSimulation {
public:
    AdSimulation(AdSimulationSettings settings, bool autoClose, bool waitForWorker);
    ~AdSimulation();
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    AdSimulationSettings Settings() const;
    void SetSettings(AdSimulationSettings settings);
    uint64_t NextSerial();

    // Runs `action` once `delay` seconds have passed, on the given thread. Ignored after Stop.
    void Schedule(double delay, CallbackThread thread, std::function<void()> action);
    // Main thread, once per frame with the unscaled clock (seconds).
    void Pump(double now);
    // Waits until the worker has run everything handed to it.
    void Quiesce();
    // Ends the worker; later answers are dropped.
    void Stop();

    // Puts an ad on screen; false when one is already showing. `end(watchedToTheEnd)` runs on the
    // main thread when it leaves the screen.
    bool BeginShow(ShownAd ad, AdOutcome outcome, std::function<void(bool)> end);
    std::optional<ShownAd> Showing() const;
    // The player closes the ad (windowed: the close control).
    void Close();

    size_t PendingCount() const;

private:
    struct Timed {
        double due;
        uint64_t seq;
        CallbackThread thread;
        std::function<void()> action;
    };
    struct Screen {
        ShownAd ad;
        double elapsed = 0;
        double endAt = 0;  // seconds after which it leaves by itself (infinity: waits for Close)
        std::function<void(bool)> end;
    };
    void WorkerLoop();
    void HandToWorker(std::vector<std::function<void()>> batch);
    void EndShow(bool watched);

    mutable std::mutex mutex_;
    AdSimulationSettings settings_;
    const bool autoClose_;
    const bool waitForWorker_;
    double now_ = 0;
    bool started_ = false;  // Pump ran once (the clock is known)
    uint64_t seq_ = 0;
    uint64_t serial_ = 0;
    std::vector<Timed> timed_;
    std::optional<Screen> screen_;
    bool stopped_ = false;

    std::mutex workMutex_;
    std::condition_variable workReady_, workDone_;
    std::deque<std::vector<std::function<void()>>> batches_;
    uint64_t handed_ = 0, finished_ = 0;
    bool workerStop_ = false;
    std::thread worker_;
};

}  // namespace engine
