// The first level's lesson played through the real match with the player's own
// input: clicks on the display, a click on a unit, keys to drive the miner. Also
// the skip for a returning player, the saved "lesson seen" mark across runs, a
// miner lost in the middle of its lesson, and the lesson's arrow drawn headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/HudTestSupport.h"
#include "interface/StartOfGameScroll.h"
#include "interface/UserInterface.h"
#include "modes/Tutorial.h"
#include "modes/TutorialArrow.h"
#include "services/KorrathAnalytics.h"
#include "support/HeadlessScreen.h"
#include "units/Miner.h"

namespace {

using game::Game;
using game::Hud;
using game::Team;
using game::Tutorial;
using game::TutorialArrow;
using game::Unit;
using game::UnitType;

// Adds to the match fixture a recorder of analytics events and the moves a learner makes.
// StartLesson comes first in each test, since it sets the match that ClickUnit and MineWithKeys
// use.
class TutorialTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The recorder writes into the events member, which the tests read back while the service
        // is still installed.
        game::KorrathAnalytics::SetService(std::make_unique<hudtest::RecordingAnalytics>(events));
    }
    void TearDown() override {
        // The service is static, so it is dropped while the events vector it writes to still
        // exists. The editor flag is put back because the development keys test may have turned it
        // on.
        game::KorrathAnalytics::SetService(nullptr);
        engine::Application::SetEditor(false);
        HudFixture::TearDown();
    }

    /// Level1 with its briefing closed by its button, and one physics step run.
    Tutorial& StartLesson() {
        // Everything after this reads the level and display that the match has just put in their
        // static instances. The two frames at the end let the lesson enter its first step before a
        // test looks at it.
        Game& game = StartMatch("Level1", false);
        match = &game;
        engine::GameObject* close = Hud::instance->startOfGameScroll->Owner().FindChild("Close");
        EXPECT_NE(close, nullptr);
        if (close) Click(*close);
        auto* tutorial = dynamic_cast<Tutorial*>(game::Level::instance);
        EXPECT_NE(tutorial, nullptr) << "Level1 is the lesson";
        RunFrames(2);
        return *tutorial;
    }
    // Returns false when the step has not come within the given frames, so callers assert on the
    // result to stop at the step that stalled.
    bool RunUntilStep(const Tutorial& lesson, const std::string& step, int frames = 3000) {
        return RunUntil([&] { return lesson.StateName() == step; }, frames);
    }
    /// As a new run would: the store is closed and opened again from its file.
    void Restart() {
        // The path is copied because the store that gave it is destroyed before the file is opened
        // again. The new store must then be made current, as the old pointer no longer points at a
        // live object.
        const std::filesystem::path file = store->File();
        store->Flush();
        store.reset();
        store = engine::PreferenceStore::Open(file);
        engine::PreferenceStore::SetCurrent(store.get());
    }
    void ClickUnit(Unit& unit) {
        // The camera goes to the unit first and gets a frame to settle, because the screen point
        // below is worked out from where the camera stands.
        match->SetCameraPosition(unit.Owner().GetTransform().Position().x, 1.0f);
        RunFrames(1);
        // The middle of the collider is the point to hit; the unit's own position serves only when
        // it has no collider.
        const engine::Collider* body = unit.collider2d.Get();
        const engine::Vec3 at = body ? body->GetBounds().center : unit.Owner().GetTransform().Position();
        ClickAt(engine::Camera::Main()->WorldToScreenPoint(at).XY());
        // Selection is checked right after the click, and the two frames that follow give the
        // lesson time to react to it.
        EXPECT_EQ(game::UserInterface::Selected(), &unit) << "a click on the unit takes it";
        RunFrames(2);
    }
    static Unit* First(const Team& team, UnitType kind) {
        // Takes the earliest match in the team's list and passes over the dead, which may still be
        // listed. The result is null when none is left.
        for (Unit* unit : team.units)
            if (unit->type == kind && !unit->IsDead()) return unit;
        return nullptr;
    }
    static bool Enabled(engine::GameObject* button) {
        // A missing object or one without a Button counts as disabled, so a true result also
        // proves that the button exists.
        auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
        return b && b->Enabled();
    }
    static bool SkipShown() { return Hud::instance->skipTutorialButton->ActiveSelf(); }
    /// Walks the driven miner to its nearest mine with the keys and swings until the
    /// lesson moves on.
    void MineWithKeys(const Tutorial& lesson, game::Miner& miner) {
        // Each try measures anew, since the miner has moved. Running out of tries is no failure
        // here: callers check the step afterwards, which also catches an assertion that only left
        // this function.
        for (int tries = 0; tries < 800 && lesson.StateName() == "MineGold"; ++tries) {
            const game::Mine* nearest = nullptr;
            float best = 1e9f;
            const engine::Vec3 at = miner.Owner().GetTransform().Position();
            for (const game::Mine* mine : match->mines) {
                const engine::Vec3 p = mine->Owner().GetTransform().Position();
                const float d = std::hypot(p.x - at.x, p.y - at.y);
                if (d < best) best = d, nearest = mine;
            }
            ASSERT_NE(nearest, nullptr);
            const engine::Vec3 p = nearest->Owner().GetTransform().Position();
            // Swings when the mine is in reach, otherwise closes the horizontal gap first and then
            // the vertical one. With the miner at x 4 and the mine at x 10 the gap is 6, so D is
            // held for 0.2 s at a time until it is 0.5 or less; then W or S is used.
            if (miner.CanMine(nearest)) HoldKey(engine::KeyCode::SPACE, 0.5);
            else if (std::fabs(p.x - at.x) > 0.5f) HoldKey(p.x > at.x ? engine::KeyCode::D : engine::KeyCode::A, 0.2);
            else HoldKey(p.y > at.y ? engine::KeyCode::W : engine::KeyCode::S, 0.2);
        }
    }

    // Null until StartLesson sets it, and not owned here.
    Game* match = nullptr;
    std::vector<std::string> events;
};

