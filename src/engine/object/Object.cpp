#include "engine/object/Object.h"

#include <cassert>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {
// Slots freed for reuse, and the creation counter. Function-local so they exist
// whenever the first object is made.
struct Bookkeeping {
    std::vector<uint32_t> freeSlots;
    uint64_t nextCreationOrder = 1;
};

Bookkeeping& Book() {
    static Bookkeeping* book = new Bookkeeping; // never freed, as the slot table
    return *book;
}
} // namespace

Object::Object() {
    Bookkeeping& book = Book();
    if (slots.capacity == 0) { // slot 0 stays empty: a default handle resolves to null
        slots.capacity = 1024;
        slots.data = static_cast<Slot*>(std::malloc(sizeof(Slot) * slots.capacity));
        if (!slots.data) std::abort();
        slots.data[0] = Slot{nullptr, 1};
        slots.size = 1;
    }
    if (!book.freeSlots.empty()) {
        slot = book.freeSlots.back();
        book.freeSlots.pop_back();
    } else {
        if (slots.size == slots.capacity) {
            const uint32_t capacity = slots.capacity * 2;
            auto* grown = static_cast<Slot*>(std::realloc(slots.data, sizeof(Slot) * capacity));
            if (!grown) std::abort();
            slots.data = grown;
            slots.capacity = capacity;
        }
        slot = slots.size++;
        slots.data[slot] = Slot{nullptr, 1};
    }
    slots.data[slot].object = this;
    generation = slots.data[slot].generation;
    creationOrder = book.nextCreationOrder++;
}

Object::~Object() {
    Slot& s = slots.data[slot];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1; // 0 would match a default handle
    Book().freeSlots.push_back(slot);
}

} // namespace engine
