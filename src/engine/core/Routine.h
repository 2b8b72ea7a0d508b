#pragma once
// Timed routines as C++20 coroutines:
//     Routine Blink() { co_await Wait(2.0f); Hide(); co_await NextFrame(); Show(); }
//     StartRoutine(Blink());
// Waits: Wait (scaled seconds), WaitReal (unscaled seconds), NextFrame, WaitUntil(condition),
// and co_await on the handle of another routine. Every wait ends in a later frame than the one it
// began in. Routines resume from the scheduler's queue, never through chains of nested resumes.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, Scaled, Real, Frame, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;        // Scaled / Real: clock value to reach
    uint64_t frame = 0;      // frame the wait began in
    uint32_t routine = 0;    // Routine: id to wait for
    std::function<bool()> condition;
};

struct RoutineHandle {
    uint32_t id = 0;
    bool operator==(const RoutineHandle&) const = default;
    // Waits until that routine has finished or was stopped.
    bool await_ready() const noexcept { return id == 0; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept;
    void await_resume() const noexcept {}
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    std::coroutine_handle<promise_type> handle_;
};

// Awaiters have user-declared constructors: g++ 12 destroys aggregate awaiters twice.
class WaitAwaiter {
public:
    WaitAwaiter(WaitKind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    explicit WaitAwaiter(std::function<bool()> condition)
        : kind_(WaitKind::Until), condition_(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}

private:
    WaitKind kind_;
    double seconds_ = 0;
    std::function<bool()> condition_;
};

// Seconds of scaled time: stands still while the time scale is 0.
inline WaitAwaiter Wait(float seconds) { return WaitAwaiter(WaitKind::Scaled, seconds); }
// Seconds of unscaled time: runs on at time scale 0.
inline WaitAwaiter WaitReal(float seconds) { return WaitAwaiter(WaitKind::Real, seconds); }
inline WaitAwaiter NextFrame() { return WaitAwaiter(WaitKind::Frame, 0); }
// Checked once per frame, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return WaitAwaiter(std::move(condition)); }

uint64_t CurrentFrameForRoutines();

template <class P>
void RoutineHandle::await_suspend(std::coroutine_handle<P> h) const noexcept {
    WaitState& w = h.promise().wait;
    w.kind = WaitKind::Routine;
    w.routine = id;
    w.frame = CurrentFrameForRoutines();
    w.condition = nullptr;
}

}  // namespace engine
