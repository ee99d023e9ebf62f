#pragma once
// The healer power: its start builds one Diziv for the caster's side (counted in the
// population, standing at the side's castle like any new unit). The power ends after
// its cooldown; the healer stays. A computer-driven caster may cast it at any time.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class SpawnDiziv : public Spell {
public:
    void Start() override;
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
