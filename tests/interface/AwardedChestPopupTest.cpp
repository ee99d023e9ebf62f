// The chest-awarded popup: one at a time, chests awarded meanwhile (also while its
// template is still loading) follow one after another, each for one play of its
// animation on real time; a popup without a state to wait for still ends; its
// button leads to the chest screen.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/ui/Button.h"
#include "interface/PopupFixture.h"
#include "menus/OpenLootBoxScreen.h"

namespace {

using game::AwardedChestPopup;

// `last` is kept between calls of Follow(), so a popup that is still up from the call before is
// not counted as a new one.
class AwardedChestPopupTest : public popuptest::PopupFixture {
protected:
    /// Runs frames for `seconds` of real time; answers how many popups appeared
    /// (counted as they are created) and checks there is never more than one.
    int Follow(double seconds) {
        int appeared = 0;
        const double end = engine::Time::UnscaledTime() + seconds;
        while (engine::Time::UnscaledTime() < end - 1e-9) {
            RunFrames(1);
            const int now = Count<AwardedChestPopup>();
            EXPECT_LE(now, 1) << "one chest popup at a time";
            // New popups are told by a change of pointer, which also catches one that replaces
            // another within a frame. A frame without a popup resets `last` to null, so the next
            // one counts even if it gets the same address.
            AwardedChestPopup* shown = now ? FirstPopup() : nullptr;
            if (shown && shown != last) ++appeared;
            last = shown;
        }
        return appeared;
    }
    static AwardedChestPopup* FirstPopup() {
        // Looks through the active scene only and takes the first popup it finds, which is enough
        // as there is never more than one.
        for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
            if (auto* popup = root->GetComponentInChildren<AwardedChestPopup>()) return popup;
        return nullptr;
    }
    AwardedChestPopup* last = nullptr;
};

TEST_F(AwardedChestPopupTest, ChestsAwardedWhileOnePlaysFollowOneAfterAnotherOnRealTime) {
    StartStage(0.0f);
    AwardedChestPopup::AwardedChest(false);
    EXPECT_EQ(Follow(1.0), 1);
    for (int i = 0; i < 3; ++i) AwardedChestPopup::AwardedChest(false);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 3);
    // At 3.3 s the first popup is still up. The second comes at about 3.5 s and is the one seen by
    // 6.8 s; the third and fourth follow at about 7 and 10.5 s, within the next 7 s. The last ends
    // at about 14 s, before the final check at 17.8 s.
    EXPECT_EQ(Follow(2.3), 0) << "the first plays its 3.5 s to the end";
    EXPECT_EQ(Follow(3.5), 1);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 2);
    EXPECT_EQ(Follow(7.0), 2);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 0);
    EXPECT_EQ(Follow(4.0), 0);
    EXPECT_EQ(Count<AwardedChestPopup>(), 0) << "the last one has gone";
}

struct LoadingCase {
    const char* name;
    // With 0 the second award finds no popup yet, only a load under way; with 2 the popup is
    // already up. Both must end in the queue.
    int framesBetween; ///< frames between the two awards (0: the same frame)
};

