#pragma once
// Owns every running routine. Each belongs to a component; the scheduler drops a routine when the
// component is gone, and the world stops a component's routines when its object is deactivated.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    static RoutineScheduler& Current();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes every routine whose wait is over (frame phase 5).
    void ResumeReady();
    size_t Count() const;
    void Clear();

private:
    struct Entry {
        uint32_t id;
        std::coroutine_handle<Routine::promise_type> handle;
        Ref<Component> owner;
        bool running = false;
        bool cancelled = false;
    };
    bool Ready(const Entry& e) const;
    bool Resume(Entry& e);  // false when the routine is over
    void Finish(Entry& e);

    std::vector<Entry> entries_;
    uint32_t nextId_ = 1;
    bool walking_ = false;
};

}  // namespace engine
