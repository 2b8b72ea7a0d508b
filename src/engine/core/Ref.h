#pragma once
// References that cannot dangle. Every scene object and component is a RefTarget with a handle of
// {index, generation} in one registry; a Ref reads as empty once its target is destroyed (at the end
// of the frame that asked for it). Resolve with Get() each time you use it; never keep the pointer.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct Handle {
    uint32_t index = 0;  // 0: empty
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class RefTarget {
public:
    RefTarget();
    virtual ~RefTarget();
    RefTarget(const RefTarget&) = delete;
    RefTarget& operator=(const RefTarget&) = delete;
    Handle GetHandle() const { return handle_; }

private:
    Handle handle_;
};

class Registry {
public:
    // Inline: a frame resolves references by the hundred thousand.
    static RefTarget* Resolve(Handle h) {
        if (h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    static size_t LiveCount();

private:
    friend class RefTarget;
    static Handle Add(RefTarget* target);
    static void Remove(Handle h);
    struct Slot {
        RefTarget* target = nullptr;
        uint32_t generation = 1;
    };
    // Slot 0 stays empty (its target null), so the empty handle resolves to null. Constant
    // initialised: usable from any static constructor.
    static inline std::vector<Slot> slots_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const RefTarget*>(target)->GetHandle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

    // The target, or null once it has been destroyed.
    T* Get() const {
        RefTarget* t = Registry::Resolve(handle_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    Handle GetHandle() const { return handle_; }
    void Reset() { handle_ = {}; }

private:
    Handle handle_;
};

}  // namespace engine
