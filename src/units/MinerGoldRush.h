#pragma once
// The gold rush: while it is in effect for a side (from its cast until its cooldown
// has passed), that side's miners strike faster and carry a larger bag, and show
// their hustle particles. The miners read it through Team::GetSpell.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class Team;

class MinerGoldRush : public Spell {
public:
    float miningSpeedIncrease = 1.0f;       ///< added share of strike speed
    float miningBagCapacityIncrease = 1.0f; ///< added share of bag capacity

    MinerGoldRush();

    /// Records the cast time and plays the cast sound.
    void Start() override;
    void FrameStep() override;
    /// Not in the garrison stance, and the side has a living miner.
    bool AiShouldCast(Team* team) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
