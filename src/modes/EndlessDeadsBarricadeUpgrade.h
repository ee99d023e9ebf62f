#pragma once
// Marks the armory's barricade entry: the card that sells the endless run's one
// barricade. It holds nothing of its own; the armory finds the entry's button and
// gauge images below it and shows it only in the endless run.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndlessDeadsBarricadeUpgrade : public engine::Component {
public:
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
