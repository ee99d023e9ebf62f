#pragma once
// The in-match touch input and unit selection (UserInterface::instance while a match
// scene with its interface runs). Match code reads UnitSelected: the user's unit under
// direct control, or null.
#include "core/Unit.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine { class TypeRegistry; }

namespace game {

class UserInterface : public engine::Component {
public:
    static inline UserInterface* instance = nullptr;

    Unit* UnitSelected() const { return unitSelected.Get(); }
    /// Also sets the user's Team::UnitSelected.
    void SetUnitSelected(Unit* unit);
    /// The user's directly controlled unit, or null when there is no interface.
    static Unit* Selected() { return instance ? instance->unitSelected.Get() : nullptr; }

    void OnCreate() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Handle<Unit> unitSelected;
};

} // namespace game
