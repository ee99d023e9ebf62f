// The wall's archers and the arrow rain.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "progress/SkinData.h"
#include "support/MatchFixture.h"
#include "units/Archer.h"
#include "units/Arrow.h"
#include "units/ArrowVolley.h"
#include "units/CastleArchers.h"

namespace {

using game::CastleArchers;

// Fixture with a started match and both sides at hand. The tests read the archers each side's
// castleArchers holds, change the garrison, the foes or the stance, and compare posts and targets
// with the static rules of CastleArchers. The arrow rain is tested here too, because its launch
// range is measured from the same walls.
class CastleArchersTest : public matchtest::MatchFixture {
protected:
    // A failed assertion here ends the setup and keeps the test body from running, so the tests
    // use the side pointers without checking them again.
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        user = match->friendlyTeam.get();
        computer = match->enemyTeam.get();
        ASSERT_NE(user, nullptr);
        ASSERT_NE(computer, nullptr);
        RunFrames(3); // the wall's archers take their posts on the sides' steps
    }
    // Expects the side to have a wall. Posts and launch points are measured from this x, so the
    // tests need no fixed map coordinates.
    static float WallX(const game::Team& side) { return side.wall->GetTransform().Position().x; }

    // Borrowed pointers: the match holds the teams, and these are valid as long as it is.
    game::Game* match = nullptr;
    game::Team* user = nullptr;
    game::Team* computer = nullptr;
};

// A plain test without the fixture, since these rules are static and need no match.
TEST(CastleArchersRules, RowsAndManning) {
    // One archer for each three garrisoned units or part of three: 3 units give 1, 4 give 2, 10
    // give 4. The result is capped at NUM_CASTLE_ARCHERS below, just as the test of a manned wall
    // caps it.
    const std::pair<int, int> manning[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {9, 3}, {10, 4}, {12, 4}};
    for (const auto& [garrisoned, archers] : manning)
        EXPECT_EQ(std::min(CastleArchers::ArchersForGarrison(garrisoned), CastleArchers::NUM_CASTLE_ARCHERS), archers)
            << garrisoned;
    // The field's depth is split into four equal bands and an archer stands in the middle of its
    // own. Row 0 is therefore half a band above the bottom edge and row 3 half a band below the
    // top.
    const float band = (game::Game::BATTLEFIELD_TOP - game::Game::BATTLEFIELD_BOTTOM) / 4.0f;
    EXPECT_FLOAT_EQ(CastleArchers::RowY(0), game::Game::BATTLEFIELD_BOTTOM + band / 2.0f);
    EXPECT_FLOAT_EQ(CastleArchers::RowY(3), game::Game::BATTLEFIELD_TOP - band / 2.0f);
}

TEST_F(CastleArchersTest, EachSideKeepsFourArchersBehindItsWall) {
    for (game::Team* side : {user, computer}) {
        SCOPED_TRACE(side->direction);
        ASSERT_NE(side->castleArchers, nullptr);
        ASSERT_EQ(side->castleArchers->archers.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            game::Archer* archer = side->castleArchers->archers[i].Get();
            ASSERT_NE(archer, nullptr);
            EXPECT_TRUE(archer->isCastleArcher);
            EXPECT_FALSE(archer->isCastleArcherActivated) << "nobody garrisoned";
            EXPECT_EQ(archer->team, side);
            // Archers live in castleArchers alone. If they were in the side's units as well,
            // whatever walks that list would count them or target them.
            EXPECT_EQ(std::count(side->units.begin(), side->units.end(), archer), 0) << "no enemy picks them";
            ASSERT_NE(archer->ai, nullptr);
            EXPECT_EQ(archer->ai->rowInFormation, static_cast<int>(i));
            // Resting posts lie 3 units behind the wall, and multiplying by the direction turns
            // behind the right way for each side: x - 3 for direction 1, x + 3 for direction -1.
            EXPECT_NEAR(archer->ai->waypoint.x, WallX(*side) - 3.0f * side->direction, 1e-4f);
            EXPECT_NEAR(archer->ai->waypoint.y, CastleArchers::RowY(static_cast<int>(i)), 1e-4f);
        }
    }
}

