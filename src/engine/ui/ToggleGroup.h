#pragma once
// Makes its toggles exclusive: at most one is on (exactly one unless allowSwitchOff
// and the player turned it off).
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {

class Toggle;
class TypeRegistry;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    /// The toggle that is on; null when none.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    /// Turns every toggle off (allowed or not: a reset).
    void SetAllTogglesOff();

    // The toggles call these ------------------------------------------------------
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    /// `toggle` was turned on: the others go off.
    void NotifyOn(Toggle* toggle);

    static void Register(TypeRegistry& registry);

private:
    std::vector<Handle<Toggle>> toggles;
};

} // namespace engine