class AwardedWhileLoading : public AwardedChestPopupTest, public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(AwardedWhileLoading, ASecondChestIsQueuedNeverASecondPopup) {
    StartStage();
    AwardedChestPopup::AwardedChest(false);
    EXPECT_EQ(Count<AwardedChestPopup>(), 0) << "the template is still loading";
    RunFrames(GetParam().framesBetween);
    AwardedChestPopup::AwardedChest(false);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 1);
    // A popup that came up in the frames between the awards is counted here too, since `last` is
    // still null. The call ends at about 3.3 s, before the queued chest's turn.
    EXPECT_EQ(Follow(3.3), 1);
    EXPECT_EQ(Follow(3.6), 1) << "the queued chest follows";
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AwardedWhileLoading,
                         ::testing::Values(LoadingCase{"SameFrame", 0}, LoadingCase{"PopupShown", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoStateCase {
    const char* name;
    const char* animator; ///< the template's animator component, or "" for none
};

class AwardedWithoutState : public AwardedChestPopupTest, public ::testing::WithParamInterface<NoStateCase> {};

TEST_P(AwardedWithoutState, APopupWithNothingToPlayEndsAfterItsFixedTimeAndTheQueueGoesOn) {
    // The template is replaced by a bare popup, with either no animator or one whose controller
    // does not exist, before the stage starts and loads it.
    std::string components = R"({"type": "AwardedChestPopup"})";
    if (*GetParam().animator) components += std::string(", ") + GetParam().animator;
    Content("Awardedchest.json", R"({"name": "Awardedchest", "components": [)" + components + "]}");
    engine::LogCapture log;
    StartStage(0.0f);
    AwardedChestPopup::AwardedChest(false);
    AwardedChestPopup::AwardedChest(false);
    // The checks bracket the fixed time: 0.1 s before it the first popup is still up, 0.2 s after
    // it the queued one has taken over. A further full period then covers the end of the second.
    EXPECT_EQ(Follow(AwardedChestPopup::FIXED_DISPLAY_SECONDS - 0.1), 1);
    EXPECT_EQ(Count<AwardedChestPopup>(), 1);
    EXPECT_EQ(Follow(0.3), 1) << "the first ends, the queued one shows";
    EXPECT_EQ(Follow(AwardedChestPopup::FIXED_DISPLAY_SECONDS), 0);
    EXPECT_EQ(Count<AwardedChestPopup>(), 0);
    EXPECT_EQ(log.Count("has no animator state to play"), 2u) << "one line per popup";
}

INSTANTIATE_TEST_SUITE_P(Cases, AwardedWithoutState,
                         ::testing::Values(NoStateCase{"NoAnimator", ""},
                                           NoStateCase{"MissingController",
                                                       R"({"type": "Animator", "controller": "Interface/Popups/Nothing",
                                                           "updateMode": "UNSCALED"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AwardedChestPopupTest, WithoutItsTemplateNothingShowsAndNothingIsQueued) {
    // The file is removed before the stage starts, so there is nothing to load when the award asks
    // for it.
    std::filesystem::remove(contentRoot / "Awardedchest.json");
    engine::LogCapture log;
    StartStage();
    AwardedChestPopup::AwardedChest(false);
    // These frames let the failed load come to its end. The second award must then try again and
    // log its own line; if the first still counted as loading, the chest would sit in the queue
    // for a popup that never comes.
    RunFrames(2);
    AwardedChestPopup::AwardedChest(false);
    RunFrames(2);
    EXPECT_EQ(Count<AwardedChestPopup>(), 0);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 0);
    EXPECT_EQ(log.Count("no template \"Awardedchest\""), 2u);
}

TEST_F(AwardedChestPopupTest, ItsButtonShowsTheChestScreenWithoutOpeningAChest) {
    // A minimal chest screen is enough here, as the test only asks whether it shows.
    Content("OpenLootBox.json", R"({"name": "OpenLootBox", "components": [{"type": "OpenLootBoxScreen"}]})");
    StartStage();
    game::ShopData::Load();
    // One chest is in the inventory, so there is something that could be opened. It must still be
    // there after the press.
    game::ShopData::GiveItem(game::ShopData::Item::BASIC_LOOT_BOX, 1, false);
    AwardedChestPopup::AwardedChest(false);
    RunFrames(2);
    AwardedChestPopup* popup = FirstPopup();
    ASSERT_NE(popup, nullptr);
    engine::GameObject* open = popup->Owner().FindChild("Panel/Open");
    ASSERT_NE(open, nullptr);
    auto* button = open->GetComponent<engine::Button>();
    button->PointerDown(0);
    button->PointerUp(0, true);
    // No frame runs after the press, so the button has to show the screen within its own handler.
    EXPECT_TRUE(game::OpenLootBoxScreen::IsShowing());
    EXPECT_EQ(game::ShopData::GetNumberOfItemInInventory(game::ShopData::Item::BASIC_LOOT_BOX), 1);
}

TEST_F(AwardedChestPopupTest, TheDailyChestAnnouncesItselfThroughTheStoreHook) {
    StartStage();
    game::DailyChestData& daily = game::DailyChestData::Shared();
    // The state is set by hand, so the test does not have to wait for a chest to be ready for
    // collecting.
    daily.currentState = game::DailyChestData::DAILY_CHEST_STATE::COLLECT;
    daily.Collect();
    // Nothing here calls AwardedChest() itself, so the one popup counted can only come from
    // Collect().
    EXPECT_EQ(Follow(0.5), 1);
}

} // namespace
