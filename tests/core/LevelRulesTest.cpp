/*
 * Checks the rules a level applies during a match: its message box, the timed stance tips, the
 * lock on the command controls, the pointer arrow and two small queries. The fixture starts a
 * match on a bare level, and the tests then reach the running objects through static instance
 * pointers, so StartQuiet has to come before the accessors. Some tests set fields by hand and call
 * a rule directly, while others let game time run and watch the level act by itself. Tip flags
 * live in static CampaignData and in its store, which is why tests reset or reload them
 * explicitly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "modes/Personality.h"
#include "modes/TutorialArrow.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"

namespace {

using game::CampaignData;
using game::Game;
using game::Hud;
using game::Level;
using game::Team;
using game::TutorialArrow;

/// Counts how often its object is shown (each showing restarts the box's appearance).
class ShowCounter : public engine::Component {
public:
    // Tests set this back to zero between cases, so a count covers one sequence of calls only.
    int shows = 0;
    void OnEnable() override { ++shows; }
};

/// A quiet level: no gold, no starting units, no reinforcements, so nothing but the
/// test changes either side's population.
std::string QuietLevel(const std::string& levelType) {
    // The type is spliced between two raw string pieces without escaping, so it has to be a plain
    // word such as DEFENCE or the JSON breaks.
    return R"({"name": "Quiet", "tag": "Level", "components": [{
        "type": "Level", "title": "level1_title", "levelType": ")" +
           levelType + R"(",
        "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 1500, "startingGold": 0,
                         "unitTypes": ["MINER", "RIVOREZURA"]},
        "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1000, "startingGold": 0,
                      "unitTypes": ["MINER", "RIVOREZURA"]},
        "desperationSpawnGroup": {"units": []}}]})";
}

// Adds the quiet levels, an English text table and short accessors to the match fixture. The
// accessors dereference static pointers, so they are valid only once a match has been started.
class LevelRulesTest : public matchtest::MatchFixture {
protected:
    void TearDown() override {
        // The current localization is a global pointer to this fixture's own member, so it has to
        // be detached before the fixture is destroyed.
        engine::Localization::SetCurrent(nullptr);
        MatchFixture::TearDown();
        // These statics outlive a test. Left set, they would make the null check in StartQuiet
        // pass on a stale pointer in the next test.
        TutorialArrow::instance = nullptr;
        Level::instance = nullptr;
        Hud::instance = nullptr;
        Game::instance = nullptr;
    }

    /// A running match of the quiet level of that type.
    Game& StartQuiet(const std::string& levelType = "STANDARD") {
        // Content is registered on the first call only, so a test can start a second match on the
        // same index. Both levels are written at once because a later call may ask for the other
        // type. UseContent has to precede LoadTables, which dereferences the index.
        if (!index) {
            Content("Levels/Test/Quiet.json", QuietLevel("STANDARD"));
            Content("Levels/Test/QuietDefence.json", QuietLevel("DEFENCE"));
            UseContent();
            localization.LoadTables(*index);
            localization.Restore("en");
            engine::Localization::SetCurrent(&localization);
        }
        // Any type other than the exact text DEFENCE starts the standard level.
        Game& game = StartMatch(levelType == "DEFENCE" ? "Test/QuietDefence" : "Test/Quiet");
        // A fatal assertion cannot be used in a function that returns a value, so a missing level
        // is reported here without ending the test.
        EXPECT_NE(Level::instance, nullptr);
        return game;
    }

    Level& TheLevel() { return *Level::instance; }
    engine::GameObject& Box() { return *Game::instance->tutorialMessage.Get(); }
    std::string BoxText() {
        // A box without a text component gives an empty string, so a comparison fails instead of
        // dereferencing null.
        auto* text = Box().GetComponentInChildren<engine::Text>(true);
        return text ? text->text : std::string();
    }
    Team& User() { return *Game::instance->friendlyTeam; }
    // StartQuiet makes this the current localization; tests switch its language directly.
    engine::Localization localization;
    Team& Enemy() { return *Game::instance->enemyTeam; }

    /// The user's side as it has stood for `seconds` in `stance`.
    void SetUser(int32_t military, Team::Stance stance, double seconds) {
        // Writes the fields directly instead of giving the team a command, so any population and
        // any age of stance can be set up. The start time is back-dated: at clock 0.5 with 61
        // seconds it becomes -60.5.
        User().militaryPopulation = military;
        User().stance = stance;
        User().timeOfStanceChange = static_cast<float>(engine::Time::time() - seconds);
    }
};

// --- The message box --------------------------------------------------------------

TEST_F(LevelRulesTest, TheSameKeyEveryFrameShowsTheBoxOnce) {
    StartQuiet();
    auto* counter = Box().AddComponent<ShowCounter>();
    // Frames run between the calls, so the level's own updates get a chance to disturb the box as
    // well.
    for (int frame = 0; frame < 5; ++frame) {
        TheLevel().ShowTutorialMessage("tip_attack");
        RunFrames(1);
    }
    EXPECT_TRUE(Box().ActiveSelf());
    EXPECT_EQ(counter->shows, 1);
    EXPECT_EQ(BoxText(), "Your army is strong. Press Attack to march on the enemy statue!");

    // The box is still visible from the first key here, so a count of two shows that a different
    // key restarts even a visible box. The new text also has to come from the language just
    // chosen.
    ASSERT_TRUE(localization.SetLanguage("de"));
    TheLevel().ShowTutorialMessage("tip_defend");
    EXPECT_EQ(BoxText(), "Einheiten in der Burg sind geschützt. Drücke Verteidigen, um sie wieder hinauszuschicken.");
    EXPECT_EQ(counter->shows, 2);
}

TEST_F(LevelRulesTest, MessageBoxSequences) {
    struct Step {
        enum { SHOW, HIDE } what;
        // Read for SHOW steps only; a HIDE step ignores it.
        const char* key;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool shown;
        // The key expected to be remembered at the end. Hiding leaves it in place, and that is
        // what keeps a repeat of the same key from reopening the box.
        const char* current;
        int shows;
    };
    // In the third case tip_attack shows the box (1), tip_defend differs and shows it again (2),
    // and after the hide tip_attack differs from the remembered tip_defend, so it shows once more
    // (3).
    const Case cases[] = {
        // A key shown, hidden and shown again stays hidden: lessons call it every frame.
        {"same key after hiding", {{Step::SHOW, "tip_attack"}, {Step::HIDE, ""}, {Step::SHOW, "tip_attack"}},
         false, "tip_attack", 1},
        {"same key every frame after hiding",
         {{Step::SHOW, "tip_attack"}, {Step::HIDE, ""}, {Step::SHOW, "tip_attack"}, {Step::SHOW, "tip_attack"}},
         false, "tip_attack", 1},
        {"another key in between",
         {{Step::SHOW, "tip_attack"}, {Step::SHOW, "tip_defend"}, {Step::HIDE, ""}, {Step::SHOW, "tip_attack"}},
         true, "tip_attack", 3},
        {"hidden stays hidden", {{Step::SHOW, "tip_defend"}, {Step::HIDE, ""}}, false, "tip_defend", 1},
        {"an untranslated key shows itself", {{Step::SHOW, "no_such_text_key"}}, true, "no_such_text_key", 1},
    };
    StartQuiet();
    auto* counter = Box().AddComponent<ShowCounter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgetting the key makes the first step of each case count as new; the second case
        // starts with the very key the first one left behind. The counter is zeroed last, so that
        // nothing done during this reset is counted.
        TheLevel().currentMessage.clear();
        TheLevel().HideTutorialMessage();
        counter->shows = 0;
        for (const Step& step : c.steps) {
            if (step.what == Step::SHOW) TheLevel().ShowTutorialMessage(step.key);
            else TheLevel().HideTutorialMessage();
        }
        EXPECT_EQ(Box().ActiveSelf(), c.shown);
        EXPECT_EQ(TheLevel().currentMessage, c.current);
        EXPECT_EQ(counter->shows, c.shows);
    }
    // Reads what the last case left in the box, so the untranslated key has to stay at the end of
    // the table.
    EXPECT_EQ(BoxText(), "no_such_text_key");
}

TEST_F(LevelRulesTest, TextTipsHideFourSecondsOfGameTimeLater) {
    struct Case {
        const char* key;
        void (Level::*show)();
    };
    const Case cases[] = {{"tip_reinforcements", &Level::ShowReinforcementsTip}, {"tip_poison", &Level::ShowPoisonTip}};
    StartQuiet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        (TheLevel().*c.show)();
        EXPECT_EQ(TheLevel().currentMessage, c.key);
        EXPECT_TRUE(Box().ActiveSelf());
        // Frames go on while game time stands still, which separates a timer on game time from one
        // that counts frames or real time.
        engine::Time::SetTimeScale(0.0f);
        RunFrames(400);
        EXPECT_TRUE(Box().ActiveSelf()) << "a pause does not count";
        engine::Time::SetTimeScale(1.0f);
        // The two runs add up to 3.9 and then 4.1 seconds, closing in on the four second limit
        // from both sides. The scale has to be back at one first, or game time would not advance.
        RunGameSeconds(3.9);
        EXPECT_TRUE(Box().ActiveSelf());
        RunGameSeconds(0.2);
        EXPECT_FALSE(Box().ActiveSelf());
    }
}

// --- The stance tips --------------------------------------------------------------

TEST_F(LevelRulesTest, AttackTipRule) {
    using S = Team::Stance;
    struct Case {
        const char* name;
        int32_t user, enemy;
        S stance;
        double seconds;
        Level::LEVEL_TYPE levelType;
        bool isInRailsTutorial;
        bool shown;
    };
    const auto STANDARD = Level::LEVEL_TYPE::STANDARD;
    // The tip needs more than 10 fighters, and one and a half times their number must exceed the
    // enemy's: 11 gives 16.5, which beats 16 but not 17. Each row that expects no tip breaks
    // exactly one condition, so a failing row names the condition at fault. The row with 10
    // fighters, for example, faces no enemy and has waited 600 seconds.
    const Case cases[] = {
        {"11 against 16 after a minute", 11, 16, S::DEFEND, 61, STANDARD, false, true},
        {"10 never", 10, 0, S::DEFEND, 600, STANDARD, false, false},
        {"11 against 17 (16.5 is not more)", 11, 17, S::DEFEND, 61, STANDARD, false, false},
        {"not a minute yet", 11, 0, S::DEFEND, 59, STANDARD, false, false},
        {"attacking already", 20, 0, S::ATTACK, 600, STANDARD, false, false},
        {"a defence level", 20, 0, S::DEFEND, 600, Level::LEVEL_TYPE::DEFENCE, false, false},
        {"an arena level", 11, 16, S::DEFEND, 61, Level::LEVEL_TYPE::ARENA, false, true},
        {"a scripted lesson", 20, 0, S::DEFEND, 600, STANDARD, true, false},
    };
    StartQuiet();
    RunGameSeconds(0.5); // a clock past zero, so a stance can have begun before it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tip already marked as shown would not come again, so the flag and the remembered key
        // are cleared for every row. Otherwise one row's result would leak into the next.
        CampaignData::hasShownAttackTip = false;
        TheLevel().currentMessage.clear();
        TheLevel().levelType = c.levelType;
        TheLevel().isInRailsTutorial = c.isInRailsTutorial;
        Enemy().militaryPopulation = c.enemy;
        SetUser(c.user, c.stance, c.seconds);
        // The rule is called directly with no frames in between, so it judges exactly the values
        // set above.
        TheLevel().CheckForStanceTips();
        EXPECT_EQ(CampaignData::hasShownAttackTip, c.shown);
        EXPECT_EQ(TheLevel().currentMessage == "tip_attack", c.shown);
    }
}

TEST_F(LevelRulesTest, AttackTipComesAfterAMinuteOfDefendingWithElevenFighters) {
    StartQuiet();
    Enemy().militaryPopulation = 16;
    SetUser(11, Team::Stance::DEFEND, 0.0);
    // Here the level has to run the check itself as time passes. The stops at 59.5 and 60.5
    // seconds enclose the minute, so the tip is about half a second old at the second stop and its
    // one second arrow is still visible.
    RunGameSeconds(59.5);
    EXPECT_FALSE(CampaignData::hasShownAttackTip);
    EXPECT_FALSE(Box().ActiveSelf());
    RunGameSeconds(1.0);
    EXPECT_TRUE(CampaignData::hasShownAttackTip);
    EXPECT_EQ(TheLevel().currentMessage, "tip_attack");
    EXPECT_TRUE(Box().ActiveSelf());
    ASSERT_NE(TutorialArrow::instance, nullptr);
    EXPECT_TRUE(TutorialArrow::instance->IsShowing());

    // The arrow's own second runs out first, the message after 4 s.
    RunGameSeconds(1.1);
    EXPECT_FALSE(TutorialArrow::instance->IsShowing());
    EXPECT_TRUE(Box().ActiveSelf());
    RunGameSeconds(3.0);
    EXPECT_FALSE(Box().ActiveSelf());
}

TEST_F(LevelRulesTest, NoAttackTipInADefenceLevel) {
    StartQuiet("DEFENCE");
    // Confirms that the type written in the JSON reached the level, since the missing tip means
    // something only in a defence level.
    ASSERT_EQ(TheLevel().levelType, Level::LEVEL_TYPE::DEFENCE);
    SetUser(20, Team::Stance::DEFEND, 0.0);
    Enemy().militaryPopulation = 0;
    // With 20 fighters against none, 90 seconds of defending would be ample for the tip in a
    // standard level, so only the level type can hold it back.
    RunGameSeconds(90.0);
    EXPECT_FALSE(CampaignData::hasShownAttackTip);
    EXPECT_NE(TheLevel().currentMessage, "tip_attack");
}

TEST_F(LevelRulesTest, DefendTipAfterHalfAMinuteOfGarrisonAndNeverAgainForTheSlot) {
    StartQuiet();
    // Uses the real command rather than SetUser, so the team itself records when the stance began.
    ASSERT_TRUE(User().Garrison());
    RunGameSeconds(29.5);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);
    RunGameSeconds(1.0);
    EXPECT_TRUE(CampaignData::hasShownDefendTip);
    EXPECT_EQ(TheLevel().currentMessage, "tip_defend");
    EXPECT_TRUE(TutorialArrow::instance->IsShowing());

    // The arrow stands 1.5 world units short of the defend toggle's centre.
    const engine::Vec2 toggle = Hud::instance->defendButton->Owner().GetComponent<engine::RectTransform>()->ScreenCenter();
    // The arrow's distance is given in world units but measured on screen, so it is converted with
    // the camera's scale before comparing, with half a pixel of tolerance.
    const float pixels = 1.5f * engine::Camera::Main()->PixelsPerUnit();
    EXPECT_NEAR(engine::Vec2::Distance(TutorialArrow::instance->TipPosition(), toggle), pixels, 0.5f);

    RunGameSeconds(5.0);
    EXPECT_FALSE(Box().ActiveSelf());
    EXPECT_FALSE(TutorialArrow::instance->Owner().ActiveSelf()) << "HideTips hides the arrow's object";

    // Again in this match: nothing.
    ASSERT_TRUE(User().Defend());
    // Leaving and entering again starts a new garrison period, and 31 seconds would be enough for
    // a tip. Only the flag prevents it.
    ASSERT_TRUE(User().Garrison());
    RunGameSeconds(31.0);
    EXPECT_FALSE(Box().ActiveSelf());

    // Nor in the next match on the same slot: the flag came back from the store.
    CampaignData::ResetProcessState();
    StartQuiet();
    // Checked before any game time passes, so the flag cannot have been set by a tip in the new
    // match.
    EXPECT_TRUE(CampaignData::hasShownDefendTip);
    ASSERT_TRUE(User().Garrison());
    RunGameSeconds(31.0);
    EXPECT_FALSE(Box().ActiveSelf());
    EXPECT_NE(TheLevel().currentMessage, "tip_defend");
}

TEST_F(LevelRulesTest, TipsAreSavedPerSlotAtOnce) {
    StartQuiet();
    // The test returns to slot 0 by number further down, so the tip has to be earned in that slot.
    ASSERT_EQ(CampaignData::saveSlotIndex, 0);
    Enemy().militaryPopulation = 0;
    SetUser(11, Team::Stance::DEFEND, 61.0);
    TheLevel().CheckForStanceTips();
    ASSERT_TRUE(CampaignData::hasShownAttackTip);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);

    // Read back through the store, as a later start-up would.
    CampaignData::ResetProcessState();
    CampaignData::SetSaveSlot(1);
    CampaignData::Load();
    EXPECT_FALSE(CampaignData::hasShownAttackTip) << "another slot has its own tips";
    CampaignData::SetSaveSlot(0);
    CampaignData::Load();
    EXPECT_TRUE(CampaignData::hasShownAttackTip);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);
}

// --- The command lock -------------------------------------------------------------

TEST_F(LevelRulesTest, InteractionLockWithAndWithoutTheSpellBar) {
    StartQuiet();
    Hud& hud = *Hud::instance;
    // Gathered as the common base type so that one loop can check toggles and buttons alike. The
    // build buttons are also kept under their own type for the enabled check at the end.
    std::vector<engine::Selectable*> controls = {hud.attackButton.Get(), hud.defendButton.Get(), hud.garrisonButton.Get()};
    std::vector<engine::Button*> buildButtons;
    for (auto& ref : hud.unitBuildButtons) {
        ASSERT_TRUE(ref);
        buildButtons.push_back(ref->GetComponent<engine::Button>());
        controls.push_back(buildButtons.back());
    }
    // Stops the test before a missing component would be dereferenced in the loops below.
    for (engine::Selectable* control : controls) ASSERT_NE(control, nullptr);

    // Without a spell bar the lock still takes the rest.
    hud.inventoryHud.target.Reset(nullptr);
    TheLevel().DisableAllInteractions();
    for (engine::Selectable* control : controls) EXPECT_FALSE(control->interactable) << control->Owner().Path();
    TheLevel().EnableAllInteractions();
    for (engine::Selectable* control : controls) EXPECT_TRUE(control->interactable) << control->Owner().Path();

    // With a spell bar, its first toggle is locked too; unlocking also enables a
    // build button a lesson switched off.
    engine::GameObject* bar = engine::GameObject::Create("SpellBar");
    engine::GameObject* opener = engine::GameObject::Create("Opener", bar);
    auto* barToggle = opener->AddComponent<engine::Toggle>();
    hud.inventoryHud.target.Reset(bar);
    TheLevel().DisableAllInteractions();
    EXPECT_FALSE(barToggle->interactable);
    // Enabled is a separate state from interactable, and the lock changes the latter. Switching
    // the component off here shows that unlocking restores both.
    buildButtons[0]->SetEnabled(false);
    TheLevel().EnableAllInteractions();
    EXPECT_TRUE(barToggle->interactable);
    EXPECT_TRUE(buildButtons[0]->Enabled());
    for (engine::Selectable* control : controls) EXPECT_TRUE(control->interactable) << control->Owner().Path();
}

// --- The pointer arrow ------------------------------------------------------------

TEST_F(LevelRulesTest, PointerArrowLivesUntilItsTimeRunsOutWithoutANewCall) {
    StartQuiet();
    TutorialArrow* arrow = TutorialArrow::instance;
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->IsShowing()) << "hidden at start";

    const engine::Vec3 target{100.0f, 400.0f, 7.0f};
    // The arguments are the target, the gap to it in world units and the lifetime in seconds. The
    // checks below use only the target's x and y.
    arrow->PointAt(target, 1.5f, 1.0f);
    EXPECT_TRUE(arrow->IsShowing());
    // Its tip stands where asked and it points at the target.
    engine::RectTransform& rect = *arrow->arrow.Get();
    // The arrow's local origin is its tip, and a point at negative x lies back along its shaft. If
    // the tail is farther from the target than the tip, the arrow faces the target.
    const engine::Vec2 tip = rect.LocalToScreenPoint({0.0f, 0.0f});
    const engine::Vec2 tail = rect.LocalToScreenPoint({-100.0f, 0.0f});
    const engine::Vec2 at{target.x, target.y};
    EXPECT_NEAR(engine::Vec2::Distance(tip, arrow->TipPosition()), 0.0f, 0.5f);
    EXPECT_NEAR(engine::Vec2::Distance(tip, at), 1.5f * engine::Camera::Main()->PixelsPerUnit(), 0.5f);
    EXPECT_GT(engine::Vec2::Distance(tail, at), engine::Vec2::Distance(tip, at));

    RunGameSeconds(0.9);
    EXPECT_TRUE(arrow->IsShowing());
    // Without renewal the arrow would end at 1.0 second, yet it must still show after 0.9 + 0.9 =
    // 1.8. Counted from this call, the later 0.2 brings it to 1.1 and ends it.
    arrow->PointAt(target, 1.5f, 1.0f); // a new call renews it
    RunGameSeconds(0.9);
    EXPECT_TRUE(arrow->IsShowing());
    engine::Time::SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_TRUE(arrow->IsShowing()) << "a pause does not count";
    engine::Time::SetTimeScale(1.0f);
    RunGameSeconds(0.2);
    EXPECT_FALSE(arrow->IsShowing());
    // The remaining time stops at zero rather than running on into negative values.
    EXPECT_FLOAT_EQ(arrow->TimeToLive(), 0.0f);

    // Hiding its object hides it at once; the next call shows it again.
    arrow->PointAt(target, 1.0f, 5.0f);
    // Five seconds of lifetime remain, so running out of time cannot be what hides the arrow here.
    TheLevel().HideTips();
    EXPECT_FALSE(arrow->IsShowing());
    arrow->PointAt(target, 1.0f, 5.0f);
    EXPECT_TRUE(arrow->IsShowing());
}

// --- Small questions --------------------------------------------------------------

TEST_F(LevelRulesTest, RetinaFromTheLargerScreenSide) {
    struct Case {
        int width, height;
        bool retina;
    };
    // The larger side has to reach 2048, whichever way the screen is turned; 2047 falls one short.
    const Case cases[] = {{2048, 1536, true}, {1536, 2048, true}, {2047, 1536, false}, {1280, 720, false}};
    for (const Case& c : cases) {
        // The query is static and depends on the screen size set here, so this test needs no
        // match.
        input->SetScreenSize(c.width, c.height);
        EXPECT_EQ(Level::ShouldLoadRetina(), c.retina) << c.width << " x " << c.height;
    }
}

TEST_F(LevelRulesTest, PersonalityTypeOfTheLevelsOpponent) {
    StartQuiet();
    Level& level = TheLevel();
    // With no personality set the answer must be a plain false, even for FILLER, not a dereference
    // of null.
    EXPECT_FALSE(level.IsPersonalityType(game::PersonalityType::FILLER)) << "no opponent";
    engine::GameObject* object = engine::GameObject::Create("Opponent");
    auto* personality = object->AddComponent<game::Personality>();
    personality->type = game::PersonalityType::GOTH;
    level.personality = personality;
    EXPECT_TRUE(level.IsPersonalityType(game::PersonalityType::GOTH));
    EXPECT_FALSE(level.IsPersonalityType(game::PersonalityType::NERD));
    // Detaches the object this test made, so the level no longer points at it when teardown
    // begins.
    level.personality = nullptr;
}

} // namespace
