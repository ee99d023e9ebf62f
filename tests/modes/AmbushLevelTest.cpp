// The ambush lesson played through the real match with the player's clicks, the
// lent gold rush settled exactly (also after a killed run), and the display not yet
// being there when the lesson starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "interface/HudTestSupport.h"
#include "interface/StartOfGameScroll.h"
#include "modes/AmbushLevel.h"
#include "modes/TutorialArrow.h"
#include "progress/ShopData.h"

namespace {

using game::AmbushLevel;
using game::Game;
using game::Hud;
using game::HudInventory;
using game::ShopData;
using game::Team;
using game::UnitType;

constexpr ShopData::Item GOLD_RUSH = ShopData::Item::MINER_GOLD_RUSH;

// Shared steps for playing the ambush level. Own has to come before StartAmbush, because the lend
// is added to whatever the inventory holds when the level starts. Leave has to come before the
// final count, because closing the level is what takes an uncast lend back.
class AmbushLevelTest : public hudtest::HudFixture {
protected:
    // Looked up on every call and not kept, since a test may leave the level and start another,
    // which replaces the object.
    static AmbushLevel& Level() {
        auto* level = dynamic_cast<AmbushLevel*>(game::Level::instance);
        EXPECT_NE(level, nullptr) << "Level3 carries the ambush lesson";
        return *level;
    }
    // The lesson's current step is held as a pointer to a member function, so asking where the
    // lesson stands is a comparison with that step's method.
    static bool In(AmbushLevel::State state) { return Level().state == state; }
    static int GoldRushes() { return ShopData::GetNumberOfItemInInventory(GOLD_RUSH); }
    /// The user owns `count` bought gold rushes before the level.
    void Own(int count) {
        if (!index) UseContent();
        // Loading first keeps the other stored items: Save then writes the inventory back with
        // just this one count replaced.
        ShopData::Load();
        ShopData::inventory["MINER_GOLD_RUSH"] = count;
        ShopData::Save();
    }
    Game& StartAmbush() {
        Game& game = StartMatch("Level3", false);
        // The scroll shown at the start is closed by a click, as a player would do it. A missing
        // button is recorded as a failure, and the guard below avoids dereferencing null.
        engine::GameObject* close = Hud::instance->startOfGameScroll->Owner().FindChild("Close");
        EXPECT_NE(close, nullptr);
        if (close) Click(*close);
        return game;
    }
    /// Leaves the match as a menu would (the level object is destroyed).
    void Leave() { LoadScene("Placeholder"); }
    void OpenSpellBar() {
        RunUntil([] { return In(&AmbushLevel::WhatIsTheInventory); }, 2000);
        RunFrames(2); // the step makes the toggle interactable
        Click(HudInventory::instance->toggle->Owner());
    }
    // A failed ASSERT returns from this helper alone, so the calling test carries on with its own
    // checks.
    void CastGoldRush() {
        engine::GameObject* card = HudInventory::instance->itemToButtons[GOLD_RUSH].Get();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->ActiveInHierarchy());
        Click(*card);
    }
    static void KillAll(Team& team) {
        std::vector<game::Unit*> doomed;
        for (game::Unit* unit : team.units)
            if (unit->type != UnitType::STATUE) doomed.push_back(unit);
        for (game::Unit* unit : doomed) unit->Kill(false, 1, false);
    }
};

