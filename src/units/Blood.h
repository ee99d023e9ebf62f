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
    /// Stops the animator once its one-shot state has played out (called by name):
    /// the last pose stays, and a crowded battle has dozens of splashes that would
    /// otherwise re-write the same pose every frame until they go.
    void StopAnimating();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
