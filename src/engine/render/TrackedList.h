#pragma once
// The live components of one kind that the render system reads each frame. A component adds itself
// when it becomes active and enabled and leaves when it stops being so; removal swaps the last entry
// into the hole, so both are O(1). Walked only by the render system, never while game code runs.
#include <cstdint>
#include <vector>

namespace engine {

// Slot of a component in its tracked list; -1 when not tracked.
struct TrackedSlot {
    int32_t index = -1;
};

template <class T>
class TrackedList {
public:
    // T exposes `TrackedSlot& RenderSlot()`.
    void Add(T* item) {
        TrackedSlot& s = item->RenderSlot();
        if (s.index >= 0) return;
        s.index = static_cast<int32_t>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        TrackedSlot& s = item->RenderSlot();
        if (s.index < 0 || static_cast<size_t>(s.index) >= items_.size() || items_[s.index] != item) return;
        T* last = items_.back();
        items_[s.index] = last;
        last->RenderSlot().index = s.index;
        items_.pop_back();
        s.index = -1;
    }
    void Clear() {
        for (T* item : items_) item->RenderSlot().index = -1;
        items_.clear();
    }
    const std::vector<T*>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

}  // namespace engine
