#include "platform/engine/object.h"

#include <vector>

namespace quillow {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Main thread only, like all object code. Slots are reused; their generation never repeats
// (until 2^32 reuses of one slot), so a stale reference cannot see a newer object.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[slot_];
    if (++s.generation == 0) s.generation = 1;
    generation_ = s.generation;
    s.object = this;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // Bumping now makes every outstanding reference stale even before the slot is reused.
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace quillow