// Walks the whole lesson once, with each step reached by the input that should bring it. Steps are
// asserted rather than expected, because everything after a missed step would fail too.
TEST_F(TutorialTest, ANewPlayerIsLedThroughEveryStepInOrderWithClicksAndKeys) {
    Tutorial& lesson = StartLesson();
    Hud& hud = *Hud::instance;
    Team& user = *match->friendlyTeam;
    engine::GameObject* minerButton = BuildButton(UnitType::MINER);
    engine::GameObject* swordButton = BuildButton(UnitType::RIVOREZURA);

    ASSERT_EQ(lesson.StateName(), "BuildMiner");
    EXPECT_FALSE(SkipShown()) << "a new player is offered no skip";
    // In the first step just the miner may be bought, so the other purchase and the attack are
    // locked.
    EXPECT_FALSE(Enabled(swordButton));
    EXPECT_FALSE(hud.attackButton->interactable);
    EXPECT_TRUE(lesson.isInRailsTutorial);
    EXPECT_FALSE(user.statue->isPassiveIncomeEnabled);
    EXPECT_TRUE(TutorialArrow::instance->IsShowing()) << "the arrow points at the miner button";
    EXPECT_EQ(lesson.currentMessage, "tutorial_build_miner");

    Click(*minerButton);
    ASSERT_TRUE(RunUntilStep(lesson, "SelectMiner"));
    game::Miner* miner = dynamic_cast<game::Miner*>(First(user, UnitType::MINER));
    ASSERT_NE(miner, nullptr);
    // Read before the miner is selected, because the lesson raises the strike once it is taken.
    const int32_t ownStrike = miner->amountMinedPerHit;

    ClickUnit(*miner);
    ASSERT_EQ(lesson.StateName(), "MineGold") << "a click on the miner takes it";
    // Integer division plus one makes three strikes enough for a full bag: a bag of 100 gives 34 a
    // strike, and three of them make 102.
    EXPECT_EQ(miner->amountMinedPerHit, miner->bagSize / 3 + 1);
    MineWithKeys(lesson, *miner);
    ASSERT_EQ(lesson.StateName(), "DeselectMiner");
    EXPECT_EQ(miner->amountMinedPerHit, ownStrike) << "its own strike comes back";

    RunFrames(2);
    {
        // The arrow at the release button, along the top, lies clear of the message.
        const engine::Rect arrow = TutorialArrow::instance->arrow->ScreenRect();
        const engine::Rect message = match->tutorialMessage->GetComponent<engine::RectTransform>()->ScreenRect();
        ASSERT_TRUE(TutorialArrow::instance->IsShowing());
        // Two rectangles are apart when one lies wholly to the right, left, above or below the
        // other. Touching edges pass: a message at x 400 and 300 wide allows an arrow that starts
        // at x 700.
        EXPECT_TRUE(arrow.x >= message.x + message.width || arrow.x + arrow.width <= message.x ||
                    arrow.y >= message.y + message.height || arrow.y + arrow.height <= message.y)
            << "arrow " << arrow.x << "," << arrow.y << " " << arrow.width << "x" << arrow.height << " message "
            << message.x << "," << message.y << " " << message.width << "x" << message.height;
    }
    Click(hud.deselectButton->Owner());
    // Only three frames are allowed, so letting go of the miner must move the lesson on almost at
    // once.
    ASSERT_TRUE(RunUntilStep(lesson, "BuildTwoRivorezura", 3));
    EXPECT_EQ(user.gold, Tutorial::RIVOREZURA_GOLD);
    // The buttons follow the new step and its gold a frame later, so they are read after this one.
    RunFrames(1);
    EXPECT_TRUE(Enabled(swordButton));
    EXPECT_FALSE(Enabled(minerButton));
    Click(*swordButton);
    Click(*swordButton);
    RunFrames(1);
    // The message has moved on after both purchases, while the units are still to come out before
    // the next step.
    EXPECT_EQ(lesson.currentMessage, "tutorial_build_rivorezura_3");
    ASSERT_TRUE(RunUntilStep(lesson, "Attack"));

    // The two waits bracket the 6 s delay: after 5 s the attack is still locked, and after 6.5 s
    // in all it must be open.
    RunGameSeconds(5.0);
    EXPECT_FALSE(hud.attackButton->interactable) << "not before 6 s";
    RunGameSeconds(1.5);
    EXPECT_TRUE(hud.attackButton->interactable);
    Click(hud.attackButton->Owner());
    ASSERT_EQ(user.stance, Team::Stance::ATTACK);
    ASSERT_EQ(lesson.StateName(), "SwipeToMoveScreenAndLookAtEnemyCastle");

    // Nobody swipes: the step gives up after 8 s.
    ASSERT_TRUE(RunUntilStep(lesson, "KillTheStatue", 1000));
    EXPECT_FALSE(hud.swipeAnimation->ActiveSelf());
    // The enemy must have a living archer by the time this step begins.
    EXPECT_GE(First(*match->enemyTeam, UnitType::ARCHER) != nullptr, true);
    ASSERT_TRUE(RunUntilStep(lesson, "WaitToShowTipForBuildingUnits", 1000));
    // From here on the buttons held back during the lesson are given back to the player.
    EXPECT_TRUE(hud.defendButton->interactable);
    EXPECT_TRUE(Enabled(minerButton));

    // The whole list is compared, so a missing, repeated or swapped event fails the test. Events
    // of the match itself are left out by their prefix.
    const std::vector<std::string> expected = {
        "tutorial_start",         "tutorial_build_miner",      "tutorial_select_miner",
        "tutorial_mine_gold",     "tutorial_deselect_miner",   "tutorial_build_rivorezura",
        "tutorial_attack",        "tutorial_swipe",            "tutorial_kill_statue"};
    std::vector<std::string> lessonEvents;
    for (const std::string& e : events)
        if (e.rfind("tutorial_", 0) == 0) lessonEvents.push_back(e);
    EXPECT_EQ(lessonEvents, expected);

    // The mark is on disk: the next run reads it.
    Restart();
    // Read through a store reopened from its file, so a mark held only in memory would not pass.
    EXPECT_EQ(store->GetInt("hasSeenTheTutorial"), 1);
}

