/*
 * Opens the pause screen over a running match and checks what it does to the time scale, the
 * stored sound switches, the mixer and its own groups of buttons. Each test starts a match, runs a
 * frame and calls Hud::ShowPauseMenu, then works the screen mostly with mouse clicks. Sound
 * settings live both in the preference store and in process-wide state, so tests reset the latter
 * to force a fresh read or to leave nothing behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Game.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/HudTestSupport.h"
#include "interface/PauseMenu.h"
#include "progress/SoundSettingsData.h"

namespace {

using game::Hud;
using game::PauseMenu;
using game::SoundSettingsData;

class PauseMenuTest : public hudtest::HudFixture {
protected:
    // The process-wide settings outlive the fixture; without the reset, a switch turned off here
    // could reach the next test in the same process.
    void TearDown() override {
        SoundSettingsData::ResetProcessState();
        HudFixture::TearDown();
    }
    // Valid only after StartMatch, since it goes through the Hud instance without a null check.
    static PauseMenu& Menu() { return *Hud::instance->pauseMenu->GetComponent<PauseMenu>(); }
};

/// The time scale that holds when the pause screen opens, and whether the match
/// had started by then.
struct Before {
    const char* name;
    // When false, the match is left waiting behind its briefing and hasStarted stays false.
    bool briefingClosed;
    float scale;
};

class PauseMenuRestoreTest : public PauseMenuTest, public ::testing::WithParamInterface<Before> {};

TEST_P(PauseMenuRestoreTest, ClosingGivesBackTheTimeScaleThatHeldWhenItOpened) {
    game::Game& game = StartMatch("Skirmish", GetParam().briefingClosed);
    RunFrames(1);
    // Set before the screen opens, because the scale at that moment is the one closing must bring
    // back.
    engine::Time::SetTimeScale(GetParam().scale);
    Hud::instance->ShowPauseMenu();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    engine::Time::SetTimeScale(1.0f); // something else lifts it: the screen holds the pause
    RunFrames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Click(*Hud::instance->pauseMenu->FindChild("Resume"));
    EXPECT_FALSE(Hud::instance->pauseMenu->ActiveSelf());
    // The 1.0 set while the screen was open must not replace the remembered scale: slow motion
    // comes back as 0.3, and a match behind its briefing stays at 0.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().scale);
    EXPECT_EQ(game.hasStarted, GetParam().briefingClosed) << "a pause never starts the match";
}

INSTANTIATE_TEST_SUITE_P(Scales, PauseMenuRestoreTest,
                         ::testing::Values(Before{"BehindTheBriefing", false, 0.0f}, Before{"SlowMotion", true, 0.3f},
                                           Before{"Running", true, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseMenuTest, TheTogglesShowTheStoredSwitches) {
    SoundSettingsData::SetEffectsEnabled(false); // an earlier match turned effects off
    // Drops the copy in memory, so the toggles can only learn about the switch from the store.
    SoundSettingsData::ResetProcessState();
    StartMatch("Skirmish");
    RunFrames(1);
    Hud::instance->ShowPauseMenu();
    RunFrames(1);
    EXPECT_FALSE(Menu().toggleSound->isOn);
    EXPECT_TRUE(Menu().toggleMusic->isOn);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store->GetInt(SoundSettingsData::EFFECTS_KEY, -1), 0) << "showing stores nothing new";
}

TEST_F(PauseMenuTest, ATogglesStoresItsSwitchAndMovesTheMixer) {
    StartMatch("Skirmish");
    RunFrames(1);
    Hud::instance->ShowPauseMenu();
    RunFrames(1);
    // A click flips the toggle, so the checks below hold only if it starts on.
    ASSERT_TRUE(Menu().toggleSound->isOn);
    Click(Menu().toggleSound->Owner());
    EXPECT_FALSE(Menu().toggleSound->isOn);
    EXPECT_EQ(store->GetInt(SoundSettingsData::EFFECTS_KEY, -1), 0);
    ASSERT_NE(engine::AudioSystem::Current(), nullptr);
    EXPECT_EQ(engine::AudioSystem::Current()->Mixer().CurrentSnapshot(), "MusicWithNoEffects");
    Click(Menu().toggleMusic->Owner());
    EXPECT_EQ(store->GetInt(SoundSettingsData::MUSIC_KEY, -1), 0);
    // Effects are still off from the first click, so the mixer must combine both switches.
    EXPECT_EQ(engine::AudioSystem::Current()->Mixer().CurrentSnapshot(), "NoMusicNoEffects");
}

TEST_F(PauseMenuTest, ACampaignMatchShowsItsOwnButtonsAndNoConfirmation) {
    StartMatch("Skirmish");
    RunFrames(1);
    PauseMenu& menu = *Hud::instance->pauseMenu->GetComponent<PauseMenu>();
    // Opening the screen has to close this again, or the player would meet an old question.
    menu.areyouSure->SetActive(true); // left open before
    Hud::instance->ShowPauseMenu();
    RunFrames(1);
    EXPECT_TRUE(menu.campaignMenu->ActiveInHierarchy());
    EXPECT_FALSE(menu.tournamentMenu->ActiveInHierarchy());
    EXPECT_FALSE(menu.endlessDeadMenu->ActiveInHierarchy());
    EXPECT_FALSE(menu.areyouSure->ActiveInHierarchy());
    menu.AskAreYouSure();
    EXPECT_TRUE(menu.areyouSure->ActiveInHierarchy());
    // Declining closes only the question; the pause screen beneath it stays open.
    Click(*menu.areyouSure->FindChild("No"));
    EXPECT_FALSE(menu.areyouSure->ActiveInHierarchy());
    EXPECT_TRUE(Hud::instance->pauseMenu->ActiveSelf());
}

} // namespace
