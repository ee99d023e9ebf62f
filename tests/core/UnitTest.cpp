// The unit base over the game's own unit templates: prices, the pooled life cycle
// (spawn, death, return to the pool), slots and the garrison test.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/EventSystem.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "support/MatchFixture.h"

namespace {

using game::Unit;
using game::UnitType;

class UnitTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        game::AssetCache::Init(false);
    }

    // The avatar and the avatar list are static tournament data. They are put back even if a test
    // stops early, so a discount cannot leak into another test.
    void TearDown() override {
        game::TournamentData::avatar = savedAvatar;
        game::TournamentData::data.avatars = savedAvatars;
        MatchFixture::TearDown();
    }

    /// A spawned copy of the kind, set up with no side.
    Unit* Spawn(UnitType type, game::Team* side = nullptr) {
        // Gives nullptr when the kind has no template or its object no Unit. With no side given,
        // Init gets nullptr and the unit is set up without an owner.
        engine::GameObject* object = Unit::CreateUnit(type);
        Unit* unit = object ? object->GetComponent<Unit>() : nullptr;
        if (unit) unit->Init(side);
        return unit;
    }

    static int HealthBars(const Unit& unit) {
        // The flag includes inactive children. A fresh unit's bar is hidden, so it would otherwise
        // be missed and the count would be wrong.
        return static_cast<int>(unit.Owner().GetComponentsInChildren<game::HealthBar>(true).size());
    }

    // Returns an empty string when there is no animation, no state or nothing on track 0, so a
    // comparison fails with readable output instead of a crash.
    static std::string Track0(const Unit& unit) {
        engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get();
        const engine::TrackEntry* entry = animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() : std::string();
    }

    // These initializers run when the fixture is constructed, before SetUp and the test body, so
    // they hold the values from before any change.
    std::string savedAvatar = game::TournamentData::avatar;
    std::vector<game::TournamentData::AvatarData> savedAvatars = game::TournamentData::data.avatars;
};

TEST_F(UnitTest, CostRoundsHalvesToEvenAndAppliesDiscountsOnlyToTheUsersSide) {
    struct Case {
        int32_t cost;
        UnitType type;
        bool costPerk;
        bool giantAvatarInTournament;
        bool ownedByUser;
        int32_t expected;
    };
    // The halves show the rounding to the even neighbour: 112.5 falls to 112 and 1012.5 to 1012,
    // while 67.5 rises to 68 and 121.5 to 122. Always rounding up or always down would fail some
    // of these rows.
    const Case cases[] = {
        {125, UnitType::RIVOREZURA, true, false, true, 112},  // 112.5
        {100, UnitType::GIANT, true, true, true, 68},         // 67.5
        {1500, UnitType::GIANT, true, true, true, 1012},      // 1012.5
        {135, UnitType::RIVOREZURA, true, false, true, 122},  // 121.5
        {150, UnitType::MINER, false, false, true, 150},
        {100, UnitType::GIANT, false, true, true, 75},
        {100, UnitType::RIVOREZURA, false, true, true, 100},  // the avatar favours giants only
        {125, UnitType::RIVOREZURA, true, false, false, 125},
        {100, UnitType::GIANT, true, true, false, 100},
    };
    // The avatar is selected by name, so an entry called "Giant" is added to the list for that
    // name to refer to.
    game::TournamentData::data.avatars.push_back({});
    game::TournamentData::data.avatars.back().name = "Giant";

    engine::GameObject* object = engine::GameObject::Create("Priced");
    Unit* unit = object->AddComponent<Unit>();
    game::Skin perk;
    perk.hasBuildCostDecrease = true;
    game::Skin plain;
    for (const Case& c : cases) {
        unit->cost = c.cost;
        unit->type = unit->prefabType = c.type;
        unit->currentSkin = c.costPerk ? &perk : &plain;
        // The avatar counts only in the tournament save slot, so slot and avatar are switched
        // together. TearDown does not restore the slot, which is why it is set back to 0 after the
        // loop.
        game::CampaignData::saveSlotIndex = c.giantAvatarInTournament ? game::CampaignData::TOURNAMENT_SAVE_SLOT : 0;
        game::TournamentData::avatar = c.giantAvatarInTournament ? "Giant" : "";
        EXPECT_EQ(unit->GetCost(c.ownedByUser), c.expected) << "cost " << c.cost << ", owned " << c.ownedByUser;
    }
    game::CampaignData::saveSlotIndex = 0;
}

