#pragma once
// Handle<T>: the one way to keep a reference to an object or component across
// frames. It reads null once the target has been destroyed (freed at the
// end-of-frame flush), so `if (!target)` means what it says. Trivially copyable.
#include <cstdint>
#include <type_traits>

#include "engine/object/Object.h"

namespace engine {

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) { Reset(other.Get()); }

    T* Get() const {
        Object* object = Object::Resolve(slot, generation);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// A handle of another type to the same target; null when the target is not a U.
    template <typename U> Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(Get())); }

    bool operator==(const Handle& o) const { return slot == o.slot && generation == o.generation; }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset(T* target = nullptr) {
        if (target) {
            slot = static_cast<const Object*>(target)->SlotIndex();
            generation = static_cast<const Object*>(target)->SlotGeneration();
        } else {
            slot = 0;
            generation = 0;
        }
    }

private:
    // Slot 0 is never given out, so a default handle is null.
    uint32_t slot = 0;
    uint32_t generation = 0;
};

} // namespace engine
