// The summoning powers in a running match: who they bring, for which side, counted
// in the population whatever its limit, and how long each stays in effect.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Spell.h"
#include "core/Team.h"
#include "engine/content/Templates.h"
#include "engine/object/GameObject.h"
#include "support/MatchFixture.h"
#include "units/Archer.h"
#include "units/Giant.h"
#include "units/SummonElite.h"
#include "units/SummonGiant.h"
#include "units/SummonGoldenVuvivazu.h"
#include "units/Vuvivazu.h"

namespace {

using game::ShopData;
using game::Team;
using game::Unit;
using game::UnitType;

// One group of units a power must add: the kind to count, how many more of it the side must have
// afterwards, and the class name that IsOfClass turns into a dynamic_cast.
struct Brought {
    UnitType kind;
    int count;
    const char* unitClass;
};

// One row of the parameterised test. `spell` is the template's name under Spells/, `item` is the
// shop entry the spell must report and show as active, and `brought` has one entry per unit kind,
// so a power that brings two kinds is checked kind by kind.
struct SummonCase {
    const char* name;
    const char* spell;
    ShopData::Item item;
    std::vector<Brought> brought;
};

class SummonTest : public matchtest::MatchFixture {
protected:
    // Returns null when the template or its Spell component is absent, so callers assert on the
    // result before using it. Init runs before the frame so that the start step already has its
    // team.
    game::Spell* Cast(const char* spell, Team& team) {
        engine::GameObject* object = templates->Instantiate(std::string("Spells/") + spell);
        game::Spell* power = object ? object->GetComponent<game::Spell>() : nullptr;
        if (power) power->Init(&team);
        RunFrames(1); // its start step
        return power;
    }

    // Skips null entries and the dead. Callers that cannot assume an empty field compare a count
    // taken before the cast with one taken after it.
    static int Count(const Team& team, UnitType kind) {
        return static_cast<int>(std::count_if(team.units.begin(), team.units.end(),
                                              [&](const Unit* u) { return u && u->type == kind && !u->IsDead(); }));
    }

    // The cast accepts the named class and anything derived from it. An unknown name gives false,
    // so a row with a new class name fails until a branch for it is added here.
    static bool IsOfClass(const Unit* unit, const std::string& unitClass) {
        if (unitClass == "Vuvivazu") return dynamic_cast<const game::Vuvivazu*>(unit) != nullptr;
        if (unitClass == "Archer") return dynamic_cast<const game::Archer*>(unit) != nullptr;
        if (unitClass == "Giant") return dynamic_cast<const game::Giant*>(unit) != nullptr;
        return false;
    }
};

class SummonPowerTest : public SummonTest, public ::testing::WithParamInterface<SummonCase> {};

TEST_P(SummonPowerTest, ThePowerBringsItsUnitsAtOnceAtTheCastersCastleWhateverThePopulationLimit) {
    const SummonCase& c = GetParam();
    game::Game& game = StartMatch("Skirmish");
    for (Team* side : {game.friendlyTeam.get(), game.enemyTeam.get()}) {
        SCOPED_TRACE(side->direction);
        // Two below the limit leaves less room than the elite row's eight units ask for, so a
        // power that stopped at the limit would fall short in the counts below.
        side->population = game::Game::POPULATION_LIMIT - 2; // nearly full
        const int population = side->population;
        // Filled in the order of c.brought, so before[i] belongs to brought[i] in the loop after
        // the cast.
        std::vector<int> before;
        for (const Brought& b : c.brought) before.push_back(Count(*side, b.kind));

        game::Spell* power = Cast(c.spell, *side);
        ASSERT_NE(power, nullptr);
        EXPECT_EQ(power->item, c.item);
        EXPECT_TRUE(side->IsSpellActive(c.item));

        int added = 0;
        for (size_t i = 0; i < c.brought.size(); ++i) {
            const Brought& b = c.brought[i];
            SCOPED_TRACE(static_cast<int>(b.kind));
            EXPECT_EQ(Count(*side, b.kind), before[i] + b.count);
            const float castleX = side->castle->GetTransform().Position().x;
            // Looks at all units of the kind on the side, not just the new ones, because the list
            // does not tell them apart.
            for (const Unit* unit : side->units) {
                if (!unit || unit->type != b.kind) continue;
                EXPECT_TRUE(IsOfClass(unit, b.unitClass)) << b.unitClass;
                EXPECT_EQ(unit->team, side);
            }
            // The first unit of the kind stands for its group: its place is measured against the
            // castle, and its population is multiplied by the group's count.
            const Unit* one = *std::find_if(side->units.begin(), side->units.end(),
                                            [&](const Unit* u) { return u && u->type == b.kind; });
            EXPECT_LT(std::fabs(one->Owner().GetTransform().Position().x - castleX), 6.0f) << "at the castle";
            added += b.count * one->population;
        }
        // For the elite row the expected rise is four times the population of one elite Vuvivazu
        // plus four times that of one elite archer.
        EXPECT_EQ(side->population, population + added) << "each counted in the population";
    }
}

// The last argument names each instance after its row, as in "/elite". GoogleTest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Powers, SummonPowerTest,
    ::testing::Values(SummonCase{"elite",
                                 "SummonElite",
                                 ShopData::Item::THE_ELITE,
                                 {{UnitType::VUVIVAZU_ELITE, 4, "Vuvivazu"}, {UnitType::ARCHER_ELITE, 4, "Archer"}}},
                      SummonCase{"golden",
                                 "SummonGoldenVuvivazu",
                                 ShopData::Item::GOLDEN_VUVIVAZU,
                                 {{UnitType::VUVIVAZU_GOLD, 1, "Vuvivazu"}}},
                      SummonCase{"giant",
                                 "SummonGiant",
                                 ShopData::Item::THE_ANCIENT_GIANT,
                                 {{UnitType::GIANT_LEADER, 1, "Giant"}}}),
    [](const ::testing::TestParamInfo<SummonCase>& info) { return std::string(info.param.name); });

