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
    void OnCreate() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