TEST_F(AmbushLevelTest, TheLessonRunsStepByStepThroughTheRealMatchToTheSunset) {
    Own(0);
    Game& game = StartAmbush();
    Hud& hud = *Hud::instance;
    ASSERT_TRUE(In(&AmbushLevel::LetsGatherSomeResources));
    EXPECT_EQ(GoldRushes(), 1) << "one gold rush is lent";
    EXPECT_TRUE(game.enemyTeam && Level().pauseSpawnGroups);
    EXPECT_FALSE(hud.skipTutorialButton->ActiveSelf()) << "a new player sees no skip";
    EXPECT_FALSE(hud.attackButton->interactable);

    RunGameSeconds(4.5);
    ASSERT_TRUE(In(&AmbushLevel::WhatIsTheInventory));
    EXPECT_EQ(Level().currentMessage, "ambush_inventory");
    EXPECT_TRUE(game::TutorialArrow::instance->IsShowing()) << "the arrow points at the spell bar";
    // Opened before 6 s: no slow motion.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Click(HudInventory::instance->toggle->Owner());
    ASSERT_TRUE(In(&AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost));
    for (auto& [item, card] : HudInventory::instance->itemToButtons)
        if (item != GOLD_RUSH && card) {
            EXPECT_FALSE(card->ActiveSelf()) << "only the gold rush card shows";
        }

    RunGameSeconds(2.5);
    EXPECT_EQ(Level().currentMessage, "ambush_cast");
    CastGoldRush();
    ASSERT_TRUE(In(&AmbushLevel::OhNoTheAmbushIsStarting));
    // The count goes from 0 owned to 1 with the lend and back to 0 with the cast, leaving nothing
    // to take back.
    EXPECT_EQ(GoldRushes(), 0) << "the lent one is used up by the cast";
    EXPECT_EQ(Level().hustlesToSubtract, 0);

    // The wait is split so that the release of the spawn groups is seen at 7 s, before the lesson
    // moves on to the garrison step by 11 s.
    RunGameSeconds(7.0);
    EXPECT_FALSE(Level().pauseSpawnGroups) << "the ambush is released";
    RunGameSeconds(4.0);
    ASSERT_TRUE(In(&AmbushLevel::GarrisonYourTroops));
    EXPECT_GT(game.enemyTeam->militaryPopulation, 0) << "the ambush has come";
    Click(hud.garrisonButton->Owner());
    ASSERT_TRUE(In(&AmbushLevel::WaitForArchersToKillTheOpponents));
    EXPECT_EQ(game.friendlyTeam->stance, Team::Stance::GARRISON);
    // Spawning has to stop again here, because the wait below ends only when the enemy's military
    // population reaches zero, and fresh groups would keep raising it.
    EXPECT_TRUE(Level().pauseSpawnGroups);

    ASSERT_TRUE(RunUntil([&] { return game.enemyTeam->militaryPopulation == 0; }, 60 * 90))
        << "the garrison's archers beat the ambush";
    RunFrames(2);
    EXPECT_EQ(Level().currentMessage, "ambush_survived");
    EXPECT_TRUE(hud.defendButton->interactable);
    Click(hud.defendButton->Owner());
    RunFrames(2);
    ASSERT_TRUE(In(&AmbushLevel::Ambush));
    EXPECT_EQ(store->GetInt(AmbushLevel::SEEN_KEY), 1);
    EXPECT_FALSE(store->HasPendingWrites()) << "saved at once";

    // Taken once the Ambush step has begun, so the comparison after 60 s measures the sinking
    // during that step alone.
    const float sunStart = Level().sun->GetTransform().LocalPosition().y;
    RunGameSeconds(60.0);
    EXPECT_LT(Level().sun->GetTransform().LocalPosition().y, sunStart) << "the sun sinks";
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::ATTACK);
    EXPECT_EQ(game.winningTeam, nullptr);
    // The user builds swordsmen to hold the castle until sunset.
    for (int i = 0; i < 120 && !game.winningTeam; ++i) {
        // One swordsman at most is ordered per game second, and only when the gold is there. The
        // loop allows 120 further seconds after the 60 already run and stops early once a winner
        // is set.
        if (game.friendlyTeam->gold >= 125) hud.BuildRivorezura();
        RunGameSeconds(1.0);
    }
    ASSERT_EQ(game.winningTeam, game.friendlyTeam.get()) << "held until the sun has set";
    EXPECT_NEAR(Level().sun->GetTransform().LocalPosition().y, Level().sunSetPositionY, 0.01f);
}

