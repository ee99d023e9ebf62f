// The power base: its share of time still to run, its registration for its side
// from Init until the first frame at which its time is up (removed by identity, so a
// newer cast keeps its entry), and which items the user may cast.
#include "core/Spell.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/TeamFixture.h"
#include "engine/object/GameObject.h"

namespace teamtest {
namespace {

using Item = game::ShopData::Item;
using game::Spell;

// Casts powers onto fresh objects and watches, through the side's GetSpell and IsSpellActive, when
// an entry appears, moves or goes. Cast binds a Spell to a side or to none, and the tests then run
// frames or destroy the object to see which entry survives. MayCast is static and gets just an
// item, so its tests depend on AttachTeams and on the user's unit list.
class SpellTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        MakeTeams();
    }
    // The item and cooldown are set before Init, because Init registers the power under its item
    // at once; set later, the entry would sit under the wrong key.
    Spell* Cast(Item item, float cooldown, Team* side) {
        Spell* spell = engine::GameObject::Create("Power")->AddComponent<Spell>();
        spell->item = item;
        spell->cooldown = cooldown;
        spell->Init(side);
        return spell;
    }
};

TEST_F(SpellTest, ThePowerLastsItsCooldownAndLeavesAtTheFirstFrameAtZero) {
    Spell* spell = Cast(Item::RIVOREZURA_RAGE, 1.0f, user.get());
    EXPECT_EQ(user->GetSpell(Item::RIVOREZURA_RAGE), spell); // in effect from Init
    EXPECT_TRUE(user->IsSpellActive(Item::RIVOREZURA_RAGE));

    // The ratio counts from this frame and not from Init, so the clock is read right after it.
    engine->Frame(); // start step: the cast time
    const float castTime = static_cast<float>(engine::Time::time());
    EXPECT_FLOAT_EQ(spell->castTime, castTime);
    EXPECT_FLOAT_EQ(spell->GetCooldownRatioRemaining(), 1.0f);

    RunGameSeconds(0.5);
    // With a cooldown of 1 s the ratio is simply 1 minus the elapsed seconds. The second check has
    // a wider margin because the frames need not stop exactly at 0.5 s.
    EXPECT_NEAR(spell->GetCooldownRatioRemaining(),
                1.0f - (static_cast<float>(engine::Time::time()) - castTime), 1e-4);
    EXPECT_NEAR(spell->GetCooldownRatioRemaining(), 0.5f, 0.02f);

    // The frame that ends the power also destroys it, so the loop asks the handle before it
    // touches the raw pointer. The cap of 1000 frames turns a power that stays forever into a
    // failure and not a hang.
    engine::Handle<Spell> handle(spell);
    int frames = 0;
    while (handle && spell->GetCooldownRatioRemaining() > 0.0f && frames < 1000) {
        EXPECT_TRUE(user->IsSpellActive(Item::RIVOREZURA_RAGE));
        engine->Frame();
        ++frames;
    }
    // The frame that reached 0 destroyed the power and its registration with it.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(user->IsSpellActive(Item::RIVOREZURA_RAGE));
    EXPECT_EQ(user->GetSpell(Item::RIVOREZURA_RAGE), nullptr);
    EXPECT_GE(static_cast<float>(engine::Time::time()) - castTime, 1.0f);
}

TEST_F(SpellTest, TheRatioStaysWithinZeroAndOne) {
    Spell* spell = Cast(Item::VEVOZAVA_RAIN, 2.0f, user.get());
    // No frame runs in this test, as the first one would write castTime itself. Here a plain 1 -
    // elapsed / cooldown gives 1 + 5 / 2 = 3.5, which must be cut to 1.
    spell->castTime = static_cast<float>(engine::Time::time()) + 5.0f; // not started yet
    EXPECT_FLOAT_EQ(spell->GetCooldownRatioRemaining(), 1.0f);
    // Ten seconds into a cooldown of 2 the plain formula gives 1 - 5 = -4, cut to 0.
    spell->castTime = static_cast<float>(engine::Time::time()) - 10.0f;
    EXPECT_FLOAT_EQ(spell->GetCooldownRatioRemaining(), 0.0f);
    // Elapsed time and cooldown are both 0 here, and 0 / 0 would be NaN; the answer must be a
    // plain 0.
    spell->cooldown = 0.0f;
    spell->castTime = static_cast<float>(engine::Time::time());
    EXPECT_FLOAT_EQ(spell->GetCooldownRatioRemaining(), 0.0f);
}

