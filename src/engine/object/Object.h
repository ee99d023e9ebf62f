#pragma once
// Base of everything a Handle can point at (game objects and components). Each
// object owns one slot of a process-wide, generation-checked table, so a handle
// to a destroyed object reads null instead of dangling.
#include <cstdint>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
    Object* object;
    uint32_t generation;
};
/// The process-wide slot table: plain storage that is never freed, so objects that
/// outlive static destruction can still resolve and release their slots.
struct ObjectSlotStore {
    ObjectSlot* data;
    uint32_t size;
    uint32_t capacity;
};
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slot; }
    uint32_t SlotGeneration() const { return generation; }
    /// Increases with every object made in the process: the engine's "creation order".
    uint64_t CreationOrder() const { return creationOrder; }
    /// True from Destroy until the end-of-frame flush frees the object.
    bool IsDestroying() const { return destroying; }

    /// Resolves a slot; null when the generation no longer matches. Inline: every
    /// handle use comes through here. A handle only ever holds a slot that exists (slot
    /// 0, always there, is never given out), so there is no bounds check.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        const Slot& s = slots.data[slot];
        return s.generation == generation ? s.object : nullptr;
    }

protected:
    friend class Engine;
    friend class GameObject;
    bool destroying = false;
    bool freeing = false; // chosen by the current flush round

private:
    using Slot = detail::ObjectSlot;
    // Until the first object is made the table is this one stand-in slot 0 (capacity 0:
    // not allocated), so a default handle resolves to null before anything exists.
    static inline detail::ObjectSlot noSlots[1] = {{nullptr, 1}};
    static inline detail::ObjectSlotStore slots{noSlots, 1, 0};

    uint32_t slot;
    uint32_t generation;
    uint64_t creationOrder;
};

} // namespace engine
