#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
// The free slots and the live count; the slots themselves are Registry::slots_.
struct Table {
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

size_t Registry::LiveCount() { return TableInstance().live; }

Handle Registry::Add(RefTarget* target) {
    Table& t = TableInstance();
    if (slots_.empty()) slots_.push_back({});  // slot 0
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    ++t.live;
    return {index, slots_[index].generation};
}

void Registry::Remove(Handle h) {
    Table& t = TableInstance();
    assert(h.index != 0 && h.index < slots_.size() && "object removed twice?");
    Slot& s = slots_[h.index];
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(h.index);
    --t.live;
}

}  // namespace engine
