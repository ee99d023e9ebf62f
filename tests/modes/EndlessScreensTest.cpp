// The endless mode's screens through the real scenes: the menu's continue and new
// game, the intro that starts one run, the end screen's nights and its timed sounds,
// and in a night the alert strip, the new-dead panel and the survivors cards.
#include <string>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/EndOfDeadsMenu.h"
#include "menus/MenuFixture.h"
#include "modes/EndlessDeadAlert.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "modes/EndlessDeadsNewUnitMenu.h"
#include "progress/CampaignData.h"

namespace {

using engine::LogCapture;
using game::EndlessDeadsData;
using game::UnitType;

constexpr const char* ALERTS = "HudCanvas/Hud/EndlessDeadAlerts";
constexpr const char* PANEL = "HudCanvas/Hud/EndlessDeadsNewUnitMenu";

// Menu tests write the preference store, open a scene and click through it by object path; match
// tests go through StartNight and place their own dead around the wall. The run's state is partly
// static, so it is wiped on both sides of a test.
class EndlessScreensTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Forget();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        Forget();
    }
    // Both classes keep static state that survives a scene change. Left alone, a kind discovered
    // in one test would not be announced in the next.
    static void Forget() {
        EndlessDeadsData::ResetProcessState();
        game::EndlessDeadsNewUnitMenu::ResetProcessState();
    }
    // A missing object fails the test here and yields an empty string instead of a crash. An
    // object without a Text yields the empty string too, which then shows up in the caller's
    // comparison.
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        const auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    // The check for a missing object matters most to callers expecting false: a mistyped path
    // would otherwise pass as a hidden object. Parents count as well, so an active object under an
    // inactive one reads as not active.
    static bool ActiveAt(const std::string& path) {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->ActiveInHierarchy();
    }
    // The stored day counts from zero while the screens count from one: 4 is shown as "Night 5".
    static void SetNight(int day) { engine::PreferenceStore::Current()->SetInt("endlessDeads_currentDay", day); }

    /// A night of the endless mode with its briefing closed.
    game::Game& StartNight() {
        game::Game& game = StartMatch("Endless Deads/EndlessDeads");
        // The night's first frames move the enemy wall; its own wave is called off so
        // only the dead a test brings walk the field.
        RunFrames(2);
        if (auto* level = dynamic_cast<game::EndlessDeads*>(game::Level::instance)) {
            level->StopAllRoutines();
            // Equal counts tell the level that its wave is complete, so it waits for no further
            // dead once the spawning routine has been stopped.
            level->numUnitsToSpawn = level->numUnitsSpawned = 0;
        }
        return game;
    }
    /// One dead for the computer's side at x, past the wall when x is left of it.
    static game::Unit* Dead(UnitType kind, float x) {
        // The dead is moved after it is built, so a test decides on which side of the wall it
        // stands. If nothing was built, null is returned and the caller's count of alerts gives it
        // away.
        game::Unit* unit = game::Game::instance->enemyTeam->BuildUnit(kind, false);
        if (unit) unit->SetPosition({x, 0, 0});
        return unit;
    }
    // Read afresh on each call, because the wall moves during the night's first frames; a position
    // taken before StartNight returns would be out of date.
    static float WallX() { return game::Game::instance->enemyWall->GetTransform().Position().x; }
    // The search takes in inactive alerts as well, so each one is tested for being visible before
    // it is counted.
    static int ActiveAlerts() {
        int n = 0;
        for (auto* alert : Find(ALERTS)->GetComponentsInChildren<game::EndlessDeadAlert>(true))
            n += alert->Owner().ActiveInHierarchy() ? 1 : 0;
        return n;
    }
};

// --- the menu ------------------------------------------------------------------------

