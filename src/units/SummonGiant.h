#pragma once
// The ancient giant summon: one giant leader joins the caster's side at once. It has no
// sound of its own (the leader's spawn sound is heard).
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class SummonGiant : public Spell {
public:
    SummonGiant();
    /// Records the cast, then brings the units at once at the caster's castle,
    /// counted in its population whatever the limit.
    void Start() override;
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
