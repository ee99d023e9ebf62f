#pragma once
// The pooled blood splash placed at a unit hurt by another unit: each time its
// object is switched on, its animator plays the state "Blood" from a random point,
// and 4 s later the splash switches itself off, back to its pool.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class Blood : public engine::Component {
public:
    static constexpr float LIFE_SECONDS = 4.0f;

    void OnEnable() override;
    /// Switches the splash off (called by name).
    void SetInActive();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