TEST_F(CastleArchersTest, GarrisonedUnitsManTheWallFromTheNearRowUp) {
    RunGameSeconds(1.0);
    std::vector<game::Unit*> fighters;
    // The list can hold null entries and also the statue, which is not a fighter and must not
    // count towards the garrison.
    for (game::Unit* unit : user->units)
        if (unit && unit->type != game::UnitType::STATUE) fighters.push_back(unit);
    ASSERT_FALSE(fighters.empty()) << "the level starts with units";
    // Taken behind the wall and marked garrisoned, as the garrison stance leaves them.
    const float behind = WallX(*user) - 2.0f;
    for (game::Unit* unit : fighters) {
        // Stance and place are both set by hand, so the test does not have to wait for the units
        // to walk home. Each keeps its own y.
        unit->Garrison();
        unit->SetPosition({behind, unit->Owner().GetTransform().Position().y, 0});
    }
    // Called directly instead of running frames, so the units cannot move between being placed and
    // being counted.
    user->castleArchers->Update();
    // With 5 fighters, for example, this gives 2, and rows 0 and 1 are expected to be manned.
    const int manned = std::min(CastleArchers::ArchersForGarrison(static_cast<int>(fighters.size())), 4);
    for (int i = 0; i < 4; ++i) {
        game::Archer* archer = user->castleArchers->archers[static_cast<size_t>(i)].Get();
        EXPECT_EQ(archer->isCastleArcherActivated, i < manned) << i;
        if (i < manned) {
            const float y = CastleArchers::RowY(i);
            // A manned archer comes forward from 3 units behind the wall to 1, and is then shifted
            // by the side's x offset for its row's depth.
            const float x = WallX(*user) - 1.0f;
            EXPECT_NEAR(archer->ai->waypoint.x, x + user->GetXOffsetFromY(x, y), 1e-4f);
        }
    }
    for (game::Unit* unit : fighters) unit->UnGarrison();
    user->castleArchers->Update();
    // Row 0 is the first to be manned and a single garrisoned unit is enough for it, so checking
    // it alone shows that the count is back to none.
    EXPECT_FALSE(user->castleArchers->archers[0]->isCastleArcherActivated) << "they step back";
}

TEST_F(CastleArchersTest, TheComputersArchersWearTheEnemySkin) {
    game::Archer* archer = computer->castleArchers->archers[0].Get();
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(archer->GetSkeleton(), nullptr);
    // An archer without an enemy skin of its own keeps its ordinary one, so the expected name
    // depends on the template.
    const std::string expected = archer->enemySkin.empty() ? archer->skin : archer->enemySkin;
    ASSERT_NE(archer->GetSkeleton()->GetSkin(), nullptr);
    EXPECT_EQ(archer->GetSkeleton()->GetSkin()->name, expected);
}

TEST_F(CastleArchersTest, TheyRankTargetsByTheDepthOfTheirOwnRowFromTheNearLine) {
    // Two foes straight out from the wall, one on the near line and one on the far.
    auto foe = [&](game::Team& side, float y) {
        game::Unit* unit = side.BuildUnit(game::UnitType::RIVOREZURA, false);
        if (!unit) return unit;
        // The replacement behaviour keeps the foe where it is put, so the distances below stay
        // exact.
        unit->ai = std::make_unique<matchtest::StandStill>(unit);
        unit->SetPosition({WallX(*user) + 10.0f, y, y});
        return unit;
    };
    // FieldY counts from the far line: 0.95 lands close to the bottom edge, where row 0 stands,
    // and 0.05 close to the top edge.
    game::Unit* nearLine = foe(*computer, game::Game::FieldY(0.95f));
    game::Unit* farLine = foe(*computer, game::Game::FieldY(0.05f));
    ASSERT_NE(nearLine, nullptr);
    ASSERT_NE(farLine, nullptr);
    for (int row = 0; row < CastleArchers::NUM_CASTLE_ARCHERS; ++row) {
        SCOPED_TRACE(row);
        game::Archer* archer = user->castleArchers->archers[static_cast<size_t>(row)].Get();
        ASSERT_NE(archer, nullptr);
        // Only the x of this position enters the expected distance. The depth comes from RowY,
        // because an archer's own y need not match the depth of its row.
        const engine::Vec3 at = archer->Owner().GetTransform().Position();
        for (game::Unit* target : {nearLine, farLine}) {
            const engine::Vec3 t = target->Owner().GetTransform().Position();
            // Depth weighs ten times as much as distance along the field: 10 units out and 1 unit
            // off the row gives hypot(10, 10), about 14.1. An archer thus prefers a foe on its own
            // row to a somewhat closer one at another depth.
            EXPECT_NEAR(archer->ai->AiDistance(target, archer),
                        std::hypot(t.x - at.x, 10.0f * (t.y - CastleArchers::RowY(row))), 1e-3f);
        }
        // Row 0 stands in the band nearest the viewer, so the near foe comes first there.
        const bool prefersNear = archer->ai->AiDistance(nearLine, archer) < archer->ai->AiDistance(farLine, archer);
        // Both foes are equally far out, so depth alone decides: with four rows, 0 and 1 prefer
        // the near foe, 2 and 3 the far one.
        EXPECT_EQ(prefersNear, row < CastleArchers::NUM_CASTLE_ARCHERS / 2);
    }
}

