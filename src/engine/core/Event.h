#pragma once
// A parameterised event. A listener added with an owning component is dropped once that component
// is destroyed (a scene change never calls into a dead object); a listener without an owner stays
// until removed, or until its Subscription is destroyed.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

struct ListenerId {
    uint64_t value = 0;
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    ListenerId Add(Callback callback) { return AddOwned(nullptr, std::move(callback)); }
    ListenerId Add(Component* owner, Callback callback) { return AddOwned(owner, std::move(callback)); }
    void Remove(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id.value) l.callback = nullptr;
        Compact();
    }
    void Clear() { listeners_.clear(); }

    // Listeners added during the call wait for the next one; removed ones are skipped.
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!listeners_[i].callback) continue;
            if (listeners_[i].owned && !listeners_[i].owner.Get()) {
                listeners_[i].callback = nullptr;
                continue;
            }
            Callback cb = listeners_[i].callback;  // the listener may remove itself
            cb(args...);
        }
        --depth_;
        Compact();
    }

    // Live listeners (owners still alive).
    size_t Count() const {
        size_t n = 0;
        for (const auto& l : listeners_)
            if (l.callback && (!l.owned || l.owner.Get())) ++n;
        return n;
    }

private:
    struct Listener {
        uint64_t id;
        bool owned;
        Ref<Component> owner;
        Callback callback;
    };
    ListenerId AddOwned(Component* owner, Callback callback) {
        const uint64_t id = ++nextId_;
        listeners_.push_back({id, owner != nullptr, Ref<Component>(owner), std::move(callback)});
        return {id};
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(listeners_, [](const Listener& l) { return !l.callback || (l.owned && !l.owner.Get()); });
    }

    std::vector<Listener> listeners_;
    uint64_t nextId_ = 0;
    int depth_ = 0;
};

// Removes its listener when destroyed.
template <class... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Callback cb)
        : event_(&event), id_(event.Add(std::move(cb))) {}
    Subscription(Subscription&& o) noexcept : event_(std::exchange(o.event_, nullptr)), id_(o.id_) {}
    Subscription& operator=(Subscription&& o) noexcept {
        Reset();
        event_ = std::exchange(o.event_, nullptr);
        id_ = o.id_;
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (event_) event_->Remove(id_);
        event_ = nullptr;
    }

private:
    Event<Args...>* event_ = nullptr;
    ListenerId id_;
};

}  // namespace engine
