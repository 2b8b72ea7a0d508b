#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
struct Slot {
    RefTarget* target = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
    size_t live = 0;
};
Table& TableInstance() {
    static Table t;
    return t;
}
}  // namespace

RefTarget::RefTarget() : handle_(Registry::Add(this)) {}
RefTarget::~RefTarget() { Registry::Remove(handle_); }

RefTarget* Registry::Resolve(Handle h) {
    Table& t = TableInstance();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
}

size_t Registry::LiveCount() { return TableInstance().live; }

Handle Registry::Add(RefTarget* target) {
    Table& t = TableInstance();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].target = target;
    ++t.live;
    return {index, t.slots[index].generation};
}

void Registry::Remove(Handle h) {
    Table& t = TableInstance();
    assert(h.index != 0 && h.index < t.slots.size() && "object removed twice?");
    Slot& s = t.slots[h.index];
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(h.index);
    --t.live;
}

}  // namespace engine
