#pragma once
// The armory screen ("Armory"): where the current slot's upgrade points are spent.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class ArmoryMenu : public engine::Component {
public:
    /// Set by the map's armory button; cleared when the armory scene is destroyed.
    static inline bool justCameFromMap = false;
};

} // namespace game
