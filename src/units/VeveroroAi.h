#pragma once
// The mage's behaviour: the base decisions with its own reach tests (along x only,
// neither depth nor the own wall counts), and a summon whenever its cooldown and cap
// allow. Between two blasts it stands where it is.
#include "core/Ai.h"

namespace game {

class Veveroro;

class VeveroroAi : public Ai {
public:
    explicit VeveroroAi(Unit* unit);

    /// The base step, then a summon when the mage may summon.
    void Update() override;
    /// Within attackRange along x, either way.
    bool InAgroRange(Unit* target, Unit* unit) override;
    /// Within 0.8 of the reach along x (the second line's reach from the second column).
    bool CanAttack(Unit* target, Unit* unit) override;

private:
    Veveroro* mage = nullptr;
};

} // namespace game
