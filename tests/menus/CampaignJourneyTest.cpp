// A new player's campaign through the real scenes, pressing what a player presses:
// the main menu, the play menu, a new campaign on Normal, three won levels each
// followed by the armory (every point spent), the shop on the way and the map; then
// the game is started again and Continue leads back to where the player stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Level.h"
#include "core/LoadingScreen.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "interface/ButtonCall.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "menus/MenuFixture.h"
#include "modes/Tutorial.h"
#include "modes/TutorialArrow.h"
#include "progress/CampaignData.h"

namespace {

using game::CampaignData;

class CampaignJourneyTest : public menutest::MenuFixture {
protected:
    /// The active, interactable button bound to `call` (with `argument`) in the active scene.
    static engine::GameObject* ButtonFor(const std::string& call, const std::string& argument = "") {
        engine::GameObject* found = nullptr;
        for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
            root->VisitTree(false, [&](const engine::GameObject& object) {
                const auto* binding = object.GetComponent<game::ButtonCall>();
                const auto* button = object.GetComponent<engine::Button>();
                if (binding && button && binding->call == call && binding->argument == argument &&
                    object.ActiveInHierarchy() && button->interactable) {
                    found = const_cast<engine::GameObject*>(&object);
                    return false;
                }
                return true;
            });
        return found;
    }

    /// Presses the button bound to `call` through the pointer path.
    void Press(const std::string& call, const std::string& argument = "") {
        engine::GameObject* button = ButtonFor(call, argument);
        ASSERT_NE(button, nullptr) << "no button for " << call << " " << argument << " in " << ActiveScene();
        Click(*button);
    }

    /// Plays the level that just opened to a win and leaves its screens for the armory.
    void WinTheMatch(int levelBefore) {
        ASSERT_TRUE(RunUntil([] { return game::Game::instance && game::Hud::instance; }));
        game::Game& match = *game::Game::instance;
        EXPECT_EQ(game::Game::levelToLoad, "Level" + std::to_string(levelBefore));
        if (engine::GameObject* close = game::Hud::instance->startOfGameScroll->Owner().FindChild("Close"))
            Click(*close);
        RunGameSeconds(1.0);
        match.Win();
        ASSERT_TRUE(RunUntil([] { return game::Hud::instance->winScreen->ActiveInHierarchy(); }, 600));
        EXPECT_EQ(CampaignData::level, levelBefore + 1);
        Click(*game::Hud::instance->winScreen->FindChild("Continue"));
        // Each newly unlocked kind is shown in turn before the armory.
        for (int shown = 0; shown < 6 && ActiveScene() == "Game"; ++shown) {
            if (game::Hud::instance && game::Hud::instance->unitUnlockedMenu->ActiveInHierarchy())
                Click(*game::Hud::instance->unitUnlockedMenu->FindChild("Close"));
            RunFrames(30);
        }
        ASSERT_TRUE(RunUntilScene("Armory")) << ActiveScene();
    }

    /// Spends every point on the first upgrades that take one, then leaves for the map
    /// (through the shop on the way after a win).
    void SpendEveryPointAndGoOn() {
        int guard = 0;
        while (CampaignData::upgradePoints > 0 && guard++ < 40) {
            // The upgrade cards are the buttons bound with their key.
            bool spent = false;
            for (const std::string& key :
                 {CampaignData::U_MINER_BAG, CampaignData::U_MINER_PICKAXE, CampaignData::U_STATUE_HEALTH,
                  CampaignData::U_STATUE_INCOME, CampaignData::U_CASTLE_ARCHER}) {
                if (CampaignData::GetUpgradeLevel(key) >= CampaignData::GetUpgradeMaxLevel(key)) continue;
                if (!ButtonFor("ArmoryMenu.SelectUpgrade", key)) continue;
                const int before = CampaignData::upgradePoints;
                Press("ArmoryMenu.SelectUpgrade", key);
                Press("ArmoryMenu.Upgrade");
                EXPECT_EQ(CampaignData::upgradePoints, before - 1) << key;
                spent = true;
                break;
            }
            ASSERT_TRUE(spent) << "a point is left and no card takes it";
        }
        Press("ArmoryMenu.ReadyButton");
        ASSERT_TRUE(RunUntil([] { return ActiveScene() != "Armory"; }));
        if (ActiveScene() != "Map") {
            ASSERT_TRUE(RunUntilScene("Shop")) << ActiveScene();
            Press("Shop.ReadyButton");
        }
        ASSERT_TRUE(RunUntilScene("Map")) << ActiveScene();
    }

    /// Waits for the flag on the current level and presses its play button.
    void PlayFromTheMap() {
        engine::GameObject* play = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (play = ButtonFor("MapTrail.PlayButton")) != nullptr; }, 3000))
            << "the flag reaches the current level";
        RunGameSeconds(1.5); // the flag lands before the player can press it
        Click(*play);
        ASSERT_TRUE(RunUntilScene("Game"));
    }
};

TEST_F(CampaignJourneyTest, ANewCampaignPlayedOverThreeLevelsAndContinuedAfterARestart) {
    OpenScene("MainMenu");
    Press("MainMenu.PlayMenuButton");
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    Press("PlayMenu.PlayButton");
    ASSERT_TRUE(RunUntilScene("CampaignMenu"));
    // No campaign yet: the difficulty choice is open at once.
    Press("CampaignMenu.StartNewCampaignWithDifficulty", "0");
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(CampaignData::saveSlotIndex, 0);
    EXPECT_EQ(CampaignData::difficulty, 0);
    // The first level is the lesson, which waits behind the briefing: no arrow over it.
    RunFrames(30);
    ASSERT_TRUE(game::Hud::instance && game::Hud::instance->startOfGameScroll->Owner().ActiveInHierarchy());
    EXPECT_NE(dynamic_cast<game::Tutorial*>(game::Level::instance), nullptr);
    EXPECT_FALSE(game::TutorialArrow::instance && game::TutorialArrow::instance->IsShowing());

    for (int level = 1; level <= 3; ++level) {
        if (level > 1) PlayFromTheMap();
        WinTheMatch(level);
        SpendEveryPointAndGoOn();
        EXPECT_EQ(CampaignData::upgradePoints, 0);
        EXPECT_EQ(CampaignData::level, level + 1);
    }

    // Quit and start again: a new process finds the campaign on disk.
    engine->Scenes().CloseAll();
    SaveFromEarlierRun({});
    OpenScene("MainMenu");
    Press("MainMenu.PlayMenuButton");
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    Press("PlayMenu.PlayButton");
    ASSERT_TRUE(RunUntilScene("CampaignMenu"));
    Press("SaveSlot.OnButtonPress");
    ASSERT_TRUE(RunUntilScene("Map"));
    EXPECT_EQ(CampaignData::level, 4);
    EXPECT_EQ(CampaignData::GetUpgradeLevel(CampaignData::U_RIVOREZURA_SWORD), 1) << "the free sword of level 4";
    PlayFromTheMap();
    EXPECT_EQ(game::Game::levelToLoad, "Level4");
}

} // namespace
