#pragma once
// The behaviour of the dead: a horde rule in place of the formation. Once per
// physics step a dead picks its target as every unit does, pounces when the target
// is about three units ahead in its own row, strikes when in reach, closes in on a
// target in aggro range, and otherwise marches along its row at the enemy statue.
// The dead never keep formation places, never run home and never guard.
#include "core/Ai.h"
#include "engine/object/Handle.h"

namespace engine { class Rigidbody2D; }

namespace game {

class Zombie;

class ZombieAi : public Ai {
public:
    /// Pounce force per unit of distance to the attack spot.
    static constexpr float POUNCE_POWER_PER_DISTANCE = 40.0f;

    explicit ZombieAi(Unit* unit);

    void Update() override;
    /// Always false: the dead never flee.
    bool NeedsToRunAway() override;
    engine::Vec2 GetTargetAttackSpot(Unit* target, Unit* unit) override;
    bool InAgroRange(Unit* target, Unit* unit) override;
    bool CanAttack(Unit* target, Unit* unit) override;
    /// Length weighted by kind (runners and the Ruv go for archers and miners) plus ten times the depth.
    float AiDistance(Unit* target, Unit* unit) override;

    void SetPouncePowerFromDistance(float distance);

private:
    Zombie* Dead() const { return ownDead; }
    /// The unit as one of the dead: the own unit's answer is kept from the start (the
    /// questions come hundreds of times a frame), any other is cast.
    const Zombie* AsDead(const Unit* who) const;
    engine::Handle<engine::Rigidbody2D> body;
    Zombie* ownDead = nullptr; ///< the own unit as one of the dead, or null
};

} // namespace game
