#pragma once
// Base of everything a Handle can point at (game objects and components). Each
// object owns one slot of a process-wide, generation-checked table, so a handle
// to a destroyed object reads null instead of dangling.
#include <cstdint>

namespace engine {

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

    /// Resolves a slot; null when the generation no longer matches.
    static Object* Resolve(uint32_t slot, uint32_t generation);

protected:
    friend class Engine;
    friend class GameObject;
    bool destroying = false;
    bool freeing = false; // chosen by the current flush round

private:
    uint32_t slot;
    uint32_t generation;
    uint64_t creationOrder;
};

} // namespace engine