TEST_F(AmbushLevelTest, AReturningPlayerMaySkipTheLessonAndASunsetWinsWithEnemiesAlive) {
    SaveFromEarlierRun({});
    store->SetInt(AmbushLevel::SEEN_KEY, 1);
    store->Flush();
    SaveFromEarlierRun({}); // a later run reads it from the disk
    Own(0);
    Game& game = StartAmbush();
    Hud& hud = *Hud::instance;
    ASSERT_TRUE(hud.skipTutorialButton->ActiveSelf()) << "the skip shows for a returning player";
    // Both values are read before the click so that the skip's gift can be measured as a
    // difference.
    const int gold = game.friendlyTeam->gold;
    const int swords = game.friendlyTeam->NumberOfUnitsOfType(UnitType::RIVOREZURA);
    Click(*hud.skipTutorialButton.Get());
    RunFrames(1);
    ASSERT_TRUE(In(&AmbushLevel::Ambush));
    // At least, not exactly, because the match runs on for a frame after the click and may add
    // earned gold of its own.
    EXPECT_GE(game.friendlyTeam->gold, gold + AmbushLevel::SKIP_GOLD);
    EXPECT_EQ(game.friendlyTeam->NumberOfUnitsOfType(UnitType::RIVOREZURA), swords + 2);
    EXPECT_EQ(GoldRushes(), 1) << "the lend stays for the ambush";

    // The clock is put 0.05 s before sunset and 0.2 s are then played, so sunset passes with 0.15
    // s to spare. The enemy unit built next keeps the enemy's population above zero, which shows
    // that the win comes from the sunset and not from an emptied field.
    Level().timeElapsed = Level().timeForSunToSet - 0.05f;
    game.enemyTeam->BuildUnit(UnitType::RIVOREZURA, true);
    RunGameSeconds(0.2);
    EXPECT_GT(game.enemyTeam->militaryPopulation, 0);
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get()) << "the sunset wins with enemies alive";
    Leave();
    EXPECT_EQ(GoldRushes(), 0) << "the lend is taken back when the level closes";
}

struct LendCase {
    const char* name;
    bool skip;        ///< the returning player's skip before anything else
    bool cast;        ///< a gold rush cast while the lend is held
};

class LendTest : public AmbushLevelTest, public ::testing::WithParamInterface<LendCase> {};

// Every case starts with 2 owned and 1 lent, making 3, and must end at 2. Without a cast, leaving
// takes the lend back: 3 - 1 = 2. With a cast, the lent one is spent first, so leaving must take
// nothing more.
TEST_P(LendTest, TheLentGoldRushIsGivenBackExactly) {
    const LendCase& c = GetParam();
    // The skip is offered only to a player who has seen the lesson, so the flag must be in the
    // store before the level starts.
    if (c.skip) {
        SaveFromEarlierRun({});
        store->SetInt(AmbushLevel::SEEN_KEY, 1);
        store->Flush();
    }
    Own(2);
    Game& game = StartAmbush();
    EXPECT_EQ(GoldRushes(), 3);
    if (c.skip) Click(*Hud::instance->skipTutorialButton.Get());
    if (c.cast) {
        // After a skip the lesson never reaches the step that OpenSpellBar waits for, so the
        // inventory is opened directly instead.
        if (!c.skip) OpenSpellBar();
        else HudInventory::instance->ShowInventory();
        RunGameSeconds(2.5);
        CastGoldRush();
        EXPECT_TRUE(game.friendlyTeam->IsSpellActive(GOLD_RUSH));
        EXPECT_EQ(GoldRushes(), 2);
    }
    Leave();
    EXPECT_EQ(GoldRushes(), 2) << "the player's own gold rushes are all kept, no more, no less";
    EXPECT_EQ(store->GetInt(AmbushLevel::LENT_GOLD_RUSH_KEY), 0);
}

