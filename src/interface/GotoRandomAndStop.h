#pragma once
// Rests its animator on a random frame of its current state (layer 0) when it
// starts, and holds it there: copies of one template (grass, flags, crowds) do not
// stand in step.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class GotoRandomAndStop : public engine::Component {
public:
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