TEST_F(SummonTest, ASummonStaysInEffectForItsCooldownAndItsUnitsStayAfterIt) {
    game::Game& game = StartMatch("Skirmish");
    Team& side = *game.friendlyTeam;
    game::Spell* power = Cast("SummonGiant", side);
    ASSERT_NE(power, nullptr);
    ASSERT_GT(power->cooldown, 0.0f);
    // Copied while the power is in effect, so that the second wait does not have to read it from
    // the power.
    const float cooldown = power->cooldown;
    // The two waits add up to the cooldown plus half a second. With a cooldown of 20, the first
    // check comes at 10 s and the second at 20.5 s.
    RunGameSeconds(cooldown * 0.5);
    EXPECT_TRUE(side.IsSpellActive(ShopData::Item::THE_ANCIENT_GIANT));
    EXPECT_TRUE(power->AiShouldCast(&side)) << "the summons keep the base answer";
    RunGameSeconds(cooldown * 0.5 + 0.5);
    EXPECT_FALSE(side.IsSpellActive(ShopData::Item::THE_ANCIENT_GIANT));
    EXPECT_EQ(Count(side, UnitType::GIANT_LEADER), 1) << "the leader outlives the power";
}

TEST_F(SummonTest, TheSummonedKindsWearTheirOwnLooksAndAreTougherThanTheirBaseKinds) {
    game::Game& game = StartMatch("Skirmish");
    Team& side = *game.enemyTeam;
    struct Case {
        UnitType kind, base;
    } cases[] = {{UnitType::VUVIVAZU_ELITE, UnitType::VUVIVAZU},
                 {UnitType::VUVIVAZU_GOLD, UnitType::VUVIVAZU},
                 {UnitType::ARCHER_ELITE, UnitType::ARCHER},
                 {UnitType::GIANT_LEADER, UnitType::GIANT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Both units are built for the same side, so anything that depends on the side affects
        // them alike and cannot explain a difference in health or damage.
        Unit* summoned = side.BuildUnit(c.kind, false);
        Unit* plain = side.BuildUnit(c.base, false);
        ASSERT_NE(summoned, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(summoned->prefabType, c.kind);
        EXPECT_GT(summoned->maxHealth, plain->maxHealth);
        EXPECT_GT(summoned->attackDamage, plain->attackDamage);
        // One differing slot is enough; the other two may match the base kind's.
        const bool looksDiffer = summoned->slot_weapon != plain->slot_weapon ||
                                 summoned->slot_helm != plain->slot_helm || summoned->slot_quiver != plain->slot_quiver;
        EXPECT_TRUE(looksDiffer) << "told apart at a glance";
    }
}

} // namespace