/// The user's dress for the archer kind, chosen before the match starts.
class WallArchersDressTest : public matchtest::MatchFixture {};

// Uses a fixture that starts no match by itself, because the skin has to be defined, bought and
// worn before the match builds the wall's archers.
TEST_F(WallArchersDressTest, TheUsersWallArchersWearTheUsersSkinAndItsPerksTheComputersNone) {
    // The skin's perk that works without direct control: its blows slow.
    Content("Skins/archerViking.json", R"({
        "unit": "ARCHER", "cost": 400, "title": "Viking Archer",
        "quiverAttachments": ["archer_quiver_viking_0", "archer_quiver_viking_1",
                              "archer_quiver_viking_2", "archer_quiver_viking_3"],
        "hasSlowWhenDamageEnemy": true
    })");
    UseContent();
    // Ownership comes first and wearing second. Both are asserted, since a refusal would leave the
    // default skin on and make the later checks misleading.
    ASSERT_TRUE(game::SkinData::Purchase(game::UnitType::ARCHER, "archerViking", true));
    ASSERT_TRUE(game::SkinData::SetSkin(game::UnitType::ARCHER, "archerViking", false));
    game::Game& match = StartMatch("Skirmish");
    game::Team& user = *match.friendlyTeam;
    game::Team& computer = *match.enemyTeam;

    for (game::Team* side : {&user, &computer}) {
        SCOPED_TRACE(side->direction);
        ASSERT_EQ(side->castleArchers->archers.size(), 4u);
        for (const engine::Handle<game::Archer>& handle : side->castleArchers->archers) {
            const game::Archer* archer = handle.Get();
            ASSERT_NE(archer, nullptr);
            const bool wearsViking = archer->GetCurrentSkin().name == "archerViking";
            EXPECT_EQ(wearsViking, side == &user);
            // The perk is read from the skin worn, so it has to be present on one side and absent
            // on the other exactly as the skin is.
            EXPECT_EQ(archer->GetCurrentSkin().hasSlowWhenDamageEnemy, side == &user);
        }
    }

    // The perk at work: a blow of a user's wall archer slows, one of the computer's does not.
    for (game::Team* side : {&user, &computer}) {
        SCOPED_TRACE(side->direction);
        // The foe is built for the opposing team, so the blow below crosses sides in both passes.
        game::Unit* foe = side->enemyTeam->BuildUnit(game::UnitType::RIVOREZURA, false);
        ASSERT_NE(foe, nullptr);
        foe->ai = std::make_unique<matchtest::StandStill>(foe);
        // Ample health makes sure the foe outlives the blow and can still be asked whether it is
        // slowed.
        foe->maxHealth = foe->health = 5000.0f;
        // The archer is passed as the one who inflicts the damage, which is how the blow reaches
        // the skin's perk; no arrow has to fly.
        foe->Damage(1.0f, 1.0f, side->castleArchers->archers[0].Get(), false, false, game::Unit::DAMAGE_TYPE::NORMAL);
        EXPECT_EQ(foe->IsSlowed(), side == &user);
    }
}

