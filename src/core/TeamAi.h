#pragma once
// The computer's commander of one side: keeps the build queue fed toward the level's
// target count of each kind and switches the side's stance by army sizes, distances
// and recent fire. Acts only in STANDARD levels; run by the level's per-frame driver
// once the match started. It casts no powers.
#include <cstdint>
#include <functional>

#include "core/Unit.h"

namespace game {

class Team;

class TeamAi {
public:
    /// Binds the side and sorts its buildable kinds into buy order.
    explicit TeamAi(Team* team);

    /// One decision step: building (at most every 2 s, only with an empty queue), then stance.
    void Update();

    bool ShouldGarrison() const;
    bool ShouldUnGarrison() const;
    bool ShouldAttack() const;
    bool ShouldDefend() const;
    /// Own military population over the enemy's; 1 when the enemy has none.
    float BalanceOfPowersRatio() const;
    /// Own military population minus the enemy's.
    float BalanceOfPowers() const;
    /// Negative, 0 or positive as a comes before, with or after b in the buy order;
    /// a kind missing from the order counts as index -1 (before all others).
    static int32_t CompareUnitTypes(UnitType a, UnitType b);

    Team* team = nullptr;
    float lastGarrisonTime = 0.0f;  ///< game time of the last garrison order
    float lastBuildUpdate = 0.0f;   ///< game time of the last build walk

    /// The kind's template, priced as the side will charge it to decide what the walk
    /// can afford; a seam for tests (the template cache's by default).
    std::function<Unit*(UnitType)> unitData = &Unit::GetUnitData;

private:
    void UpdateBuilding(float now);
    void UpdateStance(float now);
    bool GiantsPresent() const;
    bool StatueLow() const;
    bool UnderFire() const;
    float WallX() const;

    bool loggedMissingTemplate = false;
};

} // namespace game
