#pragma once
// The endless match's alert strip: once a second of game time it looks for a kind
// of dead that has come past the computer's wall and has not been announced in this
// run, and raises one free alert for it. Tapping the alert opens the new-dead panel.
// Outside the endless mode the strip switches itself off.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndlessDeadsNewUnitMenu;

class EndlessDeadAlertManager : public engine::Component {
public:
    /// The scene's new-dead panel (the alerts' pictures come from its entries).
    engine::ObjectRef<EndlessDeadsNewUnitMenu> newUnitMenu;
    /// The kinds announced, in the order they are tried.
    static inline const std::vector<UnitType> unitsToCheckFor{
        UnitType::ZOMBIE,      UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_THROWER, UnitType::ZOMBIE_RUNNER,
        UnitType::ZOMBIE_TANK, UnitType::ZOMBIE_RUV,   UnitType::ZOMBIE_LEADER,  UnitType::ZOMBIE_TANK_LEADER};
    static constexpr double CHECK_PERIOD = 1.0; ///< seconds of game time

    /// Off outside the endless mode; otherwise hides every alert and starts the checks.
    void Start() override;
    /// Raises at most one alert, then plans the next check.
    void CheckNotifications();
    /// Not yet announced in this run, and some dead of the kind is past the computer's wall.
    bool ShouldShowNotificationForUnit(UnitType kind) const;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
