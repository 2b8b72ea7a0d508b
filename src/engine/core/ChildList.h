#pragma once
// The children of a transform, in order. The first four are kept inside the list itself, so a walk
// down a hierarchy (marking world poses stale) fetches no separate buffer for most objects; more
// children move to the heap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

class Transform;

class ChildList {
public:
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    ~ChildList() { Release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Transform* const* data() const { return OnHeap() ? heap_.items : inline_; }
    Transform* const* begin() const { return data(); }
    Transform* const* end() const { return data() + size_; }
    Transform* operator[](size_t i) const { return data()[i]; }

    void push_back(Transform* t) {
        if (size_ == Capacity()) Grow();
        Items()[size_++] = t;
    }
    // Removes every occurrence of t, keeping the order of the rest.
    void erase(const Transform* t) {
        Transform** items = Items();
        size_ = static_cast<uint32_t>(std::remove(items, items + size_, t) - items);
    }
    void clear() { size_ = 0; }

private:
    static constexpr uint32_t kInline = 4;
    bool OnHeap() const { return heapUsed_; }
    uint32_t Capacity() const { return OnHeap() ? heap_.capacity : kInline; }
    Transform** Items() { return OnHeap() ? heap_.items : inline_; }
    void Grow() {
        const uint32_t capacity = Capacity() * 2;
        auto* items = new Transform*[capacity];
        std::memcpy(items, data(), size_ * sizeof(Transform*));
        Release();
        heap_.items = items;
        heap_.capacity = capacity;
        heapUsed_ = true;
    }
    void Release() {
        if (OnHeap()) delete[] heap_.items;
        heapUsed_ = false;
    }

    struct Heap {
        Transform** items;
        uint32_t capacity;
    };
    union {
        Transform* inline_[kInline] = {};
        Heap heap_;
    };
    uint32_t size_ = 0;
    bool heapUsed_ = false;  // once spilled, the list stays on the heap
};

}  // namespace engine