TEST_F(CastleArchersTest, TheRainsArrowsLeaveFromBehindTheCastersSide) {
    struct Case {
        game::Team* caster;
        float damage;
    };
    // The same rain hurts less when the computer casts it: 6 a hit against the user's 10.
    const Case cases[] = {{user, 10.0f}, {computer, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caster->direction);
        engine::GameObject* object = templates->Instantiate("Spells/ArrowVolley");
        ASSERT_NE(object, nullptr);
        auto* rain = object->GetComponent<game::ArrowVolley>();
        ASSERT_NE(rain, nullptr);
        EXPECT_EQ(rain->item, game::ShopData::Item::VEVOZAVA_RAIN);
        rain->team = c.caster;
        // A zero chance rules out burning arrows, so the hasEffect check below holds for each
        // shot.
        rain->arrowEffectChance = 0.0f;
        // Launch points are random, so the ranges are tested over twenty shots for each side.
        for (int shot = 0; shot < 20; ++shot) {
            rain->SpawnArrow();
            game::Arrow* arrow = nullptr;
            // SpawnArrow returns nothing, so the new arrow is looked up in the pool as the active
            // copy of this caster that has not stopped. That works because each arrow is switched
            // off at the end of its pass.
            for (engine::GameObject* copy : game::AssetCache::GetEffectPool("VolleyArrow")->Copies())
                if (copy->ActiveSelf() && copy->GetComponent<game::Arrow>()->team == c.caster &&
                    !copy->GetComponent<game::Arrow>()->hasStopped)
                    arrow = copy->GetComponent<game::Arrow>();
            ASSERT_NE(arrow, nullptr);
            EXPECT_FLOAT_EQ(arrow->damage, c.damage);
            // The rain's arrows name no unit as their source; the side is carried by the arrow's
            // team instead.
            EXPECT_EQ(arrow->inflictor.Get(), nullptr);
            EXPECT_FALSE(arrow->hasEffect);
            // Turns the launch line into a share of the field's depth, from 0 at the bottom edge
            // to 1 at the top. The rain keeps a margin of 0.05 from both edges.
            const float depth = (arrow->launchY - game::Game::BATTLEFIELD_BOTTOM) /
                                (game::Game::BATTLEFIELD_TOP - game::Game::BATTLEFIELD_BOTTOM);
            EXPECT_GE(depth, 0.05f - 1e-4f);
            EXPECT_LE(depth, 0.95f + 1e-4f);
            const engine::Vec3 at = arrow->Owner().GetTransform().Position();
            EXPECT_FLOAT_EQ(at.y, game::ArrowVolley::LAUNCH_HEIGHT);
            const float d = static_cast<float>(c.caster->direction);
            // The launch range is the stretch between the two walls, moved 40 units back towards
            // the caster. With walls at -30 and 30 the user's arrows start between -70 and -10 and
            // the computer's between 70 and 10. The second pair runs downwards, hence the min and
            // max below.
            const float from = WallX(*c.caster) - 40.0f * d, to = WallX(*c.caster->enemyTeam) - 40.0f * d;
            EXPECT_GE(at.x, std::min(from, to) - 1e-3f);
            EXPECT_LE(at.x, std::max(from, to) + 1e-3f);
            const engine::Vec2 v = arrow->Owner().GetComponent<engine::Rigidbody2D>()->Velocity();
            // A speed of 15 at 45 degrees gives about 10.6 on each axis; the direction turns x
            // towards the enemy while y always points up.
            EXPECT_NEAR(v.x, d * 15.0f / std::sqrt(2.0f), 1e-3f);
            EXPECT_NEAR(v.y, 15.0f / std::sqrt(2.0f), 1e-3f);
            arrow->SetInActive();
        }
        EXPECT_NEAR(c.caster->lastProjectileLaunchTime, static_cast<float>(engine::Time::time()), 1e-3f);
        engine::GameObject::Destroy(object);
    }
}

TEST_F(CastleArchersTest, AboutAThirdOfTheRainBurns) {
    engine::GameObject* object = templates->Instantiate("Spells/ArrowVolley");
    auto* rain = object->GetComponent<game::ArrowVolley>();
    rain->team = user;
    int burning = 0;
    constexpr int SHOTS = 300;
    // The burning chance is left as the template sets it, so this measures the shipped value.
    for (int shot = 0; shot < SHOTS; ++shot) {
        rain->SpawnArrow();
        for (engine::GameObject* copy : game::AssetCache::GetEffectPool("VolleyArrow")->Copies()) {
            if (!copy->ActiveSelf()) continue;
            auto* arrow = copy->GetComponent<game::Arrow>();
            burning += arrow->hasEffect ? 1 : 0;
            // Put away as soon as it is counted, so no arrow is counted twice and the pool has a
            // free copy for the next shot.
            arrow->SetInActive();
        }
    }
    // Over 300 shots the expected count is 99, and the tolerance admits roughly 75 to 123. That is
    // about three standard deviations, so chance alone rarely fails it.
    EXPECT_NEAR(static_cast<float>(burning) / SHOTS, 0.33f, 0.08f);
}