TEST_F(TutorialTest, TheMinerToTapStaysOnTheScreen) {
    Tutorial& lesson = StartLesson();
    Click(*BuildButton(UnitType::MINER));
    ASSERT_TRUE(RunUntilStep(lesson, "SelectMiner"));
    // Nobody touches the camera: the miner walks to its place and stays in view.
    RunGameSeconds(10.0);
    Unit* miner = First(*match->friendlyTeam, UnitType::MINER);
    ASSERT_NE(miner, nullptr);
    const float cameraX = engine::Camera::Main()->Owner().GetTransform().Position().x;
    // The camera stands at the middle of the view, so half a screen width to either side is
    // visible: with a width of 20 the miner may be at most 10 away.
    EXPECT_LT(std::fabs(miner->Owner().GetTransform().Position().x - cameraX), game::Game::ScreenWidth() / 2.0f)
        << "the miner stands inside the screen";
    // A tap where it stands takes it.
    const engine::Vec3 at = miner->collider2d ? miner->collider2d->GetBounds().center : miner->Owner().GetTransform().Position();
    // Clicked by hand instead of through ClickUnit, which would move the camera to the miner and
    // hide the very fault this test looks for.
    ClickAt(engine::Camera::Main()->WorldToScreenPoint(at).XY());
    RunFrames(2);
    EXPECT_EQ(lesson.StateName(), "MineGold");
}