TEST(UnitTables, TheFormationOrderLeavesOutTheElitesAndTheBarricade) {
    const std::vector<UnitType>& order = Unit::formationOrder();
    // The size pins the table, so a kind added to the formation order has to be counted here as
    // well.
    EXPECT_EQ(order.size(), 24u);
    for (UnitType absent : {UnitType::VUVIVAZU_ELITE, UnitType::ARCHER_ELITE, UnitType::BARRICADE})
        EXPECT_EQ(std::count(order.begin(), order.end(), absent), 0) << engine::EnumName(absent);
    EXPECT_EQ(order.front(), UnitType::RIVOREZURA_GENERAL);
    EXPECT_EQ(Unit::buyOrder().front(), UnitType::GIANT);
    EXPECT_EQ(Unit::buyOrder().back(), UnitType::MINER);
}

TEST_F(UnitTest, EveryKindOfTheMatchIsInTheCacheWithItsTemplateValues) {
    const UnitType kinds[] = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                              UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};
    for (UnitType kind : kinds) {
        // Reads the cached template itself and not a spawned copy, so these are the values every
        // new unit of the kind starts from.
        const Unit* data = Unit::GetUnitData(kind);
        ASSERT_NE(data, nullptr) << engine::EnumName(kind);
        EXPECT_EQ(data->type, kind);
        EXPECT_GT(data->cost, 0);
        EXPECT_GT(data->buildTime, 0);
        EXPECT_GT(data->maxHealth, 0.0f);
    }
    EXPECT_EQ(Unit::GetUnitData(UnitType::GIANT)->population, 4);
    EXPECT_EQ(Unit::GetUnitData(UnitType::MINER)->formationGroup, game::Formation::Group::MINERS);
    // 999 lies outside the declared kinds. The lookup has to answer with nullptr, since callers
    // test for that.
    EXPECT_EQ(Unit::GetUnitData(static_cast<UnitType>(999)), nullptr) << "a kind without a template";
}

// Init with no side must still leave a complete unit: full health, a behaviour that points back to
// it, and the attachments named by the template.
TEST_F(UnitTest, ASpawnedUnitHasFullHealthABehaviourAndAHiddenBar) {
    Unit* unit = Spawn(UnitType::RIVOREZURA);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->hasInited);
    EXPECT_TRUE(unit->Enabled());
    EXPECT_EQ(unit->health, unit->maxHealth);
    ASSERT_NE(unit->ai, nullptr);
    EXPECT_EQ(unit->ai->unit, unit);
    ASSERT_TRUE(unit->healthBar);
    // The bar exists from the start but stays inactive while the unit is unhurt.
    EXPECT_FALSE(unit->healthBar->Owner().ActiveSelf());
    EXPECT_EQ(&unit->GetCurrentSkin(), &game::SkinData::None()); // not the user's side
    ASSERT_NE(unit->GetSkeleton(), nullptr);
    EXPECT_EQ(unit->GetSkeleton()->FindSlot(Unit::SLOT_WEAPON)->AttachmentName(), unit->slot_weapon);
}

