#include "engine/object/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Process-wide so that a handle can be checked without knowing which engine made
// its target. Slot 0 stays empty: a default handle resolves to null.
struct SlotTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> freeSlots;
    uint64_t nextCreationOrder = 1;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}
} // namespace

Object::Object() {
    SlotTable& table = Table();
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[slot].object = this;
    generation = table.slots[slot].generation;
    creationOrder = table.nextCreationOrder++;
}

Object::~Object() {
    SlotTable& table = Table();
    Slot& s = table.slots[slot];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1; // 0 would match a default handle
    table.freeSlots.push_back(slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    SlotTable& table = Table();
    if (slot == 0 || slot >= table.slots.size()) return nullptr;
    const Slot& s = table.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

} // namespace engine
