// The campaign map's screen: the counters and their notices, the navigation buttons
// and Escape, the finished campaign's level buttons with the flag's glide, and the
// one-time hint.
#include <string>

#include <gtest/gtest.h>

#include "core/LoadingScreen.h"
#include "engine/input/InputSystem.h"
#include "engine/object/Handle.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "menus/ArmoryMenu.h"
#include "menus/CampaignFinishedMap.h"
#include "menus/MapFixture.h"
#include "menus/TapToPlayAnyLevelOnlyShowOnce.h"
#include "progress/ShopData.h"

namespace {

using game::CampaignData;
using game::MapTrail;

// Reads the text component on the named object itself, so the path has to end at the label. A
// missing object or component gives a marker with the path, which shows up in the failed
// comparison.
std::string Shown(const char* path) {
    engine::GameObject* object = engine::GameObject::Find(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no text at " + std::string(path) + ">";
}

// False for an object that is missing, switched off, or under a parent that is switched off.
bool Active(const char* path) {
    engine::GameObject* object = engine::GameObject::Find(path);
    return object && object->ActiveInHierarchy();
}

// --- counters ----------------------------------------------------------------------

struct CounterCase {
    int gems, points;
    bool gemNotice, pointNotice;
};

class MapCounters : public maptest::MapFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(MapCounters, ShowTheStoresAndTheirNotices) {
    const CounterCase& c = GetParam();
    // The map is opened first because `OpenMap` loads the campaign data, which could overwrite
    // points set earlier. The values are then changed behind the open screen's back, so the
    // counters must follow the stores while the map is showing.
    OpenMap(2);
    game::ShopData::gems = c.gems;
    CampaignData::upgradePoints = c.points;
    RunFrames(2);
    EXPECT_EQ(Shown("MapCanvas/Gems/Count"), std::to_string(c.gems));
    EXPECT_EQ(Shown("MapCanvas/UpgradePoints/Count"), std::to_string(c.points));
    EXPECT_EQ(Active("MapCanvas/ShopButton/GemsNotice"), c.gemNotice);
    EXPECT_EQ(Active("MapCanvas/ArmoryButton/UpgradePointsNotice"), c.pointNotice);
}

// 19 and 20 gems pin the limit at which the shop notice appears, and 0 and 1 point do the same for
// the armory. The last two cases raise one notice without the other, so the two cannot be wired
// together.
INSTANTIATE_TEST_SUITE_P(Stores, MapCounters,
                         ::testing::Values(CounterCase{19, 0, false, false}, CounterCase{20, 1, true, true},
                                           CounterCase{0, 2, false, true}, CounterCase{1500, 0, true, false}));

// --- navigation ----------------------------------------------------------------------

struct NavigationCase {
    const char* button; ///< null: the Escape key
    // The scene the loading screen is asked for.
    const char* scene;
    bool fromMap;       ///< ArmoryMenu::justCameFromMap afterwards
};

class MapNavigation : public maptest::MapFixture, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(MapNavigation, LeadsThroughTheLoadingScreen) {
    const NavigationCase& c = GetParam();
    OpenMap(2);
    if (c.button) {
        ClickPath(c.button);
    } else {
        input->InjectKeyDown(engine::KeyCode::ESCAPE);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::ESCAPE);
    }
    // The test stops at the load request and does not wait for the scene. The check is fatal
    // because the next line dereferences the operation.
    ASSERT_NE(game::LoadingScreen::loadingAsyncOperation, nullptr);
    EXPECT_EQ(game::LoadingScreen::loadingAsyncOperation->SceneName(), c.scene);
    EXPECT_EQ(game::LoadingScreen::previousLevel, "Map");
    EXPECT_EQ(game::ArmoryMenu::justCameFromMap, c.fromMap);
}

// The armory button alone is expected to set the flag. The fixture resets it to false before each
// test, so a true value must come from the click.
INSTANTIATE_TEST_SUITE_P(Buttons, MapNavigation,
                         ::testing::Values(NavigationCase{"MapCanvas/ArmoryButton", "Armory", true},
                                           NavigationCase{"MapCanvas/ShopButton", "Shop", false},
                                           NavigationCase{"MapCanvas/BackButton", "MainMenu", false},
                                           NavigationCase{nullptr, "MainMenu", false}));

// --- the finished campaign -------------------------------------------------------------

class FinishedMap : public maptest::MapFixture {
protected:
    // The made buttons are the template's name plus their point's index; "LevelButton" without a
    // number is the template. Null when no such button is found.
    static engine::GameObject* LevelButton(int i) {
        return engine::GameObject::Find("FinishedCampaign/LevelButtons/LevelButton" + std::to_string(i));
    }
};

TEST_F(FinishedMap, ShowsEverySegmentAndAButtonOnEveryPoint) {
    OpenMap(12, true);
    for (size_t s = 0; s < Trail().trail.size(); ++s) EXPECT_EQ(VisibleDots(s), DotCount(s)) << "segment " << s;
    EXPECT_FALSE(Marching());
    EXPECT_FALSE(Active("FinishedCampaign/LevelButtons/LevelButton")) << "the template hides";
    // Twelve levels give 13 points, because point 0 is the start of the trail. The buttons are
    // matched to the points by index.
    for (int i = 0; i <= 12; ++i) {
        engine::GameObject* button = LevelButton(i);
        ASSERT_NE(button, nullptr) << i;
        const engine::Vec3 at = button->GetTransform().Position();
        EXPECT_NEAR(at.x, Point(static_cast<size_t>(i)).x, 1e-4f) << i;
        EXPECT_NEAR(at.y, Point(static_cast<size_t>(i)).y, 1e-4f) << i;
    }
    EXPECT_EQ(Shown("FinishedCampaign/LevelButtons/LevelButton7/Tag/Label"), "7");
    EXPECT_TRUE(Flag().ActiveSelf());
    EXPECT_LT(FlagDistanceTo(12), 1e-4f) << "13 stored: the last level";
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(Active(("Map/MapPoints/Level" + std::to_string(k) + "/Crown").c_str())) << "crown " << k;
}

TEST_F(FinishedMap, APickIsSavedAndTheFlagGlidesThereAndArrivesOnce) {
    OpenMap(12, true);
    // Lets the arrival played on opening finish. Otherwise it could be mistaken for the arrival
    // that the pick below must cause.
    RunFrames(40);
    ASSERT_FALSE(FlagArriving()) << "settled on level 12";
    ClickPath("FinishedCampaign/LevelButtons/LevelButton5");
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 5);

