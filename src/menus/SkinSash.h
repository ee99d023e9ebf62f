#pragma once
// Marks a sash object of the skin shop's statue: shown while the five kinds of the
// build bar wear one style (the statue's sash bonus), hidden otherwise.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class SkinSash : public engine::Component {
public:
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
