#pragma once
// The part of an armory upgrade card that changes once the upgrade is at its
// maximum: the pieces that go away (the gauge, the price) and the ones that come
// (the "max" badge, which may celebrate with its animator's "FullyUpgraded").
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class UpgradeBox : public engine::Component {
public:
    static constexpr const char* FULLY_UPGRADED_TRIGGER = "FullyUpgraded";

    std::vector<engine::ObjectRef<engine::GameObject>> disableOnceUpgraded;
    /// Each may hold an animator with the trigger "FullyUpgraded".
    std::vector<engine::ObjectRef<engine::GameObject>> enableOnceUpgraded;

    /// Switches to the fully upgraded look; without `skipAnimation` each shown
    /// object's first animator (in its hierarchy) gets the trigger. Safe to repeat.
    void SetUpgraded(bool skipAnimation);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