// Goes through the lesson quickly and then plays on by a simple rule, to show that what the lesson
// leaves behind is enough to win. The steps themselves are checked in the test above.
TEST_F(TutorialTest, ANewPlayerFollowsTheLessonAndWinsTheLevelWithTheMouseAndKeys) {
    Tutorial& lesson = StartLesson();
    Hud& hud = *Hud::instance;
    Team& user = *match->friendlyTeam;
    engine::GameObject* minerButton = BuildButton(UnitType::MINER);
    engine::GameObject* swordButton = BuildButton(UnitType::RIVOREZURA);

    Click(*minerButton);
    ASSERT_TRUE(RunUntilStep(lesson, "SelectMiner"));
    auto* miner = dynamic_cast<game::Miner*>(First(user, UnitType::MINER));
    ASSERT_NE(miner, nullptr);
    ClickUnit(*miner);
    MineWithKeys(lesson, *miner);
    ASSERT_EQ(lesson.StateName(), "DeselectMiner");
    Click(hud.deselectButton->Owner());
    RunFrames(1);
    Click(*swordButton);
    Click(*swordButton);
    ASSERT_TRUE(RunUntilStep(lesson, "Attack"));
    // Waits for the button instead of a fixed time, since the attack stays locked at the start of
    // this step.
    ASSERT_TRUE(RunUntil([&] { return hud.attackButton->interactable; }, 600));
    Click(hud.attackButton->Owner());

    // Then the level as the lesson leaves it: a third miner, swordsmen whenever the gold
    // allows, and the army kept on the attack.
    for (int second = 0; second < 900 && !match->winningTeam; ++second) {
        // Miners still in the queue are counted, or a new one would be ordered each second until
        // the first came out: two standing and one queued already make three.
        const int miners = user.NumberOfUnitsOfType(UnitType::MINER) + user.numberOfUnitsInBuildQueues[UnitType::MINER];
        // At most one purchase a second. A miner goes first while there are fewer than three, but
        // if its button is disabled the gold may go to a swordsman instead.
        if (miners < 3 && Enabled(minerButton)) Click(*minerButton);
        else if (Enabled(swordButton)) Click(*swordButton);
        // Clicked only when the stance has changed, so the army is ordered forward again after
        // anything else moved it.
        if (user.stance != Team::Stance::ATTACK && hud.attackButton->interactable) Click(hud.attackButton->Owner());
        RunGameSeconds(1.0);
    }
    // Stops here when 900 rounds pass without a winner, and names the step where the lesson stood.
    ASSERT_NE(match->winningTeam, nullptr) << "the level is decided; the lesson stood at " << lesson.StateName();
    EXPECT_EQ(match->winningTeam, match->friendlyTeam.get()) << "the player who followed the lesson wins";
}

TEST_F(TutorialTest, AReturningPlayerMaySkipAndTheSkipLeavesWithTheFirstPurchase) {
    store->SetInt("hasSeenTheTutorial", 1);
    // The mark goes through the file, as it would for a player who comes back in a later run.
    Restart();
    // Both choices start from a fresh match within one test, so the events of the first pass are
    // cleared before the second.
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "buy a miner");
        events.clear();
        Tutorial& lesson = StartLesson();
        Team& user = *match->friendlyTeam;
        ASSERT_TRUE(SkipShown());
        if (!skip) {
            Click(*BuildButton(UnitType::MINER));
            // Checked straight after the click, with no wait for the miner to come out; the step
            // below is still the first one.
            EXPECT_FALSE(SkipShown()) << "gone as soon as the gold falls";
            EXPECT_EQ(lesson.StateName(), "BuildMiner");
            continue;
        }
        // Taken before the skip so that the three enemy units it adds are measured as a
        // difference, whatever the enemy starts with.
        const size_t enemyBefore = match->enemyTeam->units.size();
        // The field holds the object that is shown and hidden, while the Button may sit on a child
        // of it, so the click goes to the Button's own object.
        Click(Hud::instance->skipTutorialButton.Get()->GetComponentInChildren<engine::Button>(true)->Owner());
        EXPECT_EQ(lesson.StateName(), "Finish");
        EXPECT_FALSE(SkipShown());
        EXPECT_FALSE(lesson.isInRailsTutorial);
        // The skip hands over the units the lesson would have had the player build.
        EXPECT_EQ(user.NumberOfUnitsOfType(UnitType::MINER), 2);
        EXPECT_EQ(user.NumberOfUnitsOfType(UnitType::RIVOREZURA), 2);
        EXPECT_EQ(match->enemyTeam->units.size(), enemyBefore + 3);
        EXPECT_TRUE(Enabled(BuildButton(UnitType::RIVOREZURA)));
        EXPECT_TRUE(Hud::instance->attackButton->interactable);
        EXPECT_FALSE(user.statue->isPassiveIncomeEnabled) << "no statue income after a skip either";
        EXPECT_NE(std::find(events.begin(), events.end(), "tutorial_skip"), events.end());
    }
}

