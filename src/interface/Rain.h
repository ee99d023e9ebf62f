#pragma once
// Marks the rain of a level's scenery: the endless night finds the particle system
// below it and stops it. It does nothing itself.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class Rain : public engine::Component {
public:
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
