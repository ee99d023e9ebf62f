#pragma once
// The elite summon: four elite spearmen and four elite archers join the caster's side
// at once, with a fanfare at the camera.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class SummonElite : public Spell {
public:
    SummonElite();
    /// Records the cast, then brings the units at once at the caster's castle,
    /// counted in its population whatever the limit.
    void Start() override;
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