// The two ways a miner can be lost: with another one standing ready to take over, or with none
// left, when the lesson has to supply one.
struct LostMiner {
    const char* name;
    bool anotherMinerStands;
};

class TutorialLostMinerTest : public TutorialTest, public ::testing::WithParamInterface<LostMiner> {};

TEST_P(TutorialLostMinerTest, AMinerKilledWhileMiningIsReplacedAndTheLessonGoesOn) {
    Tutorial& lesson = StartLesson();
    Team& user = *match->friendlyTeam;
    Click(*BuildButton(UnitType::MINER));
    ASSERT_TRUE(RunUntilStep(lesson, "SelectMiner"));
    auto* first = dynamic_cast<game::Miner*>(First(user, UnitType::MINER));
    ASSERT_NE(first, nullptr);
    // Kept from before the selection, to tell later whether the raised strike was taken off the
    // dead miner.
    const int32_t ownStrike = first->amountMinedPerHit;
    ClickUnit(*first);
    ASSERT_EQ(lesson.StateName(), "MineGold");
    // Built only after the first miner is selected, so the spare cannot be the one the click
    // takes.
    if (GetParam().anotherMinerStands) user.BuildUnit(UnitType::MINER, true);

    first->Kill(false, 1, false);
    // The lesson notices the death while it updates, so it gets a few frames before the
    // replacement is looked at.
    RunFrames(3);
    EXPECT_EQ(first->amountMinedPerHit, ownStrike) << "the fallen one's strike is put back";
    auto* taken = dynamic_cast<game::Miner*>(game::UserInterface::Selected());
    // Asserted because the lines below read through the pointer, which is null when nothing or
    // something other than a miner is selected.
    ASSERT_NE(taken, nullptr) << "another miner is taken";
    EXPECT_NE(taken, first);
    EXPECT_FALSE(taken->IsDead());
    EXPECT_EQ(taken->amountMinedPerHit, taken->bagSize / 3 + 1);
    // One in both cases: either the spare is used and no further miner is made, or a single new
    // one is supplied. The dead one is not counted.
    EXPECT_EQ(user.NumberOfUnitsOfType(UnitType::MINER), 1);
    EXPECT_EQ(lesson.StateName(), "MineGold");
    // A miner built fresh at the castle has yet to be walked out by keys here.
    if (!GetParam().anotherMinerStands) return;
    MineWithKeys(lesson, *taken);
    EXPECT_EQ(lesson.StateName(), "DeselectMiner") << "the lesson does not stall";
}

