#pragma once
// The golden summon: one golden spearman joins the caster's side at once, with its
// sound at the camera.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class SummonGoldenVuvivazu : public Spell {
public:
    SummonGoldenVuvivazu();
    /// Records the cast, then brings the units at once at the caster's castle,
    /// counted in its population whatever the limit.
    void Start() override;
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