// Each value spoiled here is one that would harm the next life if Init or the pool left it alone.
TEST_F(UnitTest, AReusedCopyStartsAfreshWithoutASecondBar) {
    Unit* unit = Spawn(UnitType::RIVOREZURA);
    ASSERT_NE(unit, nullptr);
    engine::GameObject* copy = &unit->Owner();
    unit->health = 12.0f;
    unit->poisonPerPeriod = 7;
    // The stun is set to last 100 s, far beyond the time the corpse lies, so it would still hold
    // in the second life unless it is cleared.
    unit->timeStunnedTill = static_cast<float>(engine::Time::time()) + 100.0f;
    unit->ai->hasMadeItToFormationAfterSpawn = true;
    unit->ai->SetWaypoint({3, -3});
    unit->Kill(false, 1, false);
    // Just past the 25 s a corpse stays, so that the copy is back in the pool before the next
    // spawn.
    RunGameSeconds(25.5);
    ASSERT_FALSE(copy->ActiveSelf());

    Unit* again = Spawn(UnitType::RIVOREZURA);
    ASSERT_EQ(again, unit) << "the pool hands out its free copy";
    EXPECT_EQ(HealthBars(*unit), 1);
    EXPECT_EQ(unit->health, unit->maxHealth);
    EXPECT_EQ(unit->poisonPerPeriod, 0);
    EXPECT_FALSE(unit->IsStunned()) << "a stun of the last life";
    EXPECT_TRUE(unit->Enabled());
    EXPECT_TRUE(unit->collider2d->Enabled());
    ASSERT_NE(unit->ai, nullptr);
    EXPECT_FALSE(unit->ai->hasMadeItToFormationAfterSpawn);
    // The waypoint given in the first life was never reached. Left pending, it would send the
    // reborn unit off to the old place.
    EXPECT_TRUE(unit->ai->reachedWaypoint);
}

// The times add up along the test: the settling period plus 0.1 s, then on to 24.5 s, then one
// second more, so the copy is seen just before and just after the 25 s mark.
TEST_F(UnitTest, AKilledUnitLiesDeadForTwentyFiveSecondsThenFreesItsCopy) {
    Unit* unit = Spawn(UnitType::MINER);
    ASSERT_NE(unit, nullptr);
    engine::GameObject* copy = &unit->Owner();
    unit->Kill(false, 1, false);
    EXPECT_FALSE(unit->Enabled());
    EXPECT_EQ(unit->health, 0.0f);
    EXPECT_TRUE(unit->IsDead());
    EXPECT_FALSE(unit->collider2d->Enabled());
    ASSERT_TRUE(unit->hitbox) << "the humanoid base has a hit box";
    EXPECT_FALSE(unit->hitbox->Enabled()) << "nothing strikes a corpse";
    EXPECT_EQ(Track0(*unit), "Death");

    RunGameSeconds(Unit::CORPSE_SETTLE_SECONDS + 0.1);
    ASSERT_TRUE(unit->rigidbody2d);
    // Resting is a state that the next life has to undo; the last check of the test makes sure the
    // reused body can move again.
    EXPECT_TRUE(unit->rigidbody2d->IsResting()) << "a corpse that has slid to a stop rests";
    RunGameSeconds(24.5 - Unit::CORPSE_SETTLE_SECONDS - 0.1);
    EXPECT_TRUE(copy->ActiveSelf()) << "the corpse stays on the field";
    RunGameSeconds(1.0);
    EXPECT_FALSE(copy->ActiveSelf());
    // The pointer is the same, so the corpse was returned to the pool and not destroyed.
    EXPECT_EQ(Spawn(UnitType::MINER), unit) << "the freed copy is the one taken again";
    EXPECT_TRUE(unit->hitbox->Enabled()) << "a new life can be struck again";
    EXPECT_FALSE(unit->rigidbody2d->IsResting()) << "and moves again";
}

TEST_F(UnitTest, AHeadShotFallsAwayFromTheBlow) {
    struct Case {
        int32_t dir;
        bool facingLeft;
        const char* expected;
    };
    // A blow travelling against the unit's facing strikes its front.
    const Case cases[] = {
        {-1, false, "Death-Headshot"},
        {1, false, "Death-Headshot-Forward"},
        {1, true, "Death-Headshot"},
        {-1, true, "Death-Headshot-Forward"},
    };
    for (const Case& c : cases) {
        // Every row takes a new copy, because the one before is still lying on the field and is
        // not free yet.
        Unit* unit = Spawn(UnitType::RIVOREZURA);
        ASSERT_NE(unit, nullptr);
        unit->GetSkeleton()->flipX = c.facingLeft;
        unit->Kill(true, c.dir, false);
        EXPECT_EQ(Track0(*unit), c.expected) << "dir " << c.dir << ", facing left " << c.facingLeft;
    }
}

