// The mage: summon caps (upgrades, difficulty, the tournament avatar), the stun blast's
// targets, damage and barricades, both cooldowns, the minions it keeps count of, and a
// mage fighting on its own in a match.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"
#include "units/Minion.h"
#include "units/Veveroro.h"
#include "units/VeveroroAi.h"

namespace {

using game::CampaignData;
using game::Team;
using game::Unit;
using game::UnitType;
using game::Veveroro;

// The clock that the mage's cast stamps are set against. The tests move those stamps back instead
// of waiting, so a cooldown of several seconds is checked without running frames.
float Now() { return static_cast<float>(engine::Time::time()); }

engine::Vec3 At(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

class VeveroroTest : public matchtest::MatchFixture {
protected:
    // Each test gets a new Skirmish match after the base set-up. `mid` is the middle of the
    // field's depth; placing units there keeps their distances along x unless a test shifts them
    // in depth on purpose.
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        // No difficulty factors in the damage sums below.
        match->difficultyModifers = {};
        mid = (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f;
    }

    // The selection, the avatar and the save slot live in statics that outlast a match, so they
    // are put back here or they would leak into the next test. This happens before the base
    // tear-down, while the interface may still exist.
    void TearDown() override {
        if (game::UserInterface::instance) game::UserInterface::instance->SetUnitSelected(nullptr);
        game::TournamentData::avatar.clear();
        CampaignData::SetSaveSlot(0);
        MatchFixture::TearDown();
    }

    // Loads first so that the other saved values are kept, then saves so that a later load sees
    // the same levels. Call it before building a mage, because the summon cap is already expected
    // to be right on a newly built one.
    static void SetLevels(int32_t summon, int32_t stun, int32_t difficulty = 0) {
        CampaignData::Load();
        CampaignData::upgrades[CampaignData::U_VEVERORO_SUMMON] = summon;
        CampaignData::upgrades[CampaignData::U_VEVERORO_STUN] = stun;
        CampaignData::difficulty = difficulty;
        CampaignData::Save();
    }

    // The empty animation name leaves nothing playing on track 0, so a later Hit or Track0 shows
    // just what the test itself started. A wrong class is reported here, and the null result is
    // for the caller to stop on.
    Veveroro* Mage(Team& side) {
        auto* mage = dynamic_cast<Veveroro*>(side.BuildUnit(UnitType::VEVERORO, false));
        EXPECT_NE(mage, nullptr) << "the mage template builds a Veveroro";
        if (mage) mage->PlayAnimation("", false, 1.0f, 0, false);
        return mage;
    }

    /// A swordsman of the side standing `dx` from the point along x, facing back toward it.
    Unit* Enemy(Team& side, engine::Vec3 from, float dx, float dy = 0.0f) {
        Unit* unit = side.BuildUnit(UnitType::RIVOREZURA, false);
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->PlayAnimation("", false, 1.0f, 0, false);
        unit->SetPosition({from.x + dx, from.y + dy, 0});
        // Turned toward the point it was placed from, so a blow from there lands on its front: at
        // dx 1.5 it faces -1, at dx -2 it faces 1.
        unit->directionFacing = dx >= 0.0f ? -1.0f : 1.0f;
        return unit;
    }

    game::Barricade* BarricadeAt(engine::Vec3 where) {
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        auto* barricade = object ? object->GetComponent<game::Barricade>() : nullptr;
        EXPECT_NE(barricade, nullptr);
        if (!barricade) return nullptr;
        barricade->Init(nullptr);
        object->GetTransform().SetPosition(where);
        // Facing the blast, so that no blow counts as from behind.
        barricade->directionFacing = where.x >= 0.0f ? -1.0f : 1.0f;
        // Put on the match's list by hand, since this barricade was made straight from its
        // template. A test that blasts more than once clears the list between rows.
        match->barricades.push_back(barricade);
        return barricade;
    }

    /// The mage on the user's side at mid-field facing right, cooldowns passed.
    Veveroro* ReadyMage() {
        Veveroro* mage = Mage(*match->friendlyTeam);
        if (!mage) return nullptr;
        mage->SetPosition({0.0f, mid, 0});
        mage->directionFacing = 1.0f;
        // A hundred seconds is far beyond the 6 s stun and 5 s summon cooldowns. The stamp may be
        // negative early in a run, which does no harm because the time elapsed is what counts.
        mage->lastStunCast = Now() - 100.0f;
        mage->lastSummonCast = Now() - 100.0f;
        return mage;
    }

    // Gives an empty string when there is no skeleton, state or playing entry, so a comparison
    // with a named animation fails as a normal check instead of crashing.
    static std::string Track0(const Unit& unit) {
        const engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get();
        const engine::TrackEntry* entry = animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() : std::string();
    }

    game::Game* match = nullptr;
    float mid = 0.0f;
};

// On the user's side the cap is 2 plus the summon level, with the level held between 0 and 3:
// level 3 gives 5, 99 also gives 5, and -4 gives 2. The computer ignores the level: it has 3 on
// normal and 4 on both harder settings.
TEST_F(VeveroroTest, TheSummonCapFollowsUpgradesOnTheUsersSideAndDifficultyOnTheComputers) {
    struct Case {
        const char* what;
        bool userSide;
        int32_t summonLevel, difficulty;
        int32_t cap;
    };
    const std::vector<Case> cases{
        {"user, no upgrade", true, 0, 2, 2},
        {"user, summon level 3", true, 3, 0, 5},
        {"user, a damaged level past the armory's last", true, 99, 0, 5},
        {"user, a negative level", true, -4, 0, 2},
        {"computer, normal", false, 3, 0, 3},
        {"computer, hard", false, 0, 1, 4},
        {"computer, insane", false, 0, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The levels are set before the mage is built, because the cap is read from the newly
        // built unit with no further step.
        SetLevels(c.summonLevel, 0, c.difficulty);
        Veveroro* mage = Mage(c.userSide ? *match->friendlyTeam : *match->enemyTeam);
        ASSERT_NE(mage, nullptr);
        EXPECT_EQ(mage->maxMinions, c.cap);
        EXPECT_NE(dynamic_cast<game::VeveroroAi*>(mage->ai.get()), nullptr);
        mage->RemoveWithoutKilling();
    }
}

// The doubling needs three things at once: the tournament save slot, the avatar named "Veveroro"
// and the user's side. Each of the last three rows takes one of them away and expects the plain
// template value.
TEST_F(VeveroroTest, TheTournamentAvatarDoublesTheUserMagesHealthFromTheTemplateValueEachLife) {
    struct Case {
        const char* what;
        bool tournament;
        const char* avatar;
        bool userSide;
        float factor;
    };
    const std::vector<Case> cases{
        {"mage avatar", true, "Veveroro", true, 2.0f},
        {"other avatar", true, "Giant", true, 1.0f},
        {"campaign", false, "Veveroro", true, 1.0f},
        {"computer's mage", true, "Veveroro", false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot and avatar are set before the mage is built, so that both the first Init and the
        // repeated one below run under the row's conditions.
        CampaignData::SetSaveSlot(c.tournament ? CampaignData::TOURNAMENT_SAVE_SLOT : 0);
        game::TournamentData::SetAvatar(c.avatar);
        Team& side = c.userSide ? *match->friendlyTeam : *match->enemyTeam;
        Veveroro* mage = Mage(side);
        ASSERT_NE(mage, nullptr);
        const float template_ = mage->originalMaxHealth;
        ASSERT_GT(template_, 0.0f);
        // The expected value is worked out from originalMaxHealth. With a template value of 300
        // the mage must still have 600 after this second Init; doubling the current maximum again
        // would give 1200.
        mage->Init(&side); // a pooled copy's next life: no doubling of the doubled value
        EXPECT_FLOAT_EQ(mage->maxHealth, template_ * c.factor);
        EXPECT_FLOAT_EQ(mage->health, template_ * c.factor);
        EXPECT_EQ(mage->HasVeveroroAvatar(), c.factor == 2.0f);
        mage->RemoveWithoutKilling();
        // Returns to the campaign slot before the next row, whose own slot is chosen at the top of
        // the loop.
        CampaignData::SetSaveSlot(0);
    }
}

TEST_F(VeveroroTest, TheBlastTakesTheFirstThreeEnemiesAheadAndEveryBarricadeInReach) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    // The reach is fixed here so that the placements below do not depend on the template: the four
    // ahead stand at 1, 1.5, 2 and 2.5, and the far one at 6.
    mage->attackRange = 5.0f;
    const engine::Vec3 at = At(*mage);
    Team& enemies = *match->enemyTeam;

    std::vector<Unit*> ahead;
    for (int i = 0; i < 4; ++i) ahead.push_back(Enemy(enemies, at, 1.0f + 0.5f * static_cast<float>(i)));
    Unit* behind = Enemy(enemies, at, -0.5f);
    Unit* far = Enemy(enemies, at, 6.0f);
    // Two along x and 5.5 in depth is about 5.85 in a straight line, so this unit is left out just
    // when the blast measures the full distance and not x alone.
    Unit* deep = Enemy(enemies, at, 2.0f, -5.5f); // near along x, out of reach in depth
    game::Barricade* near1 = BarricadeAt({at.x + 2.0f, mid, 0});
    game::Barricade* near2 = BarricadeAt({at.x + 3.0f, mid, 0});
    game::Barricade* behindBarricade = BarricadeAt({at.x - 1.0f, mid, 0});
    ASSERT_TRUE(behind && far && deep);
    ASSERT_TRUE(near1 && near2 && behindBarricade);

    // The side keeps its list in kind order; the first three of the list are the ones taken.
    std::vector<Unit*> inReach;
    // Filters the side's own list instead of trusting the order of spawning, so that inReach[0] to
    // inReach[2] are the ones a walk through that list meets first.
    for (Unit* u : enemies.units)
        if (u == ahead[0] || u == ahead[1] || u == ahead[2] || u == ahead[3]) inReach.push_back(u);
    ASSERT_EQ(inReach.size(), 4u);

    std::vector<float> before;
    for (Unit* u : enemies.units) before.push_back(u->health);
    // Read from one barricade and used for all three, since they come from the same template and
    // none has been hit yet.
    const float barricadeHealth = near1->health;

    mage->StunOpponents();

    for (size_t i = 0; i < inReach.size(); ++i) {
        SCOPED_TRACE(i);
        // The limit of three holds for units alone. Both barricades ahead are damaged as well,
        // although three units have already been taken.
        const bool taken = i < 3;
        EXPECT_EQ(inReach[i]->IsStunned(), taken);
        EXPECT_EQ(inReach[i]->health < inReach[i]->maxHealth, taken);
    }
    // The untaken units must still be at full health, which shows that they were neither stunned
    // nor hurt.
    for (Unit* u : {behind, far, deep}) {
        EXPECT_FALSE(u->IsStunned());
        EXPECT_FLOAT_EQ(u->health, u->maxHealth);
    }
    EXPECT_LT(near1->health, barricadeHealth);
    EXPECT_LT(near2->health, barricadeHealth);
    EXPECT_FLOAT_EQ(behindBarricade->health, barricadeHealth);
    EXPECT_TRUE(mage->unitsToDamage.empty()) << "the scratch list is empty between blasts";
}

// The blow is the template damage plus 2 per stun level, doubled once under direct control. Level
// 2 gives 14, or 28 when controlled; applying the factor twice would give 56. The computer's mage
// at level 1 deals 12, doubled to 24.
TEST_F(VeveroroTest, BlastDamageReadsTheStunLevelForEitherSideAndTheControlFactorOnce) {
    struct Case {
        const char* what;
        bool userSide;
        int32_t stunLevel;
        bool selected;
        float loss;
    };
    // Template stun damage 10; the direct-control factor 2 counts once.
    const std::vector<Case> cases{
        {"user, level 0", true, 0, false, 10.0f},
        {"user, level 2", true, 2, false, 14.0f},
        {"computer, level 2 (the user's level)", false, 2, false, 14.0f},
        {"user, level 2, directly controlled", true, 2, true, 28.0f},
        {"computer, level 1, its side's selected unit", false, 1, true, 24.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(0, c.stunLevel);
        Team& side = c.userSide ? *match->friendlyTeam : *match->enemyTeam;
        Team& other = *side.enemyTeam;
        Veveroro* mage = Mage(side);
        ASSERT_NE(mage, nullptr);
        // Fixed after building, so the sums in the table do not change when the template is
        // rebalanced.
        mage->stunDamage = 10.0f;
        mage->SetPosition({0.0f, mid, 0});
        mage->directionFacing = c.userSide ? 1.0f : -1.0f;
        if (c.selected) {
            // Control is marked in two places: the user's selected unit is held by the interface,
            // the computer's by its own team. Each must be cleared the same way at the end of the
            // row.
            if (c.userSide) game::UserInterface::instance->SetUnitSelected(mage);
            else side.SetUnitSelected(mage);
        }
        // This amount leaves out the control factor: in the row that ends in a loss of 28 it is
        // still 14, and the doubling comes later in the blow.
        EXPECT_FLOAT_EQ(mage->StunDamageAmount(), 10.0f + 2.0f * static_cast<float>(c.stunLevel));
        // Multiplying by the facing puts the target ahead of either mage, at 1.5 for the user's
        // and -1.5 for the computer's.
        Unit* target = Enemy(other, At(*mage), 1.5f * mage->directionFacing);
        ASSERT_NE(target, nullptr);
        game::Barricade* barricade = BarricadeAt({At(*mage).x + 2.0f * mage->directionFacing, mid, 0});
        if (barricade) barricade->directionFacing = -mage->directionFacing;
        ASSERT_NE(barricade, nullptr);
        const float targetHealth = target->health;
        const float barricadeHealth = barricade->health;
        mage->StunOpponents();
        EXPECT_NEAR(targetHealth - target->health, c.loss, 1e-3f);
        EXPECT_NEAR(barricadeHealth - barricade->health, c.loss, 1e-3f) << "barricades get the same blow";
        if (c.userSide) game::UserInterface::instance->SetUnitSelected(nullptr);
        else side.SetUnitSelected(nullptr);
        // Emptied so that the next row's blast finds just its own barricade.
        match->barricades.clear();
        target->RemoveWithoutKilling();
        mage->RemoveWithoutKilling();
    }
}

// Attack casts the stun and CastSummon the summon, each behind its own cooldown. A cast moves its
// stamp and starts its animation; a refusal must do neither. Rows that stun have `summons` false
// because the summon is not tried in them.
TEST_F(VeveroroTest, CooldownsGateTheCastsAndLeaveEveryTimerAloneWhenRefused) {
    struct Case {
        const char* what;
        float sinceStun, sinceSummon;
        bool selected;
        bool stuns, summons;
    };
    const std::vector<Case> cases{
        {"both long passed", 100.0f, 100.0f, false, true, false},
        {"stun just inside its 6 s", 5.9f, 100.0f, false, false, true},
        {"summon just inside its 5 s", 100.0f, 4.9f, false, true, false},
        {"summon after 4.5 s, selected: 4 s", 5.9f, 4.5f, true, false, true},
        {"summon after 4.5 s, not selected", 5.9f, 4.5f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Veveroro* mage = ReadyMage();
        ASSERT_NE(mage, nullptr);
        if (c.selected) game::UserInterface::instance->SetUnitSelected(mage);
        // Read once so that both stamps count back from the same moment. No frame runs inside a
        // row, so 5.9 s since the stun stays short of 6 s.
        const float now = Now();
        mage->lastStunCast = now - c.sinceStun;
        mage->lastSummonCast = now - c.sinceSummon;
        mage->directionFacing = 1.0f;
        // Kept for an exact comparison: a refused cast must not write the stamp at all, so even a
        // tiny change counts as a cast.
        const float stunBefore = mage->lastStunCast, summonBefore = mage->lastSummonCast;

        mage->Attack();
        EXPECT_EQ(mage->lastStunCast != stunBefore, c.stuns);
        EXPECT_EQ(Track0(*mage) == mage->stunAnimation, c.stuns);
        // After a successful stun its animation holds track 0, so the summon is tried just in the
        // rows where the stun was refused.
        if (!c.stuns) {
            mage->CastSummon();
            EXPECT_EQ(mage->lastSummonCast != summonBefore, c.summons);
            EXPECT_EQ(Track0(*mage) == mage->summonAnimation, c.summons);
        }
        // Selecting the mage shortens the summon cooldown from 5 s to 4 s, which is why 4.5 s is
        // enough in one row and too short in the next.
        EXPECT_FLOAT_EQ(mage->SummonCooldownSeconds(), c.selected ? 4.0f : 5.0f);
        game::UserInterface::instance->SetUnitSelected(nullptr);
        mage->RemoveWithoutKilling();
    }
}

// The share is the time since the cast divided by the cooldown, held between 0 and 1. Three of 6 s
// and 2.5 of 5 s both give 0.5; once the mage is selected, 2.5 of 4 s gives 0.625.
TEST_F(VeveroroTest, CooldownSharesRunFromTheLastCastToOne) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    const float now = Now();
    mage->lastStunCast = now - 3.0f;
    mage->lastSummonCast = now - 2.5f;
    EXPECT_NEAR(mage->StunCooldown(), 0.5f, 1e-4f);
    EXPECT_NEAR(mage->SummonCooldown(), 0.5f, 1e-4f);
    game::UserInterface::instance->SetUnitSelected(mage);
    EXPECT_NEAR(mage->SummonCooldown(), 2.5f / 4.0f, 1e-4f);
    mage->lastStunCast = now - 60.0f;
    // A stamp one second in the future would give a negative share, which must come out as 0, just
    // as 60 s of a 6 s cooldown must stop at 1.
    mage->lastSummonCast = now + 1.0f;
    EXPECT_FLOAT_EQ(mage->StunCooldown(), 1.0f);
    EXPECT_FLOAT_EQ(mage->SummonCooldown(), 0.0f);
}

TEST_F(VeveroroTest, ARefusedAttackDoesNotTurnTheMage) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    Unit* behind = Enemy(*match->enemyTeam, At(*mage), -2.0f);
    ASSERT_NE(behind, nullptr);
    // The target is set by hand because no frame runs here in which the mage's own behaviour could
    // choose one.
    mage->ai->target = behind;
    // One second into the six-second cooldown, so the attack is refused and the mage must keep
    // facing right, although its target stands behind it.
    mage->lastStunCast = Now() - 1.0f;
    mage->Attack();
    EXPECT_FLOAT_EQ(mage->directionFacing, 1.0f);
    mage->lastStunCast = Now() - 10.0f;
    mage->Attack();
    EXPECT_FLOAT_EQ(mage->directionFacing, -1.0f) << "a cast turns it toward its target";
}

TEST_F(VeveroroTest, SummonsBringMinionsAStepAheadTwoWithTheAvatarAndStopAtTheCap) {
    struct Case {
        const char* what;
        bool avatar;
        size_t perSummon;
    };
    const std::vector<Case> cases{{"campaign", false, 1}, {"mage avatar in a tournament", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(0, 0);
        if (c.avatar) {
            CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
            game::TournamentData::SetAvatar("Veveroro");
        }
        Team& side = *match->friendlyTeam;
        Veveroro* mage = ReadyMage();
        ASSERT_NE(mage, nullptr);
        // Level 0 gives a cap of 2 in both rows, so the avatar's mage fills it with one summon and
        // the campaign mage needs two.
        ASSERT_EQ(mage->maxMinions, 2);
        const int32_t population = side.GetPopulation();

        mage->CastSummon();
        ASSERT_EQ(Track0(*mage), mage->summonAnimation);
        // CastSummon just starts the animation; the minions appear on Hit. No frame runs here to
        // play the animation, so the test calls Hit itself.
        mage->Hit();
        ASSERT_EQ(mage->minions.size(), c.perSummon);
        // Each minion adds one to the side's population, so the avatar's summon raises it by two.
        EXPECT_EQ(side.GetPopulation(), population + static_cast<int32_t>(c.perSummon));
        for (const auto& handle : mage->minions) {
            Unit* minion = handle.Get();
            ASSERT_NE(minion, nullptr);
            EXPECT_EQ(minion->type, UnitType::MINION);
            EXPECT_NE(dynamic_cast<game::Minion*>(minion), nullptr);
            EXPECT_NEAR(At(*minion).x, At(*mage).x + 1.0f, 1e-3f) << "one step forward for its side";
        }

        // Clears the summon animation and moves the stamp back, so that the cap is the one thing
        // left that can refuse the next summon.
        mage->PlayAnimation("", false, 1.0f, 0, false);
        mage->lastSummonCast = Now() - 100.0f;
        if (c.avatar) {
            EXPECT_FALSE(mage->CanSummon()) << "two minions fill a cap of two";
        } else {
            mage->CastSummon();
            mage->Hit();
            EXPECT_EQ(mage->minions.size(), 2u);
            mage->PlayAnimation("", false, 1.0f, 0, false);
            EXPECT_FALSE(mage->CanSummon());
        }
        // Taken after the last successful cast, so an equal stamp afterwards shows that the
        // refusal changed nothing.
        const float before = mage->lastSummonCast;
        mage->CastSummon();
        EXPECT_EQ(mage->lastSummonCast, before) << "refused at the cap";

        // A dead minion leaves the count at once and the list on the mage's next frame.
        Unit* first = mage->minions.front().Get();
        first->Damage(10000.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
        EXPECT_TRUE(mage->CanSummon());
        // The dead minion is already left out of the count that CanSummon uses; its entry goes
        // when the mage next updates, which leaves one of the two.
        RunFrames(1);
        EXPECT_EQ(mage->minions.size(), 1u);

        for (const auto& handle : mage->minions)
            if (Unit* minion = handle.Get()) minion->RemoveWithoutKilling();
        mage->RemoveWithoutKilling();
        // The avatar row changes the saved slot and the avatar, so both are put back at the end of
        // each row.
        game::TournamentData::avatar.clear();
        CampaignData::SetSaveSlot(0);
    }
}

// A mage may be initialised again while minions from its earlier life are still fighting. They
// must not fill the new life's cap, and they must not die because of it either.
TEST_F(VeveroroTest, ANewLifeCountsOnlyItsOwnMinions) {
    Team& side = *match->friendlyTeam;
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    // Called directly, which skips the cooldown, the animation and the Hit that normally lead to
    // it.
    mage->SpawnMinion();
    mage->SpawnMinion();
    ASSERT_EQ(mage->minions.size(), 2u);
    // Taken before Init empties the list, since after that the mage offers no way back to this
    // minion.
    Unit* kept = mage->minions.front().Get();
    ASSERT_NE(kept, nullptr);

    // The same copy spawned again starts with none, though the old minions live on.
    mage->Init(&side);
    EXPECT_TRUE(mage->minions.empty());
    EXPECT_FALSE(kept->IsDead());
    EXPECT_TRUE(mage->CanSummon());

    // A minion copy that another summoner claimed no longer counts for this one.
    mage->SpawnMinion();
    ASSERT_EQ(mage->LiveMinionCount(), 1);
    auto* minion = dynamic_cast<game::Minion*>(mage->minions.front().Get());
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(minion->summoner.Get(), mage);
    // Initialising the minion again clears its summoner. The mage's list still holds the entry,
    // but the live count checks whom the minion belongs to and drops to 0; UpdateMinions then
    // removes the entry itself.
    minion->Init(&side);
    EXPECT_EQ(minion->summoner.Get(), nullptr);
    EXPECT_EQ(mage->LiveMinionCount(), 0);
    mage->UpdateMinions();
    EXPECT_TRUE(mage->minions.empty());
}

// Hit looks at track 0 to decide what to do: the stun animation sets off the blast, while an empty
// track or an ordinary attack animation leads to neither a blast nor a minion.
TEST_F(VeveroroTest, HitDoesWhatTheAnimationOnTrackZeroIs) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    Unit* enemy = Enemy(*match->enemyTeam, At(*mage), 1.5f);
    ASSERT_NE(enemy, nullptr);
    // Counts the user's side alone, so a minion spawned by mistake would show as one more.
    const size_t units = match->friendlyTeam->units.size();

    mage->Hit(); // nothing plays
    mage->PlayAnimation(mage->attackAnimations.front(), false, 1.0f, 0, false);
    mage->Hit();
    EXPECT_FALSE(enemy->IsStunned());
    EXPECT_EQ(match->friendlyTeam->units.size(), units);

    mage->PlayAnimation(mage->stunAnimation, false, 1.0f, 0, false);
    mage->Hit();
    EXPECT_TRUE(enemy->IsStunned());
    EXPECT_EQ(match->friendlyTeam->units.size(), units);
}

// A unit draws the mage's attention within the attack range but is attacked just within 0.8 of it:
// at range 5, both 3.9 and 4.1 are noticed, but 4.1 is past the limit of 4. Another column in the
// formation uses the second-line range, 0.8 x 3 = 2.4.
TEST_F(VeveroroTest, TheBehaviourTestsReachAlongXOnly) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    mage->attackRange = 5.0f;
    mage->attackRangeSecondLine = 3.0f;
    // The cast to a reference throws if the mage has some other behaviour, so a wrong type fails
    // the test at once.
    auto& ai = dynamic_cast<game::VeveroroAi&>(*mage->ai);
    struct Case {
        float dx, dy;
        int32_t column;
        bool agro, attack;
    };
    const std::vector<Case> cases{
        {3.9f, 0.0f, 0, true, true},    // 3.9 < 0.8 x 5
        {4.1f, 0.0f, 0, true, false},
        {-3.9f, 0.0f, 0, true, true},   // either way
        {3.9f, -2.0f, 0, true, true},   // depth plays no part
        {2.3f, 0.0f, 1, true, true},    // second line: 0.8 x 3
        {2.5f, 0.0f, 1, true, false},
        {5.1f, 0.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " column " + std::to_string(c.column));
        Unit* enemy = Enemy(*match->enemyTeam, At(*mage), c.dx, c.dy);
        ASSERT_NE(enemy, nullptr);
        ai.colInFormation = c.column;
        EXPECT_EQ(ai.InAgroRange(enemy, mage), c.agro);
        EXPECT_EQ(ai.CanAttack(enemy, mage), c.attack);
        // Removed before the next row, so that one enemy at a time stands on the field.
        enemy->RemoveWithoutKilling();
    }
    // A missing target must give a plain no from both tests, since a mage can be without one.
    EXPECT_FALSE(ai.CanAttack(nullptr, mage));
    EXPECT_FALSE(ai.InAgroRange(nullptr, mage));
}

// The time since the last run command picks the drag: running at 0 s, stopping at 0.5 s, at rest
// by 2 s. Selection takes a fifth off the running drag, 10 to 8, but a stunned mage keeps the full
// 10 even when selected.
TEST_F(VeveroroTest, DragFollowsTheStateAndIsLighterForTheSelectedMage) {
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    // Three different values, so the result shows which state was chosen.
    mage->runningDrag = 10.0f;
    mage->stoppingDrag = 25.0f;
    mage->staticDrag = 7.0f;
    engine::Rigidbody2D* body = mage->rigidbody2d.Get();
    ASSERT_NE(body, nullptr);
    struct Case {
        const char* what;
        float sinceRun;
        bool selected, stunned;
        float drag;
    };
    const std::vector<Case> cases{
        {"running", 0.0f, false, false, 10.0f},
        {"running, selected", 0.0f, true, false, 8.0f},
        {"stopping", 0.5f, false, false, 25.0f},
        {"at rest", 2.0f, false, false, 7.0f},
        {"stunned", 0.0f, true, true, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::UserInterface::instance->SetUnitSelected(c.selected ? mage : nullptr);
        mage->lastRunCommand = Now() - c.sinceRun;
        // Zero lies in the past, so it means not stunned; five seconds ahead keeps the stun on for
        // the whole check.
        mage->timeStunnedTill = c.stunned ? Now() + 5.0f : 0.0f;
        mage->UpdateDrag();
        EXPECT_FLOAT_EQ(body->LinearDrag(), c.drag);
    }
}

// Here the mage acts by itself while frames run: no test code calls Attack, CastSummon or Hit, so
// its behaviour, the animations and the effects of each Hit must work together.
TEST_F(VeveroroTest, AMageInTheFieldBlastsAnEnemyInReachAndSummonsOnItsOwn) {
    Team& side = *match->friendlyTeam;
    side.stance = Team::Stance::ATTACK;
    Veveroro* mage = ReadyMage();
    ASSERT_NE(mage, nullptr);
    mage->SetPosition({-4.0f, mid, 0});
    Unit* enemy = match->enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(enemy, nullptr);
    enemy->SetPosition({-1.5f, mid, 0});
    // The swordsman stays where it was put, 2.5 ahead of the mage, so any movement measured later
    // comes from the blast.
    enemy->ai = std::make_unique<matchtest::StandStill>(enemy);
    // ReadyMage left both casts available. Stamping the summon as just cast holds it back for its
    // cooldown, which lets the stun go first.
    mage->lastSummonCast = Now(); // the blast comes first
    // Waits up to 180 frames, three seconds of play, and stops as soon as the stun lands.
    ASSERT_TRUE(RunUntil([&] { return enemy->IsStunned(); }, 60 * 3)) << "the blast met the swordsman";
    EXPECT_LT(enemy->health, enemy->maxHealth);
    EXPECT_TRUE(enemy->IsFalling()) << "knocked off its feet";
    RunGameSeconds(1.5);
    // Measured from the swordsman's starting x. The mage stands to its left, so a positive value
    // means pushed away.
    const float pushed = At(*enemy).x - (-1.5f);
    EXPECT_GT(pushed, 0.3f) << "knocked back, away from the mage";
    EXPECT_LT(pushed, 4.0f) << "but not across the field";
    // Eight seconds is more than the full summon cooldown, part of which has already passed during
    // the waits above.
    EXPECT_TRUE(RunUntil([&] { return !mage->minions.empty(); }, 60 * 8)) << "it summoned once its cooldown passed";
}

// Effects may be missing from the cache: the blast and the summon go on without them.
class VeveroroWithoutEffectsTest : public matchtest::MatchFixture {};

TEST_F(VeveroroWithoutEffectsTest, TheBlastAndTheSummonWorkWithoutTheirEffects) {
    // The three effect files are replaced with text that does not parse. This has to come before
    // StartMatch, so that the match never has working copies of them.
    for (const char* effect : {"VeveroroStun", "ExplosionGroundScorch", "SpawnMinion"})
        Content(std::string("Effects/") + effect + ".json", "{ broken");
    game::Game& match = StartMatch("Skirmish");
    match.difficultyModifers = {};
    // The cast of a null unit is also null, so the assertion below covers both a failed build and
    // a wrong class.
    Veveroro* mage = dynamic_cast<Veveroro*>(match.friendlyTeam->BuildUnit(UnitType::VEVERORO, false));
    ASSERT_NE(mage, nullptr);
    const float mid = (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f;
    mage->SetPosition({0.0f, mid, 0});
    mage->directionFacing = 1.0f;
    Unit* enemy = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(enemy, nullptr);
    enemy->SetPosition({1.5f, mid, 0});
    enemy->directionFacing = -1.0f;
    mage->StunOpponents();
    EXPECT_TRUE(enemy->IsStunned());
    EXPECT_LT(enemy->health, enemy->maxHealth);
    // Called directly, as no animation plays here. The minion must join the list even though the
    // effect that goes with it cannot be loaded.
    mage->SpawnMinion();
    EXPECT_EQ(mage->minions.size(), 1u);
}

} // namespace