TEST_F(EndlessScreensTest, WithoutARunContinueIsHiddenAndNewGameStartsTheFirstNight) {
    UseContent();
    // The two totals belong to the player and not to a run: they are shown although no current day
    // is stored, and it is the missing day that hides Continue.
    engine::PreferenceStore::Current()->SetInt("endlessDeads_totalZombiesKilled", 345);
    engine::PreferenceStore::Current()->SetInt("endlessDeads_bestDaysSurvived", 7);
    OpenScene("EndlessDeadsPlay");
    EXPECT_FALSE(ActiveAt("Canvas/Menu/Panel/Continue"));
    EXPECT_EQ(TextAt("Canvas/Menu/Panel/Killed/Value"), "345");
    EXPECT_EQ(TextAt("Canvas/Menu/Panel/Best/Value"), "7");
    ClickPath("Canvas/Menu/Panel/NewGame");
    EXPECT_FALSE(ActiveAt("Canvas/AreYouSure")) << "no confirmation without a run";
    ASSERT_TRUE(RunUntilScene("EndlessDeadsIntro")) << "a new run opens with the intro";
    ClickPath("Canvas/IntroAnimation/Skip");
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(game::Game::levelToLoad, "Endless Deads/EndlessDeads");
    EXPECT_TRUE(game::CampaignData::IsInEndlessDeadsMode());
}

// Follows one run through both answers. The stored day 4 is the fifth night, so asking and
// declining leave it at 4, while accepting sets the day to 0 and records 5 nights for the ended
// run.
TEST_F(EndlessScreensTest, MidRunNewGameOnlyAsksAndAcceptingEndsTheRun) {
    UseContent();
    SetNight(4);
    OpenScene("EndlessDeadsPlay");
    EXPECT_TRUE(ActiveAt("Canvas/Menu/Panel/Continue"));
    EXPECT_EQ(TextAt("Canvas/Menu/Panel/Continue/Day"), "(Night 5)");
    ClickPath("Canvas/Menu/Panel/NewGame");
    RunFrames(2);
    EXPECT_TRUE(ActiveAt("Canvas/AreYouSure"));
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 4) << "asking ends nothing";
    ClickPath("Canvas/AreYouSure/Panel/No");
    RunFrames(2);
    EXPECT_FALSE(ActiveAt("Canvas/AreYouSure"));
    ClickPath("Canvas/Menu/Panel/NewGame");
    ClickPath("Canvas/AreYouSure/Panel/Yes");
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0);
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 5);
    ASSERT_TRUE(RunUntilScene("EndlessDeadsIntro"));
    ClickPath("Canvas/IntroAnimation/Skip");
    EXPECT_TRUE(RunUntilScene("Game"));
    // The intro starts a run as well, this time from day 0. That must leave the day at 0 and must
    // not replace the best of 5 with the shorter run.
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0);
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 5) << "the ended run's night stays the best";
}

TEST_F(EndlessScreensTest, ContinueWithPointsLeftOpensTheArmory) {
    UseContent();
    SetNight(2);
    OpenScene("EndlessDeadsPlay");
    // The slot is chosen before loading and saving, so the points land in the endless record.
    // Loading first keeps the rest of that record as it was when it is written back.
    game::CampaignData::SetSaveSlot(game::CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    game::CampaignData::Load();
    game::CampaignData::upgradePoints = 2;
    game::CampaignData::Save();
    ClickPath("Canvas/Menu/Panel/Continue");
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 2) << "continuing keeps the run";
    EXPECT_TRUE(RunUntilScene("Armory"));
}

TEST_F(EndlessScreensTest, TheBackKeyLeadsToTheMainMenu) {
    OpenScene("EndlessDeadsPlay");
    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    RunFrames(1);
    // The key is released after one frame so that it is not still held down when the next scene
    // opens.
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

// --- the intro and the end screen ----------------------------------------------------

TEST_F(EndlessScreensTest, TheIntroStartsTheNewRunOnceWhenSkipped) {
    UseContent();
    SetNight(3);
    // The capture begins before the scene opens, so a run started too early, while the intro is
    // still loading, would be counted as well.
    LogCapture log;
    OpenScene("EndlessDeadsIntro");
    EXPECT_TRUE(ActiveAt("Canvas/IntroAnimation/Skip"));
    RunFrames(30);
    EXPECT_EQ(log.Count("Starting new Endless Deads Campaign"), 0) << "the intro still plays";
    ClickPath("Canvas/IntroAnimation/Skip");
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(log.Count("Starting new Endless Deads Campaign"), 1);
    // Stored day 3 was the fourth night, so the run that the intro replaces counts as 4 nights.
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 4);
}