// Removal without a kill plays no death animation, so nothing replaces the swing or the guard
// before the copy is reused. The next Init has to clear them itself.
TEST_F(UnitTest, ACopyFreedMidSwingIsRebornStandingWithItsGuardDown) {
    Unit* unit = Spawn(UnitType::RIVOREZURA);
    ASSERT_NE(unit, nullptr);
    RunFrames(2);
    unit->Attack();
    unit->Block();
    RunFrames(1);
    // Makes sure there is something to carry over. Without it the checks below would also pass for
    // a unit that had never begun to attack or block.
    ASSERT_TRUE(unit->IsAttacking(false) || unit->IsInBlockAnimation()) << "a swing or a guard to carry over";
    unit->RemoveWithoutKilling();

    Unit* again = Spawn(UnitType::RIVOREZURA);
    ASSERT_EQ(again, unit);
    EXPECT_FALSE(unit->IsAttacking(false));
    EXPECT_FALSE(unit->IsInBlockAnimation());
}

// Unlike a kill, this leaves no corpse: in the same call the copy goes inactive, leaves the unit
// list and gives its population back to the side.
TEST_F(UnitTest, RemovingWithoutKillingFreesTheCopyAtOnceAndLeavesTheSide) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    game::Team side(nullptr, wall, 1, nullptr, game::Level::TeamVariables{});
    Unit* unit = side.BuildUnit(UnitType::ARCHER, true);
    ASSERT_NE(unit, nullptr);
    const int32_t population = side.population;
    ASSERT_GT(population, 0);

    unit->RemoveWithoutKilling();
    EXPECT_FALSE(unit->Owner().ActiveSelf());
    EXPECT_FALSE(unit->Enabled());
    EXPECT_EQ(unit->health, 0.0f);
    EXPECT_EQ(std::count(side.units.begin(), side.units.end(), unit), 0);
    EXPECT_EQ(side.population, population - unit->population);
    // No time has passed, yet the pool already hands out the same object again.
    EXPECT_EQ(Unit::CreateUnit(UnitType::ARCHER), &unit->Owner());
}

// Three things are needed at once: the order to shelter, a place behind the wall, and not being
// driven by the user. The test takes them away one at a time.
TEST_F(UnitTest, OnlyAUnitBehindItsOwnWallIsGarrisonedAndNeverTheUsersOwn) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0, -3.5f, 0});
    game::Team side(nullptr, wall, 1, nullptr, game::Level::TeamVariables{});
    Unit* unit = Spawn(UnitType::RIVOREZURA, &side);
    ASSERT_NE(unit, nullptr);
    // The wall stands at x = 0 and the side faces right, so -1 is behind it and 1 is in front.
    unit->SetPosition({-1.0f, -3.5f, -3.5f});
    EXPECT_FALSE(unit->IsGarrisoned()) << "not told to shelter";
    unit->Garrison();
    EXPECT_TRUE(unit->IsGarrisoned());
    unit->SetPosition({1.0f, -3.5f, -3.5f});
    EXPECT_FALSE(unit->IsGarrisoned()) << "in front of the wall";

    unit->SetPosition({-1.0f, -3.5f, -3.5f});
    engine::GameObject* ui = engine::GameObject::Create("UserInterface");
    auto* userInterface = ui->AddComponent<game::UserInterface>();
    ASSERT_EQ(game::UserInterface::instance, userInterface);
    userInterface->SetUnitSelected(unit);
    EXPECT_FALSE(unit->IsGarrisoned());
    userInterface->SetUnitSelected(nullptr);
    // The order to shelter survives the selection: once the unit is released it counts as
    // garrisoned again without a second command.
    EXPECT_TRUE(unit->IsGarrisoned());
}

