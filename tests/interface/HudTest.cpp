/*
 * Checks the match display against the friendly team: build buttons, counters, stance toggles,
 * control panels and the screens around a match. A test starts a level, sets gold or population on
 * the team, clicks a widget or calls the Hud, then compares the team, the widgets and the sounds.
 * Widgets that follow the team are read after at least one more frame, since a change to the team
 * shows on the next update. Campaign progress and removed content files must be settled before
 * StartMatch, because the buttons are set up from them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/ArcherControls.h"
#include "interface/Controls.h"
#include "interface/Hud.h"
#include "interface/HudTestSupport.h"
#include "interface/HudUnitButton.h"
#include "interface/StartOfGameScroll.h"
#include "interface/WinMenu.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"

namespace {

using game::Game;
using game::Hud;
using game::HudUnitButton;
using game::Team;
using game::UnitType;

class HudTest : public hudtest::HudFixture {
protected:
    // The result is a reference, so the kind must be one of the six with a build button.
    static HudUnitButton& ButtonOf(UnitType kind) {
        engine::GameObject* object = BuildButton(kind);
        EXPECT_NE(object, nullptr) << engine::EnumName(kind);
        return *object->GetComponent<HudUnitButton>();
    }
    // Looks at the whole chain of parents, so a widget under a hidden panel counts as hidden, and
    // so does a null component.
    static bool Shown(const engine::Component* component) {
        return component && component->Owner().ActiveInHierarchy();
    }
};

// --- Buttons for the level ---------------------------------------------------------

struct LevelKinds {
    const char* level;
    // Finishing the campaign opens all six kinds, whatever the level offers by itself.
    bool campaignFinished;
    // The kinds whose buttons must show; the others must be hidden and not clickable.
    std::vector<UnitType> kinds;
};

class HudLevelButtonsTest : public HudTest, public ::testing::WithParamInterface<LevelKinds> {};

TEST_P(HudLevelButtonsTest, OnlyTheLevelsKindsHaveBuildButtonsWithTheirCosts) {
    if (GetParam().campaignFinished) {
        // Saved before the match starts, so that reading the progress again gives the same answer.
        game::CampaignData::isCampaignFinished = true;
        game::CampaignData::Save();
    }
    StartMatch(GetParam().level, false);
    ASSERT_NE(Hud::instance, nullptr);
    ASSERT_EQ(Hud::instance->unitBuildButtons.size(), 6u);
    // All six buttons exist on each level and keep their places. A kind the level lacks is
    // switched off, not removed, so the index can be matched with BUILD_ORDER.
    for (size_t i = 0; i < 6; ++i) {
        const UnitType kind = Hud::BUILD_ORDER[i];
        engine::GameObject* object = Hud::instance->unitBuildButtons[i].Get();
        ASSERT_NE(object, nullptr);
        const HudUnitButton* button = object->GetComponent<HudUnitButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->unitType, kind) << "the fixed order";
        const bool wanted = std::find(GetParam().kinds.begin(), GetParam().kinds.end(), kind) != GetParam().kinds.end();
        EXPECT_EQ(object->ActiveSelf(), wanted) << engine::EnumName(kind);
        EXPECT_EQ(object->GetComponent<engine::Button>()->interactable, wanted) << engine::EnumName(kind);
        EXPECT_FALSE(Shown(button->cancelButton.Get())) << "nothing is queued yet";
        // A hidden button's cost is not compared.
        if (!wanted) continue;
        ASSERT_NE(game::Unit::GetUnitData(kind), nullptr);
        // Compared with the unit's data and not with a written number, so a change of price does
        // not break the test.
        EXPECT_EQ(button->cost->text, std::to_string(game::Unit::GetUnitData(kind)->GetCost(true)))
            << engine::EnumName(kind);
    }
}

// Skirmish appears twice, once with 2 kinds and once with all 6 after the campaign. The suffix
// "Finished" keeps the two test names apart, since names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Levels, HudLevelButtonsTest,
    ::testing::Values(LevelKinds{"Skirmish", false, {UnitType::MINER, UnitType::RIVOREZURA}},
                      LevelKinds{"Level2", false, {UnitType::MINER, UnitType::RIVOREZURA, UnitType::ARCHER}},
                      LevelKinds{"Skirmish", true,
                                 {UnitType::MINER, UnitType::RIVOREZURA, UnitType::ARCHER, UnitType::VUVIVAZU,
                                  UnitType::VEVERORO, UnitType::GIANT}}),
    [](const auto& info) { return std::string(info.param.level) + (info.param.campaignFinished ? "Finished" : ""); });

TEST_F(HudTest, AKindWithoutATemplateKeepsItsButtonHidden) {
    // With the campaign finished the giant's button would show, so its absence can only come from
    // the missing template.
    game::CampaignData::isCampaignFinished = true;
    game::CampaignData::Save();
    std::filesystem::remove(contentRoot / "Units/Giant.json");
    // Capturing starts before the match, because the message may be logged while the match is
    // being set up.
    engine::LogCapture log;
    StartMatch("Skirmish");
    RunFrames(2);
    EXPECT_TRUE(log.Contains("Couldn't load prefab for: GIANT")) << log.Text();
    EXPECT_FALSE(BuildButton(UnitType::GIANT)->ActiveSelf());
    for (UnitType kind : {UnitType::MINER, UnitType::RIVOREZURA, UnitType::ARCHER, UnitType::VUVIVAZU, UnitType::VEVERORO})
        EXPECT_TRUE(BuildButton(kind)->ActiveSelf()) << engine::EnumName(kind);
}

// --- Counters ------------------------------------------------------------------------

TEST_F(HudTest, CountersShowGoldAndPopulation) {
    Game& game = StartMatch("Skirmish");
    RunFrames(1);
    // The opening values are taken from the team, so the test does not depend on how much the
    // level gives.
    EXPECT_EQ(Hud::instance->gold->text, std::to_string(game.friendlyTeam->gold));
    EXPECT_EQ(Hud::instance->population->text, std::to_string(game.friendlyTeam->GetPopulation()) + "/40");
    // Written straight into the team: the counters must follow the fields whichever way they
    // changed.
    game.friendlyTeam->gold = 1234;
    game.friendlyTeam->population = 17;
    RunFrames(1);
    EXPECT_EQ(Hud::instance->gold->text, "1234");
    EXPECT_EQ(Hud::instance->population->text, "17/40");
}

// --- Build buttons -------------------------------------------------------------------

/// Situations in which time does not run at exactly 1.
enum class Stop { BRIEFING, PAUSE, SLOW_MOTION };

class HudStoppedTimeTest : public HudTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(HudStoppedTimeTest, BuildButtonsDoNothingAndPlayNothing) {
    // For the briefing the second argument is false, which leaves the match unstarted behind its
    // opening scroll.
    Game& game = StartMatch("Skirmish", GetParam() != Stop::BRIEFING);
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    // Enough gold for a miner, so the order cannot fail for want of money and only the time scale
    // is left as the cause.
    team.gold = 1000;
    if (GetParam() == Stop::PAUSE) Hud::instance->ShowPauseMenu();
    // Time still runs here, at 0.3. The buttons must refuse at a speed other than 1, not merely
    // when time stands still.
    if (GetParam() == Stop::SLOW_MOTION) engine::Time::SetTimeScale(0.3f);
    RunFrames(1);
    Silence();
    const int32_t population = team.GetPopulation();

    Click(*BuildButton(UnitType::MINER));
    Hud::instance->BuildRivorezura(); // the action itself, past any screen over the button
    EXPECT_EQ(team.GetPopulation(), population);
    EXPECT_EQ(team.gold, 1000);
    EXPECT_TRUE(team.buildQueue.empty());
    EXPECT_TRUE(Playing().empty()) << "not even the build sound";
}

INSTANTIATE_TEST_SUITE_P(Stops, HudStoppedTimeTest, ::testing::Values(Stop::BRIEFING, Stop::PAUSE, Stop::SLOW_MOTION),
                         [](const auto& info) {
                             // The names come from the enumerators by hand and must differ from
                             // one another.
                             return std::string(info.param == Stop::BRIEFING ? "Briefing"
                                                : info.param == Stop::PAUSE  ? "Pause"
                                                                             : "SlowMotion");
                         });

TEST_F(HudTest, BuildButtonsOrderAtNormalSpeedAndCancelRefunds) {
    Game& game = StartMatch("Skirmish");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    team.gold = 1000;
    engine::GameObject* miner = BuildButton(UnitType::MINER);
    ASSERT_NE(miner, nullptr);

    const int32_t population = team.GetPopulation();
    Silence();
    Click(*miner);
    // Population goes up when the order is placed, not when the unit is ready. Cancelling has to
    // give back both the place and the gold.
    EXPECT_EQ(team.GetPopulation(), population + 1);
    EXPECT_LT(team.gold, 1000);
    const auto heard = Playing();
    ASSERT_TRUE(heard.contains("UnitCreate"));
    EXPECT_FLOAT_EQ(heard.at("UnitCreate").volume, 0.25f);
    EXPECT_EQ(heard.at("UnitCreate").priority, 0);
    EXPECT_EQ(heard.at("UnitCreate").mixerGroup, "UI");
    EXPECT_FALSE(heard.contains("Error"));
    EXPECT_TRUE(miner->FindChild("Cancel")->ActiveSelf()) << "an order waits";

    // Clears the sounds of the order, so that the next check hears the cancellation.
    Silence();
    Click(*miner->FindChild("Cancel"));
    EXPECT_EQ(team.GetPopulation(), population);
    EXPECT_EQ(team.gold, 1000) << "the order was refunded";
    EXPECT_FALSE(miner->FindChild("Cancel")->ActiveSelf());
    ASSERT_TRUE(Playing().contains("UnitBuild-Cancel"));
    EXPECT_FLOAT_EQ(Playing().at("UnitBuild-Cancel").volume, 1.0f);
    EXPECT_EQ(Playing().at("UnitBuild-Cancel").priority, 1);
    EXPECT_EQ(Playing().at("UnitBuild-Cancel").mixerGroup, "UI");
}

struct Refusal {
    const char* name;
    int32_t gold;
    int32_t population;
    // True when the gold counter must flash, false when the population counter must; the other one
    // stays idle.
    bool goldFlashes;
};

class HudRefusalTest : public HudTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HudRefusalTest, ARefusedOrderFlashesItsCounterAndPlaysBothSounds) {
    Game& game = StartMatch("Skirmish");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    // Each case leaves a single reason to refuse: 0 gold with a population of 2, or 1000 gold with
    // the population at its limit of 40.
    team.gold = GetParam().gold;
    team.population = GetParam().population;
    // A counter already flashing would make the check after the click worthless.
    ASSERT_EQ(Hud::instance->goldAnimator->CurrentStateName(), "Idle");
    Silence();
    Click(*BuildButton(UnitType::MINER));
    EXPECT_TRUE(team.buildQueue.empty());
    EXPECT_EQ(team.gold, GetParam().gold) << "nothing paid";
    // Together with the next line this demands that exactly one of the two counters flashes, and
    // the right one.
    EXPECT_EQ(Hud::instance->goldAnimator->CurrentStateName(), GetParam().goldFlashes ? "NotEnough" : "Idle");
    EXPECT_EQ(Hud::instance->populationAnimator->CurrentStateName(), GetParam().goldFlashes ? "Idle" : "NotEnough");
    const auto heard = Playing();
    EXPECT_TRUE(heard.contains("Error"));
    EXPECT_TRUE(heard.contains("UnitCreate")) << "the build sound plays also after a refusal";
    // Gives the flash time to play out; the animator must find its own way back to "Idle".
    RunFrames(60);
    EXPECT_EQ(Hud::instance->goldAnimator->CurrentStateName(), "Idle") << "the flash ends";
    EXPECT_EQ(Hud::instance->populationAnimator->CurrentStateName(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Refusals, HudRefusalTest,
                         ::testing::Values(Refusal{"NoGold", 0, 2, true}, Refusal{"FullPopulation", 1000, 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, QueuedOrdersShowTheirCountsAndTheHeadsProgress) {
    // Level2 is used because it offers the archer as well as the swordsman, and two kinds are
    // needed to tell the head of the queue from those waiting.
    Game& game = StartMatch("Level2");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    team.gold = 5000;
    // The order of clicks is the order of the queue: archer, swordsman, swordsman. The archer is
    // the head, and the swordsman's button stands for two orders.
    Click(*BuildButton(UnitType::ARCHER));
    Click(*BuildButton(UnitType::RIVOREZURA));
    Click(*BuildButton(UnitType::RIVOREZURA));
    ASSERT_EQ(team.buildQueue.size(), 3u);
    RunFrames(1);

    HudUnitButton& archer = ButtonOf(UnitType::ARCHER);
    HudUnitButton& sword = ButtonOf(UnitType::RIVOREZURA);
    EXPECT_EQ(archer.queueCount->text, "1");
    EXPECT_EQ(sword.queueCount->text, "2");
    for (HudUnitButton* button : {&archer, &sword}) {
        EXPECT_TRUE(Shown(button->queueCount.Get()));
        EXPECT_TRUE(Shown(button->buildTimer.Get()));
        EXPECT_TRUE(Shown(button->cancelButton.Get()));
    }
    EXPECT_FALSE(Shown(ButtonOf(UnitType::MINER).queueCount.Get()));
    // The fill is the share of build time left. Only the head's time runs, so a kind that is still
    // waiting stays at exactly 1.
    EXPECT_FLOAT_EQ(sword.buildTimer->fillAmount, 1.0f) << "waiting behind the archer";

    const float before = archer.buildTimer->fillAmount;
    EXPECT_GT(before, 0.9f);
    // Long enough to see the archer's timer move, but short of its build time, as the check for
    // more than 0 requires.
    RunGameSeconds(1.0);
    EXPECT_LT(archer.buildTimer->fillAmount, before) << "the head's timer runs down";
    EXPECT_GT(archer.buildTimer->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(sword.buildTimer->fillAmount, 1.0f);

    // Cancelling the head: the first swordsman starts from its full build time.
    Click(archer.cancelButton->Owner());
    ASSERT_EQ(team.buildQueue.size(), 2u);
    EXPECT_EQ(team.buildQueue.front().type, UnitType::RIVOREZURA);
    // The swordsman gained nothing while it waited: its remaining time is still about its full
    // build time. The tolerance of 0.1 allows for a few frames that may have passed since the
    // click.
    EXPECT_NEAR(team.buildQueue.front().timeRemaining, team.buildQueue.front().buildTime, 0.1f);
    RunFrames(1);
    EXPECT_FALSE(Shown(archer.queueCount.Get()));
    EXPECT_FALSE(Shown(archer.buildTimer.Get()));
    EXPECT_FALSE(Shown(archer.cancelButton.Get()));
    // Cancelling the archer must leave both swordsmen queued.
    EXPECT_EQ(sword.queueCount->text, "2");
    EXPECT_GT(sword.buildTimer->fillAmount, 0.95f);
    RunGameSeconds(1.0);
    // The swordsman's timer has begun to run now that it is the head.
    EXPECT_LT(sword.buildTimer->fillAmount, 0.95f);
}

// --- Stances ------------------------------------------------------------------------

struct StanceTap {
    // The name of the toggle's object under the common parent of the three; it need not match the
    // sound, as "Garrison" plays "ManTheFort".
    const char* toggle;
    Team::Stance stance;
    const char* sound; ///< "" for none
};

TEST_F(HudTest, StanceTogglesSetTheStanceWithItsSoundAndSayNothingForTheStanceInForce) {
    Game& game = StartMatch("Skirmish");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    ASSERT_EQ(team.stance, Team::Stance::DEFEND);
    EXPECT_TRUE(Hud::instance->defendButton->isOn);

    // The order matters, since each tap starts from the stance the one before left. The first and
    // the third repeat the stance in force and must be silent; the other three change it and must
    // sound.
    const StanceTap taps[] = {{"Defend", Team::Stance::DEFEND, ""},
                              {"Attack", Team::Stance::ATTACK, "Attack"},
                              {"Attack", Team::Stance::ATTACK, ""},
                              {"Garrison", Team::Stance::GARRISON, "ManTheFort"},
                              {"Defend", Team::Stance::DEFEND, "Defend"}};
    for (const StanceTap& tap : taps) {
        Silence();
        // The three toggles are siblings, so the parent of one is enough to find any of them by
        // name.
        engine::GameObject* stances = Hud::instance->attackButton->Owner().Parent();
        Click(*stances->FindChild(tap.toggle));
        EXPECT_EQ(team.stance, tap.stance) << tap.toggle;
        const auto heard = Playing();
        // All three sounds are checked after each tap, so a wrong extra sound fails as well as a
        // missing one.
        for (const char* sound : {"Attack", "Defend", "ManTheFort"})
            EXPECT_EQ(heard.contains(sound), std::string(tap.sound) == sound) << tap.toggle << " " << sound;
        if (*tap.sound) {
            EXPECT_FLOAT_EQ(heard.at(tap.sound).volume, 1.0f);
            EXPECT_EQ(heard.at(tap.sound).priority, 0);
            EXPECT_EQ(heard.at(tap.sound).mixerGroup, "UI");
        }
        // Exactly one toggle may be on, also after a tap on the one that was on already: it must
        // not switch itself off.
        EXPECT_EQ(Hud::instance->attackButton->isOn, tap.stance == Team::Stance::ATTACK);
        EXPECT_EQ(Hud::instance->defendButton->isOn, tap.stance == Team::Stance::DEFEND);
        EXPECT_EQ(Hud::instance->garrisonButton->isOn, tap.stance == Team::Stance::GARRISON);
    }

    // A stance set elsewhere (a level's script) shows on the toggles, silently.
    Silence();
    // Goes past the toggles. On the next frame they must follow the team, and that change must not
    // play the sound of a tap.
    team.Garrison();
    RunFrames(1);
    EXPECT_TRUE(Hud::instance->garrisonButton->isOn);
    EXPECT_FALSE(Hud::instance->defendButton->isOn);
    EXPECT_TRUE(Playing().empty());
}

// --- Control panels ----------------------------------------------------------------

TEST_F(HudTest, EachKindGetsItsPanelAndEveryOtherKindTheSwordsmans) {
    StartMatch("Skirmish");
    RunFrames(1);
    Hud& hud = *Hud::instance;
    // Five kinds have a panel of their own. The gold and elite variants do not inherit their base
    // kind's: ARCHER_ELITE gets the swordsman's panel, not the archer's, and so do the giant and
    // DIZIV.
    const std::pair<UnitType, game::Controls*> cases[] = {
        {UnitType::ARCHER, hud.archerControls.Get()},          {UnitType::VUVIVAZU, hud.vuvivazuControls.Get()},
        {UnitType::VEVERORO, hud.veveroroControls.Get()},      {UnitType::MINER, hud.minerControls.Get()},
        {UnitType::RIVOREZURA, hud.rivorezuraControls.Get()},  {UnitType::VUVIVAZU_GOLD, hud.rivorezuraControls.Get()},
        {UnitType::VUVIVAZU_ELITE, hud.rivorezuraControls.Get()}, {UnitType::ARCHER_ELITE, hud.rivorezuraControls.Get()},
        {UnitType::GIANT, hud.rivorezuraControls.Get()},       {UnitType::DIZIV, hud.rivorezuraControls.Get()},
    };
    const game::Controls* panels[] = {hud.rivorezuraControls.Get(), hud.minerControls.Get(), hud.vuvivazuControls.Get(),
                                      hud.archerControls.Get(), hud.veveroroControls.Get()};
    for (const game::Controls* panel : panels) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->Owner().ActiveSelf()) << "hidden while nothing is selected";
    }
    for (const auto& [kind, expected] : cases) {
        // Nothing is hidden between two cases, so activating a kind must itself put away the panel
        // of the previous one.
        hud.ActivateUnitControls(kind);
        EXPECT_EQ(hud.currentControls, expected) << engine::EnumName(kind);
        for (const game::Controls* panel : panels)
            EXPECT_EQ(panel->Owner().ActiveSelf(), panel == expected) << engine::EnumName(kind);
    }
    // Must clear the current panel as well as hide it, or the display would still point to a panel
    // nobody sees.
    hud.HideUnitControls();
    EXPECT_EQ(hud.currentControls, nullptr);
    for (const game::Controls* panel : panels) EXPECT_FALSE(panel->Owner().ActiveSelf());
}

// --- Screens and top buttons ---------------------------------------------------------

TEST_F(HudTest, TheBriefingsCloseButtonStartsTheMatch) {
    Game& game = StartMatch("Skirmish", false);
    game::StartOfGameScroll& scroll = *Hud::instance->startOfGameScroll.Get();
    engine::GameObject* close = scroll.Owner().FindChild("Close");
    ASSERT_NE(close, nullptr);
    // The scroll's texts are compared by key with the level's fields, so the check does not depend
    // on the language in use.
    EXPECT_EQ(scroll.title->key, game::Level::instance->title);
    EXPECT_EQ(scroll.description->key, game::Level::instance->description);
    EXPECT_EQ(scroll.objective->key, game::Level::instance->toWin);
    EXPECT_FALSE(scroll.endlessDeadSurvivorsDisplay->ActiveSelf()) << "only in the endless mode";
    // Time stands still while the scroll is open; Close has to set the scale to 1 as well as start
    // the match.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Click(*close);
    EXPECT_TRUE(game.hasStarted);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(scroll.Owner().ActiveSelf());
}

TEST_F(HudTest, ThePauseButtonOpensThePauseScreenAndResumeGoesOn) {
    StartMatch("Skirmish");
    RunFrames(1);
    Hud& hud = *Hud::instance;
    Click(*hud.Owner().FindChild("PauseButton"));
    EXPECT_TRUE(hud.pauseMenu->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Resume must undo both effects of the pause button, the screen and the stopped time.
    Click(*hud.pauseMenu->FindChild("Resume"));
    EXPECT_FALSE(hud.pauseMenu->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(HudTest, TheStartHidesScreensAndPromptsAndTheRestartButtonOnlyInATournament) {
    StartMatch("Skirmish", false);
    RunFrames(1);
    Hud& hud = *Hud::instance;
    // Checked through the whole chain of parents, since what counts is whether the player could
    // see them.
    for (engine::GameObject* hidden : {hud.pauseMenu.Get(), hud.winScreen.Get(), hud.defeatScreen.Get(),
                                       hud.endlessDeadsDefeatScreen.Get(), hud.unitUnlockedMenu.Get(), hud.tapPrompt.Get(),
                                       hud.selectedUnit.Get()}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->ActiveInHierarchy()) << hidden->Path();
    }
    ASSERT_TRUE(hud.restartButton);
    EXPECT_TRUE(hud.restartButton->ActiveSelf()) << "a campaign match may be restarted";
    ASSERT_TRUE(hud.deselectButton);
    // Being a child of the badge, the button appears and disappears with it and needs no switching
    // of its own.
    EXPECT_EQ(hud.deselectButton->Owner().Parent(), hud.selectedUnit.Get()) << "the badge carries the deselect button";
}

} // namespace

namespace {

// --- The win screen -----------------------------------------------------------------

TEST_F(HudTest, TheWinScreenShowsTheGemsTheMatchGave) {
    Game& match = StartMatch("Skirmish");
    // Loaded first, so that the count taken on the next line is the stored one and the reward can
    // be measured against it.
    game::ShopData::Load();
    const int32_t before = game::ShopData::gems;
    RunGameSeconds(1.0);
    match.Win();
    // The win screen does not follow Win at once, so the match has to run on for a while first.
    RunGameSeconds(4.2, 400);
    ASSERT_TRUE(Hud::instance->winScreen->ActiveInHierarchy());
    // Counted in frames, because game time would not advance here and a wait in game seconds could
    // not end by itself.
    RunFrames(300); // time stands still on the screen while the gems fly in
    const auto* menu = Hud::instance->winScreen->GetComponent<game::WinMenu>();
    ASSERT_TRUE(menu && menu->gemsText);
    // With a reward of 0 the two comparisons below could hold even if nothing had been paid out.
    EXPECT_GT(match.gemReward, 0);
    EXPECT_EQ(game::ShopData::gems, before + match.gemReward) << "the store got them";
    EXPECT_EQ(menu->gemsText->text, std::to_string(match.gemReward)) << "and the screen says so";
}

} // namespace