TEST_F(EndlessScreensTest, TheEndScreenShowsTheNightsThenTrumpetsAndPlaysItsMusic) {
    UseContent();
    // With no day stored the replaced run stood at day 0, which counts as 1 night; that is the
    // number the end screen has to show.
    EndlessDeadsData::StartNewEndlessDeadsCampaign(); // a run lost on its first night
    OpenScene("EndOfDeads", 1);
    EXPECT_EQ(TextAt("Canvas/Menu/Panel/Nights"), "You have survived for 1 nights!");
    auto* trumpet = Find("Audio/Trumpet")->GetComponent<engine::AudioSource>();
    auto* music = Find("Audio/Music")->GetComponent<engine::AudioSource>();
    ASSERT_NE(trumpet, nullptr);
    ASSERT_NE(music, nullptr);
    // Delayed calls in game time (headless has no audio device, so the calls are watched in the log).
    LogCapture log;
    // The clock is read after the scene has opened, so both delays are measured slightly short.
    // The tolerance of 0.1 below has to cover the frames already run.
    const double opened = engine::Time::time();
    double trumpetAt = -1, musicAt = -1;
    // Each time is taken on the first frame its log line is seen, and the wait ends once both are
    // known. If a sound is not started within the 400 frames, its time stays at -1 and the
    // comparison below fails.
    RunUntil([&] {
        if (trumpetAt < 0 && log.Count("Start trumpet") == 1) trumpetAt = engine::Time::time() - opened;
        if (musicAt < 0 && log.Count("Start music") == 1) musicAt = engine::Time::time() - opened;
        return trumpetAt >= 0 && musicAt >= 0;
    }, 400);
    EXPECT_NEAR(trumpetAt, 1.0, 0.1);
    EXPECT_NEAR(musicAt, 3.0, 0.1);
}

// --- in the match --------------------------------------------------------------------

TEST_F(EndlessScreensTest, OutsideTheEndlessModeTheStripSwitchesOff) {
    UseContent();
    StartMatch("Skirmish");
    RunGameSeconds(2.5);
    // ActiveSelf is asked, not the state in the hierarchy, so a hidden parent cannot pass for the
    // strip switching itself off.
    EXPECT_FALSE(Find(ALERTS)->ActiveSelf());
}

// The strip checks about once a second and announces at most one new kind per check. The
// checkpoints fall at roughly 1.05, 2.05 and 3.05 seconds, just after each check, and the alerts
// seen are 1, 2 and again 2. The zombie was built before the runner and is expected first.
TEST_F(EndlessScreensTest, KindsPastTheWallAreAnnouncedOneASecondAndOnce) {
    UseContent();
    StartNight();
    RunFrames(2);
    EXPECT_EQ(ActiveAlerts(), 0);
    // The dead walk towards smaller x, so a larger x than the wall's is still behind it. The 8
    // units of distance keep the tank there for the three seconds of the test.
    Dead(UnitType::ZOMBIE_TANK, WallX() + 8.0f); // behind the wall
    Dead(UnitType::ZOMBIE, WallX() - 2.0f);
    Dead(UnitType::ZOMBIE_RUNNER, WallX() - 2.0f);
    RunGameSeconds(1.05);
    EXPECT_EQ(ActiveAlerts(), 1);
    EXPECT_TRUE(EndlessDeadsData::IsDiscovered(UnitType::ZOMBIE));
    EXPECT_FALSE(EndlessDeadsData::IsDiscovered(UnitType::ZOMBIE_RUNNER)) << "one per check";
    RunGameSeconds(1.0);
    EXPECT_EQ(ActiveAlerts(), 2);
    EXPECT_TRUE(EndlessDeadsData::IsDiscovered(UnitType::ZOMBIE_RUNNER));
    RunGameSeconds(1.0);
    EXPECT_EQ(ActiveAlerts(), 2) << "each kind once; the tank stays behind the wall";
    EXPECT_FALSE(EndlessDeadsData::IsDiscovered(UnitType::ZOMBIE_TANK));
}