// The three names cover the three outcomes: an unknown attachment is logged and skipped, a known
// one is set, and an empty one leaves the slot as it was.
TEST_F(UnitTest, AMissingSlotIsLoggedAndTheOtherSlotsAreStillSet) {
    Unit* unit = Spawn(UnitType::MINER);
    ASSERT_NE(unit, nullptr);
    unit->slot_helm = "no_such_helmet";
    unit->slot_weapon = "rivorezura_sword_0";
    unit->slot_bag = "";
    // Read before SetSlots, since the miner's template may already have put something in this
    // slot.
    const std::string bagBefore = unit->GetSkeleton()->FindSlot(Unit::SLOT_BAG)->AttachmentName();

    engine::LogCapture log;
    unit->SetSlots(unit->skeletonAnimation.Get());
    EXPECT_TRUE(log.Contains("Can't find skin: ")) << log.Text();
    EXPECT_EQ(unit->GetSkeleton()->FindSlot(Unit::SLOT_WEAPON)->AttachmentName(), "rivorezura_sword_0");
    EXPECT_EQ(unit->GetSkeleton()->FindSlot(Unit::SLOT_BAG)->AttachmentName(), bagBefore) << "an empty name changes nothing";
}

TEST_F(UnitTest, AnInterfaceSkeletonTakesItsAttachmentsLikeAWorldOne) {
    Unit* unit = Spawn(UnitType::MINER);
    ASSERT_NE(unit, nullptr);
    auto* preview = engine::GameObject::Create("Preview")->AddComponent<engine::SkeletonGraphic>();
    // The preview needs its skeleton data before any slot can be set, so it is initialized and
    // checked for readiness first.
    preview->Initialize(engine::SkeletonData::Load("Skeletons/Humanoid"));
    ASSERT_TRUE(preview->IsReady());
    const std::string bagBefore = preview->GetSkeleton()->FindSlot(Unit::SLOT_BAG)->AttachmentName();

    engine::LogCapture log;
    unit->SetSlot(preview, Unit::SLOT_WEAPON, "rivorezura_sword_0");
    unit->SetSlot(preview, Unit::SLOT_BAG, "");
    unit->SetSlot(preview, Unit::SLOT_HELMET, "no_such_helmet");
    EXPECT_EQ(preview->GetSkeleton()->FindSlot(Unit::SLOT_WEAPON)->AttachmentName(), "rivorezura_sword_0");
    EXPECT_EQ(preview->GetSkeleton()->FindSlot(Unit::SLOT_BAG)->AttachmentName(), bagBefore)
        << "an empty name changes nothing";
    // Exactly one message: the unknown helmet is reported, and the empty bag name is not treated
    // as a missing attachment.
    EXPECT_EQ(log.Count("Can't find skin: "), 1u) << log.Text();
}

// A multiplier of zero is replaced by 1 at set-up, so damage stays finite and the message is not
// repeated in every fight.
TEST_F(UnitTest, AZeroHealthMultiplierIsLoggedOnceWhenTheUnitIsSetUp) {
    Unit* unit = Spawn(UnitType::RIVOREZURA);
    ASSERT_NE(unit, nullptr);
    engine::LogCapture log;
    unit->SetMultipliers(0.0f, 1.0f);
    EXPECT_EQ(log.Count("healthMutliplier is 0"), 1u) << log.Text();
    const float before = unit->health;
    for (int blow = 0; blow < 3; ++blow) unit->Damage(10.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    // Three blows of 10 at a multiplier of 1 take 30 in total.
    EXPECT_FLOAT_EQ(unit->health, before - 30.0f) << "taken as 1";
    EXPECT_EQ(log.Count("healthMutliplier is 0"), 1u) << "not again on every blow";
}

TEST_F(UnitTest, TheSkirmishShareIsATemplateFieldOfEightTenthsByDefault) {
    Unit* unit = Spawn(UnitType::RIVOREZURA);
    ASSERT_NE(unit, nullptr);
    EXPECT_FLOAT_EQ(unit->healthPercentageToSkirmishUntil, 0.8f);
    const engine::TypeInfo* type = engine::TypeRegistry::Current().Find("Unit");
    ASSERT_NE(type, nullptr);
    // Templates fill registered fields by key, so a value that is absent from this list could not
    // be set from one.
    const auto fields = type->AllFields();
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [](const engine::FieldInfo& field) {
        return field.key == "healthPercentageToSkirmishUntil";
    })) << "a template may set another";
}

