#pragma once
// A pressable widget: a click (a pointer that went down on it coming up over it)
// raises onClick. Listeners are added at run time (menus wire them in their start).
#include "engine/object/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TypeRegistry;

class Button : public Selectable {
public:
    Event<> onClick;

    static void Register(TypeRegistry& registry);

protected:
    void Click() override { onClick.Invoke(); }
};

} // namespace engine