// The four cases are all the combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(Cases, LendTest,
                         ::testing::Values(LendCase{"LeftUncast", false, false}, LendCase{"CastInTheLesson", false, true},
                                           LendCase{"SkippedAndLeft", true, false}, LendCase{"SkippedThenCast", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmbushLevelTest, ALendHeldWhenTheRunWasKilledIsTakenBackAtTheNextLoad) {
    Own(2);
    StartAmbush();
    ASSERT_EQ(GoldRushes(), 3);
    const int64_t commits = store->Commits();
    // The lend reached the disk in one commit with the inventory.
    {
        // A second store opened on the same file sees what was written to disk, not what the
        // running store merely holds in memory.
        auto reader = engine::PreferenceStore::Open(store->File());
        EXPECT_EQ(reader->GetInt(AmbushLevel::LENT_GOLD_RUSH_KEY), 1);
    }
    // The kill: nothing more reaches the disk, the level's own settling included.
    engine::PreferenceStore::SetCurrent(nullptr);
    // The level still settles its lend while closing, but with no current store that result is not
    // saved, so the disk keeps 3 gold rushes and the lend mark.
    Leave();
    SaveFromEarlierRun({});
    ShopData::Load();
    EXPECT_EQ(GoldRushes(), 3) << "the killed run left the lend in the inventory";

    engine::LogCapture log;
    StartAmbush();
    // The count alone could not show this: 3 less the old lend plus the new one is 3 again. The
    // log line proves that the old lend was taken back, and leaving then brings the count down to
    // 2.
    EXPECT_EQ(log.Count("Taking back the gold rush lent to a run that did not finish"), 1);
    EXPECT_EQ(GoldRushes(), 3) << "the old lend is taken back, a new one lent";
    Leave();
    EXPECT_EQ(GoldRushes(), 2) << "never a free item";
    (void)commits;
}

TEST_F(AmbushLevelTest, CastingTheLentGoldRushClearsTheLendInTheCastsOwnCommit) {
    Own(2);
    StartAmbush();
    Click(*Hud::instance->skipTutorialButton.Get());
    HudInventory::instance->ShowInventory();
    RunGameSeconds(2.5);
    ASSERT_EQ(GoldRushes(), 3);
    const int64_t before = store->Commits();
    // Called directly, with no frames run before the commits are counted, so the lend has to be
    // cleared by the cast itself and not by a later update of the level.
    HudInventory::instance->UseItem(GOLD_RUSH);
    // With two commits, a kill between them could store 2 gold rushes with the lend still marked.
    // The next load would then take one of the player's own, leaving 1.
    EXPECT_EQ(store->Commits() - before, 1) << "the cast and the lend's end are one commit";
    // The kill comes before the level's next frame.
    engine::PreferenceStore::SetCurrent(nullptr);
    Leave();
    SaveFromEarlierRun({});
    ShopData::Load();
    EXPECT_EQ(GoldRushes(), 2);
    EXPECT_EQ(store->GetInt(AmbushLevel::LENT_GOLD_RUSH_KEY), 0);

    engine::LogCapture log;
    StartAmbush();
    EXPECT_EQ(log.Count("Taking back the gold rush lent to a run that did not finish"), 0);
    Leave();
    EXPECT_EQ(GoldRushes(), 2) << "none of the player's own is taken for the cast lend";
}

TEST_F(AmbushLevelTest, TheFirstStepToleratesADisplayThatIsNotReadyYet) {
    Own(0);
    StartMatch("Level3", false);
    Hud* hud = Hud::instance;
    // Hidden by hand so that its being active at the end can only come from the late binding.
    hud->skipTutorialButton->SetActive(false);
    HudInventory* inventory = HudInventory::instance;
    game::TutorialArrow* arrow = game::TutorialArrow::instance;
    store->SetInt(AmbushLevel::SEEN_KEY, 1);
    // The lesson starts over while the display has not come up.
    Level().state = &AmbushLevel::Begin;
    // Only the global pointers are cleared. The objects live on, and the copies kept above are put
    // back later to play the display coming up.
    Hud::instance = nullptr;
    HudInventory::instance = nullptr;
    game::TutorialArrow::instance = nullptr;
    engine::LogCapture log;
    RunFrames(3);
    EXPECT_TRUE(In(&AmbushLevel::LetsGatherSomeResources));
    // Moves the step's own clock forward, so the first step ends within the next few frames
    // without playing out its wait.
    Level().timeInState = 5.0f;
    RunFrames(3);
    EXPECT_TRUE(In(&AmbushLevel::WhatIsTheInventory)) << "waits for the spell bar";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The display comes up: the skip is bound and shown, and the step goes on.
    Hud::instance = hud;
    HudInventory::instance = inventory;
    game::TutorialArrow::instance = arrow;
    RunFrames(2);
    EXPECT_TRUE(hud->skipTutorialButton->ActiveSelf());
    EXPECT_EQ(Level().currentMessage, "ambush_inventory");
    // Being visible is not enough: the click shows that the button was also connected to the
    // lesson when the display appeared.
    Click(*hud->skipTutorialButton.Get());
    RunFrames(1);
    EXPECT_TRUE(In(&AmbushLevel::Ambush)) << "the late-bound skip leads out";
}

} // namespace