// The star is an attachment in the root slot, which is otherwise empty. This side has direction -1
// and so shows "StarEnemy".
TEST_F(UnitTest, TheSelectionStarShowsTheSidesMarkOnlyWhileSelected) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    game::Team side(nullptr, wall, -1, nullptr, game::Level::TeamVariables{});
    Unit* unit = Spawn(UnitType::ARCHER, &side);
    ASSERT_NE(unit, nullptr);
    engine::Slot* root = unit->GetSkeleton()->FindSlot(Unit::SLOT_ROOT);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttachment(), nullptr);
    unit->SetStar(true);
    EXPECT_EQ(root->AttachmentName(), "StarEnemy");
    unit->SetStar(false);
    EXPECT_EQ(root->GetAttachment(), nullptr);
}

} // namespace

namespace {

class UnitMatchTest : public matchtest::MatchFixture {};

TEST_F(UnitMatchTest, TheUsersUnitWearsTheSkinOfItsTemplateKind) {
    game::Game& match = StartQuietMatch();
    engine::GameObject* object = Unit::CreateUnit(UnitType::MINER);
    ASSERT_NE(object, nullptr);
    Unit* unit = object->GetComponent<Unit>();
    // Changed before Init, because that is where the skin is chosen. The copy still comes from the
    // miner's template, so the two kinds now disagree and the test can see which one is used.
    unit->type = UnitType::RIVOREZURA; // the behaviour's kind may differ from the template's
    unit->Init(match.friendlyTeam.get());
    ASSERT_NE(unit->currentSkin, nullptr);
    EXPECT_EQ(unit->currentSkin, &game::SkinData::GetCurrentSkin(UnitType::MINER));
    // If both kinds wore a skin of the same name, the check above would prove little; this makes
    // sure they differ.
    EXPECT_NE(unit->currentSkin->name, game::SkinData::GetCurrentSkin(UnitType::RIVOREZURA).name);
}

TEST_F(UnitMatchTest, TheStartingUnitsOfBothSidesWalkIntoTheirFormations) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    const std::vector<const game::Team*> sides{match.friendlyTeam.get(), match.enemyTeam.get()};
    // Evaluated over the current unit lists each time, so units built while waiting must be in
    // place as well. A unit without a behaviour counts as not in place.
    auto everyoneInPlace = [&] {
        for (const game::Team* side : sides)
            for (const Unit* unit : side->units)
                // Miners leave the formation for the mines.
                if (unit->type != UnitType::STATUE && unit->type != UnitType::MINER &&
                    !(unit->ai && unit->ai->IsInTheFormation()))
                    return false;
        return true;
    };
    // Far enough for an attacking side to cross the whole field.
    EXPECT_TRUE(RunUntil(everyoneInPlace, 60 * 60));
    for (const game::Team* side : sides) {
        // Miners are counted here although the formation check skips them; only the statue is left
        // out. The count guards against an empty side passing the loop with nothing checked.
        int fighters = 0;
        for (const Unit* unit : side->units) {
            if (unit->type == UnitType::STATUE) continue;
            ++fighters;
            ASSERT_NE(unit->GetSkeleton(), nullptr);
            ASSERT_NE(unit->GetSkeleton()->GetSkin(), nullptr);
            // One template holds both looks: the user's side wears skin and the other side
            // enemySkin, while the weapon is the same for both.
            EXPECT_EQ(unit->GetSkeleton()->GetSkin()->name, side->IsUserTeam() ? unit->skin : unit->enemySkin);
            EXPECT_EQ(unit->GetSkeleton()->FindSlot(Unit::SLOT_WEAPON)->AttachmentName(), unit->slot_weapon);
        }
        EXPECT_GT(fighters, 0) << "side " << side->direction;
    }
}

} // namespace
