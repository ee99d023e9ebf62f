#pragma once
// Binds the pointer-up of a scroll view (or of any widget) to a method callable by
// name, as ButtonCall binds a click: {"type": "PointerUpCall", "call":
// "UserInterface.PointerUpOnScrollView"} on an object with a ScrollRect (else a
// Selectable) calls the method each time a pointer that went down on it goes up.
// The receiver is found as ButtonCall finds it.
#include "interface/ButtonCall.h"

namespace engine { class TypeRegistry; }

namespace game {

class PointerUpCall : public ButtonCall {
public:
    /// What CurrentPointer answers outside a pointer-up call.
    static constexpr int NO_POINTER = -1000;
    /// The finger id of the pointer whose release runs the call now (the called
    /// method may ask which pointer it was); NO_POINTER outside such a call.
    static int CurrentPointer() { return currentPointer; }

    void OnCreate() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void RunFor(int finger);
    static inline int currentPointer = NO_POINTER;
};

} // namespace game
