// Archers in a whole match: a line of bowmen in the defend stance against charging
// swordsmen.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "support/MatchFixture.h"
#include "units/Archer.h"

namespace {

using game::Archer;
using game::Team;
using game::Unit;
using game::UnitType;

const char* ARCHERS_AGAINST_SWORDSMEN = R"({
  "name": "ArchersAgainstSwordsmen", "tag": "Level",
  "components": [{
    "type": "Level", "levelType": "STANDARD", "goldDistrubtionType": "NONE",
    "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 1500, "startingGold": 0,
                     "unitTypes": ["ARCHER"], "startingUnits": ["ARCHER", "ARCHER", "ARCHER", "ARCHER"],
                     "buildTargets": []},
    "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1500, "startingGold": 0,
                  "aiAttackMilitaryPopulationTarget": 1,
                  "unitTypes": ["RIVOREZURA"], "startingUnits": ["RIVOREZURA", "RIVOREZURA", "RIVOREZURA"],
                  "buildTargets": [{"unitType": "RIVOREZURA", "numberOfUnit": 3}]},
    "hasBarricades": false
  }]
})";

int Living(const Team& team, UnitType type) {
    int n = 0;
    for (const Unit* unit : team.units)
        if (unit->type == type && !unit->IsDead()) ++n;
    return n;
}

float X(const Unit& unit) { return unit.Owner().GetTransform().Position().x; }

/// The gap from the nearest living swordsman to the nearest archer, along x.
float Gap(const Team& archers, const Team& swordsmen) {
    float gap = 1e9f;
    for (const Unit* a : archers.units)
        if (a->type == UnitType::ARCHER && !a->IsDead())
            for (const Unit* s : swordsmen.units)
                if (s->type == UnitType::RIVOREZURA && !s->IsDead()) gap = std::fmin(gap, std::fabs(X(*a) - X(*s)));
    return gap;
}

class ArcherMatchTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Content("Levels/ArchersAgainstSwordsmen.json", ARCHERS_AGAINST_SWORDSMEN);
        match = &StartMatch("ArchersAgainstSwordsmen");
    }
    game::Game* match = nullptr;
};

TEST_F(ArcherMatchTest, ArchersLooseAtChargingSwordsmenFromRangeAndKeepBeforeTheirWall) {
    Team& user = *match->friendlyTeam;
    Team& enemy = *match->enemyTeam;
    const float wallX = user.wall->GetTransform().Position().x;
    ASSERT_EQ(Living(user, UnitType::ARCHER), 4);
    ASSERT_EQ(Living(enemy, UnitType::RIVOREZURA), 3);

    int loosedFromRange = 0;
    bool behindWall = false;
    std::set<const Unit*> outside;
    float lastLaunch = user.lastProjectileLaunchTime;
    RunUntil(
        [&] {
            if (user.lastProjectileLaunchTime != lastLaunch) {
                lastLaunch = user.lastProjectileLaunchTime;
                if (Gap(user, enemy) > 3.0f) ++loosedFromRange;
            }
            // They are built behind the wall; once out, none goes back behind it.
            for (const Unit* a : user.units) {
                if (a->type != UnitType::ARCHER || a->IsDead()) continue;
                if (X(*a) > wallX + 0.5f) outside.insert(a);
                else if (outside.contains(a) && X(*a) < wallX) behindWall = true;
            }
            return Gap(user, enemy) < 1.0f || Living(enemy, UnitType::RIVOREZURA) == 0;
        },
        60 * 60);
    EXPECT_GE(loosedFromRange, 4) << "every archer shoots before the swordsmen close in";
    EXPECT_FALSE(behindWall);
}

// The whole fight's ending: the charge melts under the arrows. It needs arrows to
// meet the units they fly into, which the units' colliders do not offer yet (they
// switch theirs off after the first frame).
TEST_F(ArcherMatchTest, TheSwordsmenFallBeforeTheyBreakTheLine) {
    Team& user = *match->friendlyTeam;
    Team& enemy = *match->enemyTeam;
    ASSERT_TRUE(RunUntil([&] { return Living(enemy, UnitType::RIVOREZURA) == 0; }, 60 * 60))
        << "the swordsmen still stand after a minute";
    EXPECT_GE(Living(user, UnitType::ARCHER), 3);
    EXPECT_EQ(match->winningTeam, nullptr) << "the statues still stand";
}

} // namespace
