#pragma once
// The rage power: while it is in effect for a side, that side's swordsmen attack at
// the rage's speed, run with less drag and show their rage particles; on the user's
// side their blows also deal more damage. Its duration is its template's cooldown;
// the swordsmen read it live through Team::GetSpell, so its effects end with it.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class RivorezuraRage : public Spell {
public:
    /// Factor on the user's swordsmen's blows while the user's side rages.
    float rivorezuraDamageIncrease = 1.2f;
    /// Time scale of each attack animation a raging swordsman starts.
    float rivorezuraAttackSpeedIncrease = 1.5f;

    /// Records the cast, then plays "Rage" at each swordsman and general of the caster's side.
    void Start() override;
    void FrameStep() override;
    /// Attacking, with a swordsman, and the most forward unit within 10 of its target.
    bool AiShouldCast(Team* team) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