TEST_F(SpellTest, AnOlderPowerLeavingKeepsTheNewerCastsEntry) {
    Spell* older = Cast(Item::MINER_GOLD_RUSH, 10.0f, user.get());
    Spell* newer = Cast(Item::MINER_GOLD_RUSH, 10.0f, user.get());
    Spell* other = Cast(Item::MINER_GOLD_RUSH, 10.0f, enemy.get());
    EXPECT_EQ(user->GetSpell(Item::MINER_GOLD_RUSH), newer);

    // The entry already holds the newer cast, so a removal by item alone would empty it here.
    engine::GameObject::Destroy(&older->Owner());
    engine->Frame();
    EXPECT_EQ(user->GetSpell(Item::MINER_GOLD_RUSH), newer);
    EXPECT_EQ(enemy->GetSpell(Item::MINER_GOLD_RUSH), other);

    engine::GameObject::Destroy(&newer->Owner());
    engine->Frame();
    EXPECT_FALSE(user->IsSpellActive(Item::MINER_GOLD_RUSH));
    EXPECT_EQ(enemy->GetSpell(Item::MINER_GOLD_RUSH), other);
}

TEST_F(SpellTest, BindingToAnotherSideMovesTheRegistration) {
    Spell* spell = Cast(Item::STATUE_TURRET, 10.0f, user.get());
    // There is no unbinding in between: Init itself has to drop the old side's entry.
    spell->Init(enemy.get());
    EXPECT_FALSE(user->IsSpellActive(Item::STATUE_TURRET));
    EXPECT_EQ(enemy->GetSpell(Item::STATUE_TURRET), spell);
    spell->Init(enemy.get()); // again for the same side: still registered
    EXPECT_EQ(enemy->GetSpell(Item::STATUE_TURRET), spell);
}

TEST_F(SpellTest, APowerOutlivingItsSideLeavesQuietly) {
    Spell* kept = Cast(Item::SPAWN_DIZIV, 10.0f, enemy.get());
    Spell* replaced = Cast(Item::SPAWN_DIZIV, 10.0f, enemy.get());
    Cast(Item::SPAWN_DIZIV, 10.0f, enemy.get());
    (void)kept;
    // Powers still bound to this side live on, so their leaving must not reach into the freed
    // side. The user's link to it is cleared for the same reason.
    enemy.reset(); // the match scene closing frees the sides first
    user->SetEnemy(nullptr);
    engine::GameObject::Destroy(&replaced->Owner());
    engine->Frame();
    SUCCEED();
}

TEST_F(SpellTest, AnUnboundPowerRegistersNothing) {
    // A null side is a valid argument: the power stays unbound and can still answer AiShouldCast
    // for a side passed in.
    Spell* spell = Cast(Item::VEVOZAVA_RAIN, 1.0f, nullptr);
    EXPECT_EQ(spell->team, nullptr);
    EXPECT_TRUE(spell->AiShouldCast(user.get()));
    engine::GameObject::Destroy(&spell->Owner());
    engine->Frame();
}

TEST_F(SpellTest, TheUserMayCastAUnitPowerOnlyWithALivingUnitOfExactlyItsKind) {
    struct Case {
        const char* name;
        std::vector<UnitType> army;
        bool deadFirst;
        bool goldRush, rage, madness;
    };
    const std::vector<Case> cases = {
        {"no army", {}, false, false, false, false},
        {"a miner", {UnitType::MINER}, false, true, false, false},
        {"a dead miner", {UnitType::MINER}, true, false, false, false},
        {"generals are not swordsmen",
         {UnitType::RIVOREZURA_GENERAL, UnitType::RIVOREZURA_ENDLESS_DEADS},
         false, false, false, false},
        {"a swordsman", {UnitType::RIVOREZURA}, false, false, true, false},
        {"golden and elite spearmen are not spearmen",
         {UnitType::VUVIVAZU_GOLD, UnitType::VUVIVAZU_ELITE},
         false, false, false, false},
        {"a spearman", {UnitType::VUVIVAZU}, false, false, false, true},
    };
    // MayCast takes no side, so the user's must be attached first for it to see the army.
    AttachTeams();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->units.clear();
        for (UnitType type : c.army) user->units.push_back(Loose(*user, type, 0));
        // front() needs a non-empty army, so deadFirst may be set just for cases that list a unit.
        if (c.deadFirst) user->units.front()->health = 0;
        EXPECT_EQ(Spell::MayCast(Item::MINER_GOLD_RUSH), c.goldRush);
        EXPECT_EQ(Spell::MayCast(Item::RIVOREZURA_RAGE), c.rage);
        EXPECT_EQ(Spell::MayCast(Item::VUVIVAZU_MADNESS), c.madness);
        for (Item item : {Item::VEVOZAVA_RAIN, Item::SPAWN_DIZIV, Item::THE_ANCIENT_GIANT})
            EXPECT_TRUE(Spell::MayCast(item));
    }
    // The computer's army does not count.
    user->units.clear();
    enemy->units.push_back(Loose(*enemy, UnitType::MINER, 50));
    EXPECT_FALSE(Spell::MayCast(Item::MINER_GOLD_RUSH));
}

// AttachTeams is left out on purpose: with no army to look at, a unit power is refused while the
// rain needs none.
TEST_F(SpellTest, WithoutAMatchOnlyTheUnitPowersAreRefused) {
    EXPECT_FALSE(Spell::MayCast(Item::MINER_GOLD_RUSH));
    EXPECT_TRUE(Spell::MayCast(Item::VEVOZAVA_RAIN));
}

} // namespace
} // namespace teamtest