TEST_F(EndlessScreensTest, TappingAnAlertPausesUntilThePanelClosesAndGivesBackTheSpeed) {
    UseContent();
    StartNight();
    Dead(UnitType::ZOMBIE_THROWER, WallX() - 2.0f);
    RunGameSeconds(1.05);
    ASSERT_EQ(ActiveAlerts(), 1);
    // A speed other than 1 is needed here: a panel that simply put the time scale back to 1 on
    // closing would pass unnoticed at normal speed.
    engine::Time::SetTimeScale(2.0f); // the user sped the night up
    game::EndlessDeadAlert* alert = nullptr;
    for (auto* a : Find(ALERTS)->GetComponentsInChildren<game::EndlessDeadAlert>(true))
        if (a->Owner().ActiveInHierarchy()) alert = a;
    Click(alert->Owner());
    // Game time stands still from the tap on, so the wait is counted in frames; a wait in game
    // seconds would make no progress.
    RunFrames(30);
    EXPECT_FALSE(alert->Owner().ActiveSelf());
    ASSERT_TRUE(ActiveAt(PANEL));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(TextAt(std::string(PANEL) + "/Panel/Title"), "Thrower!");
    EXPECT_NEAR(Find(PANEL)->GetTransform().LocalScale().x, 1.0f, 0.01f) << "the pop-in runs while time stands";
    ClickPath(std::string(PANEL) + "/Panel/Close");
    EXPECT_FALSE(ActiveAt(PANEL));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2.0f);
}

TEST_F(EndlessScreensTest, AKindWithoutAnEntryGetsAnEmptyAlertAndNoPanel) {
    UseContent();
    StartNight();
    // Emptying the menu's list leaves the kind without a picture or a text. It is still announced
    // and can be tapped away, but no panel opens, and so time must not stop: with no Close button
    // to press, nothing would start it again.
    game::EndlessDeadsNewUnitMenu::instance->units.clear();
    Dead(UnitType::ZOMBIE_RUV, WallX() - 2.0f);
    RunGameSeconds(1.05);
    ASSERT_EQ(ActiveAlerts(), 1);
    game::EndlessDeadAlert* alert = nullptr;
    for (auto* a : Find(ALERTS)->GetComponentsInChildren<game::EndlessDeadAlert>(true))
        if (a->Owner().ActiveInHierarchy()) alert = a;
    EXPECT_TRUE(alert->image->sprite.Empty());
    Click(alert->Owner());
    RunFrames(2);
    EXPECT_FALSE(alert->Owner().ActiveSelf());
    EXPECT_FALSE(ActiveAt(PANEL));
    EXPECT_GT(engine::Time::TimeScale(), 0.0f);
}

TEST_F(EndlessScreensTest, SurvivorCardsCountTheirKindsAndHideAtNone) {
    UseContent();
    // The survivors cards sit on the briefing scroll, so it must not be closed as StartNight does.
    StartMatch("Endless Deads/EndlessDeads", false); // the briefing stays open
    RunFrames(2);
    game::Team& user = *game::Game::instance->friendlyTeam;
    for (UnitType kind : {UnitType::VUVIVAZU, UnitType::VUVIVAZU_GOLD, UnitType::VUVIVAZU_ELITE})
        user.BuildUnit(kind, true);
    const std::string survivors = "HudCanvas/Hud/StartOfGameScroll/Survivors";
    // The cards were filled before the three units were added. Switching the object off and on
    // makes them count again.
    Find(survivors)->SetActive(false);
    Find(survivors)->SetActive(true);
    // The expected numbers are read from the team and not written down, so the test holds if the
    // first night's army changes.
    const int miners = user.NumberOfUnitsOfType(UnitType::MINER);
    // One card adds up four kinds. The first night brings one VUVIVAZU_VAROZID, and with the three
    // built above the card reads "x4"; a card counting VUVIVAZU alone would show "x1".
    const int spears = user.NumberOfUnitsOfType(UnitType::VUVIVAZU) + user.NumberOfUnitsOfType(UnitType::VUVIVAZU_GOLD) +
                       user.NumberOfUnitsOfType(UnitType::VUVIVAZU_ELITE) +
                       user.NumberOfUnitsOfType(UnitType::VUVIVAZU_VAROZID);
    ASSERT_GE(spears, 3);
    EXPECT_EQ(TextAt(survivors + "/VUVIVAZU/Count"), "x" + std::to_string(spears)) << "the smuggled kinds count in";
    EXPECT_EQ(Find(survivors + "/MINER")->ActiveSelf(), miners != 0);
    EXPECT_FALSE(Find(survivors + "/GIANT")->ActiveSelf());
}

} // namespace