INSTANTIATE_TEST_SUITE_P(Lost, TutorialLostMinerTest,
                         ::testing::Values(LostMiner{"NextMiner", true}, LostMiner{"NoneLeft", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, WhileASwordsmanIsSelectedInTheSelectStepTheEnemyKeepsItsGold) {
    Tutorial& lesson = StartLesson();
    Team& user = *match->friendlyTeam;
    Team& enemy = *match->enemyTeam;
    Click(*BuildButton(UnitType::MINER));
    ASSERT_TRUE(RunUntilStep(lesson, "SelectMiner"));
    Unit* sword = user.BuildUnit(UnitType::RIVOREZURA, true);
    enemy.BuildUnit(UnitType::RIVOREZURA, true);
    enemy.BuildUnit(UnitType::RIVOREZURA, true);
    RunFrames(1);
    engine::LogCapture log;
    // Selects directly instead of by a click, and the log capture opened just before it sees only
    // what follows.
    game::UserInterface::instance->SetUnitSelected(sword);
    // Set after the selection, so that no earlier step of the lesson can take the gold away first.
    enemy.gold = 400;
    RunFrames(5);
    EXPECT_EQ(enemy.gold, 400) << "the wrong selection ends the step before the gold rule";
    EXPECT_GE(log.Count("Somehow selected something that wasn't a miner: "), 2u) << "every physics step";
    EXPECT_EQ(lesson.StateName(), "SelectMiner");

    // The second half shows that the gold rule does act once the wrong selection is gone; without
    // it, the unchanged 400 above could also mean that the rule never runs.
    game::UserInterface::instance->SetUnitSelected(nullptr);
    RunFrames(2);
    EXPECT_EQ(enemy.gold, 0);
}

// The name labels the test, and dev decides whether the application passes for the editor.
struct DevKeys {
    const char* name;
    bool dev;
};

class TutorialDevKeysTest : public TutorialTest, public ::testing::WithParamInterface<DevKeys> {};

TEST_P(TutorialDevKeysTest, TheDevelopmentKeysActInTheLessonOnlyWithDev) {
    // Set before the match starts, so the whole lesson runs under it. The fixture's TearDown
    // switches it off again.
    engine::Application::SetEditor(GetParam().dev);
    Tutorial& lesson = StartLesson();
    Team& user = *match->friendlyTeam;
    const int32_t gold = user.gold;
    HoldKey(engine::KeyCode::G, 0.1);
    // Both sides are truth values, so one line covers both cases: with dev the gold must rise, and
    // without it must not.
    EXPECT_EQ(user.gold > gold, GetParam().dev) << "the gold key";
    HoldKey(engine::KeyCode::N, 0.1);
    EXPECT_EQ(match->winningTeam != nullptr, GetParam().dev) << "the win key";
    // Neither key may move the lesson on, even when the win key has decided the match.
    EXPECT_EQ(lesson.StateName(), "BuildMiner");
}

INSTANTIATE_TEST_SUITE_P(Dev, TutorialDevKeysTest,
                         ::testing::Values(DevKeys{"Player", false}, DevKeys{"Dev", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Screen size in pixels, which also gives the test its name and the screenshot its file name.
struct Shape {
    int width, height;
};

class TutorialScreenshotTest : public TutorialTest, public ::testing::WithParamInterface<Shape> {
protected:
    void TearDown() override {
        // The screen was opened on the engine, so it is closed while the engine still stands and
        // before the base takes the fixture down.
        screen.Close(*engine);
        TutorialTest::TearDown();
    }
    testsupport::HeadlessScreen screen;
};

TEST_P(TutorialScreenshotTest, TheArrowPointsAtTheMinerButton) {
    const int width = GetParam().width, height = GetParam().height;
    UseContent();
    // Opened before the lesson starts, so the display is laid out for this size. If it fails, the
    // test stops before anything reads from the renderer.
    ASSERT_TRUE(screen.Open(*engine, *input, *index, width, height));
    Tutorial& lesson = StartLesson();
    ASSERT_EQ(lesson.StateName(), "BuildMiner");
    // The frames must be drawn with the arrow in place before the pixels are read.
    RunFrames(2);
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-tutorial-arrow-" + std::to_string(width) + "x" +
                                   std::to_string(height) + ".png"));

    TutorialArrow& arrow = *TutorialArrow::instance;
    ASSERT_TRUE(arrow.IsShowing());
    const auto* button = BuildButton(UnitType::MINER)->GetComponent<engine::RectTransform>();
    const engine::Vec2 target = button->ScreenCenter();
    const engine::Vec2 tip = arrow.TipPosition();
    // Screen positions count y upward, so a tip above the button has the larger y.
    EXPECT_GT(tip.y, target.y) << "the button is at the bottom: the arrow comes from above";
    // The arrow's yellow body stands a little behind its tip, toward the centre.
    const engine::Vec2 back = tip + (tip - target).Normalized() * 40.0f;
    // Pixel rows count from the top while screen y counts from the bottom, so y is turned over: at
    // height 720 a y of 200 is row 519.
    const int x = static_cast<int>(back.x), y = height - 1 - static_cast<int>(back.y);
    // Guards the index below, which would otherwise read outside the pixel buffer if the arrow
    // stood near or past an edge.
    ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height);
    // Pixels are stored row after row, so the row is multiplied by the width before the column is
    // added.
    const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight: 0xFFD020 gives 255,
    // 208 and 32, which passes as yellow below.
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    EXPECT_TRUE(r > 200 && g > 150 && b < 90) << "the yellow arrow at " << x << "," << y << ": " << r << "," << g << "," << b;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TutorialScreenshotTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Gives names such as 1280x720, which start with a digit but hold
                             // only letters and digits, as gtest requires of a suffix.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