TEST_F(CastleArchersTest, TheComputerRainsOnlyOnAnAttackNearItsStatue) {
    engine::GameObject* object = templates->Instantiate("Spells/ArrowVolley");
    auto* rain = object->GetComponent<game::ArrowVolley>();
    ASSERT_NE(computer->statue, nullptr);
    const float statueX = computer->statue->Owner().GetTransform().Position().x;
    struct Case {
        game::Team::Stance stance;
        float armyFromStatue;
        bool casts;
    };
    // The cases at 29 and 31 enclose the distance limit, and those at 5 show that closeness is not
    // enough unless the army is attacking.
    const Case cases[] = {{game::Team::Stance::ATTACK, 10.0f, true},  {game::Team::Stance::ATTACK, 29.0f, true},
                          {game::Team::Stance::ATTACK, 31.0f, false}, {game::Team::Stance::DEFEND, 5.0f, false},
                          {game::Team::Stance::GARRISON, 5.0f, false}};
    for (const Case& c : cases) {
        // The stance and position set here are the user's although the computer is asked: the
        // decision looks at the opposing side.
        user->stance = c.stance;
        // The computer's statue stands at the high end of x, so subtracting puts the army in front
        // of it. The average is written directly and no frame runs that could recompute it.
        user->averageMilitaryPositionX = statueX - c.armyFromStatue;
        EXPECT_EQ(rain->AiShouldCast(computer), c.casts) << static_cast<int>(c.stance) << " " << c.armyFromStatue;
    }
    // Without a team the answer is no, and the call must not read through the null.
    EXPECT_FALSE(rain->AiShouldCast(nullptr));
}

// Starts no match by itself, so the templates can be replaced before the match loads them.
class MissingEffectsTest : public matchtest::MatchFixture {};

TEST_F(MissingEffectsTest, MissingOrBrokenProjectileTemplatesLaunchNothing) {
    // The two templates fail differently: this one builds an object without an Arrow component,
    // while the next cannot be parsed and builds nothing.
    Content("Effects/VolleyArrow.json", R"({"name": "VolleyArrow", "components": []})");
    Content("Effects/ArrowFlame.json", "{ broken");
    game::Game& match = StartMatch("Skirmish");
    EXPECT_EQ(game::AssetCache::GetEffect("ArrowFlame"), nullptr);

    engine::GameObject* object = templates->Instantiate("Spells/ArrowVolley");
    ASSERT_NE(object, nullptr);
    auto* rain = object->GetComponent<game::ArrowVolley>();
    rain->team = match.friendlyTeam.get();
    // The copy taken from the pool has no arrow to launch. It has to be returned, or an idle
    // object would remain active on the field.
    rain->SpawnArrow();
    if (const game::ObjectPool* pool = game::AssetCache::GetEffectPool("VolleyArrow")) {
        for (engine::GameObject* copy : pool->Copies()) EXPECT_FALSE(copy->ActiveSelf()) << "given back";
    }

    engine::GameObject* arrowObject = game::AssetCache::GetEffect("Arrow");
    ASSERT_NE(arrowObject, nullptr);
    auto* arrow = arrowObject->GetComponent<game::Arrow>();
    // With no flame to attach, the arrow must not be marked as burning.
    arrow->AttachFlame();
    EXPECT_FALSE(arrow->hasEffect);
    arrow->team = match.friendlyTeam.get();
    arrow->launchY = game::Game::FieldY(0.5f);
    // Starts half a unit above its launch line and is shot level, so it comes down after a short
    // flight.
    arrowObject->GetTransform().SetPosition({0, arrow->launchY + 0.5f, 0});
    arrow->Init({1, 0}, 1.0f, nullptr);
    // Shows that an arrow whose flame failed still flies and stops within the 400 steps allowed.
    EXPECT_TRUE(RunUntil([&] { return arrow->hasStopped; }, 400));
}

} // namespace
