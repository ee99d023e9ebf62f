#pragma once
// The Vuvivazu Madness power: while it lasts (its `cooldown`) the caster's Vuvivazu
// glow and attack at `vuvivazuAttackSpeedIncrease`, and on the user's side strike at
// `vuvivazuDamageIncrease`. At the cast every Vuvivazu of the side then standing
// gets one spear throw; those built later during the same power get none.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class VuvivazuMadness : public Spell {
public:
    static constexpr float RAGE_VOLUME = 0.5f;
    static constexpr int32_t RAGE_PRIORITY = 10;
    static constexpr int32_t CAST_PRIORITY = 1;
    /// The computer casts only when its front unit is this close to its target.
    static constexpr float AI_CAST_DISTANCE = 10.0f;

    float vuvivazuDamageIncrease = 1.2f;
    float vuvivazuAttackSpeedIncrease = 1.5f;

    /// The cast: castTime, the sounds, and one throw for each Vuvivazu of the side.
    void Start() override;
    void FrameStep() override;
    /// Attacking, with a Vuvivazu, and the front unit near its target.
    bool AiShouldCast(Team* team) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