    // The glide: 30 % of the way left each frame, arriving with "FlagArrived" once.
    float before = FlagDistanceTo(5);
    // A short distance would end the glide almost at once and make the ratio check below
    // meaningless.
    ASSERT_GT(before, 1.0f);
    RunFrames(1);
    // From a distance of 10, one frame leaves 7, accepted within 0.1.
    EXPECT_NEAR(FlagDistanceTo(5), before * 0.7f, before * 0.01f);
    EXPECT_TRUE(Trail().isPlayButtonMovingInCampaignFinishedMode);
    int arrivals = 0;
    bool wasArriving = false;
    // 120 frames are ample for the glide: at 0.7 per frame a distance of 10 falls below 0.01 after
    // 20 frames. The remaining frames would reveal a second arrival, since `wasArriving` counts
    // each start of the state and not each frame spent in it.
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        if (FlagArriving() && !wasArriving) {
            ++arrivals;
            EXPECT_LT(FlagDistanceTo(5), 0.01f) << "arrives only at the point";
            EXPECT_TRUE(FlagSounding());
        }
        wasArriving = FlagArriving();
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(Trail().isPlayButtonMovingInCampaignFinishedMode);

    // The pick is in the slot's record: a new run reads it back.
    CampaignData::ResetProcessState();
    CampaignData::Load();
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 5);
}

TEST_F(FinishedMap, ThePicksStayInsideTheCampaign) {
    OpenMap(12, true);
    auto* picker = engine::GameObject::Find("FinishedCampaign")->GetComponent<game::CampaignFinishedMap>();
    ASSERT_NE(picker, nullptr);
    struct Case { int index, saved; };
    // Picks are clamped to levels 1 to 12: 0 and -4 become 1, 13 and 99 become 12, and the two
    // ends stay as they are.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{12, 12}, Case{13, 12}, Case{-4, 1}, Case{99, 12}}) {
        picker->SelectLevel(c.index);
        // Overwrites the value in memory with one that no case expects, so the check passes only
        // if `SelectLevel` saved the clamped pick and `Load` brought it back.
        CampaignData::finishedCampaignLevelSelected = -1;
        CampaignData::Load();
        EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, c.saved) << c.index;
    }
    ClickPath("FinishedCampaign/LevelButtons/LevelButton0");
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 1) << "the start point picks level 1";
}

TEST_F(FinishedMap, ACampaignInProgressHasNoLevelButtonsAndCrownsOnlyItsWonLevels) {
    // At level 4 the levels 1 to 3 are won, so k < 4 expects crowns there and none from level 4
    // on.
    OpenMap(4);
    EXPECT_FALSE(Active("FinishedCampaign"));
    EXPECT_EQ(LevelButton(0), nullptr);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(Active(("Map/MapPoints/Level" + std::to_string(k) + "/Crown").c_str()), k < 4) << "crown " << k;
}

// --- the one-time hint -------------------------------------------------------------------

TEST_F(FinishedMap, TheHintShowsUntilItIsClosedOnce) {
    OpenMap(12, true);
    ASSERT_TRUE(Active("FinishedCampaign/HintCanvas/Hint"));
    ClickPath("FinishedCampaign/HintCanvas/Hint/Close");
    EXPECT_FALSE(Active("FinishedCampaign/HintCanvas/Hint"));
    EXPECT_EQ(store->GetInt(game::TapToPlayAnyLevelOnlyShowOnce::SEEN_KEY), 1);
    // The mark must already be written out when the hint closes, so it is not lost if the game
    // ends right afterwards.
    EXPECT_FALSE(store->HasPendingWrites()) << "flushed at once";

    OpenMap(12, true);
    // Confirms that the finished campaign's screen is really showing, so the missing hint is due
    // to the stored mark and not to a hidden parent.
    EXPECT_TRUE(Active("FinishedCampaign/LevelButtons/LevelButton3"));
    EXPECT_FALSE(Active("FinishedCampaign/HintCanvas/Hint")) << "closed once, gone for good";
}

} // namespace
