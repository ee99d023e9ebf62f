// The stars popup: stars leave on real time (also while the match is paused), each
// lands in the bar, the twentieth fills a chest; one popup at a time; it lives in
// the match scene only. And the passive stars panel.
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/PopupFixture.h"
#include "interface/StarEffect.h"
#include "interface/StarsPanel.h"

namespace {

using game::AwardStarsPopup;
using game::LootBoxData;
using game::StarEffect;

// Times are kept relative to `shownAt`, so Award() has to come before Watch(): it sets that origin
// and the star count from which landings are reckoned.
class AwardStarsPopupTest : public popuptest::PopupFixture {
protected:
    /// Real seconds since the popup showed at which each star left and landed.
    struct Flight {
        std::vector<double> launches;
        std::vector<double> landings;
    };
    /// Runs frames for `seconds` of real time, noting launches and landings; stops
    /// early once `landings` stars have landed.
    void Watch(double seconds, Flight& flight, size_t landings = 99) {
        const double end = engine::Time::UnscaledTime() + seconds;
        // The small margin keeps a rounding error in the summed frame times from adding a frame at
        // the end.
        while (engine::Time::UnscaledTime() < end - 1e-9 && flight.landings.size() < landings) {
            RunFrames(1);
            AwardStarsPopup* popup = AwardStarsPopup::Instance();
            if (!popup) continue;
            // A star counts as launched the first time it is found among the popup's children. Its
            // launch time is its own start time and so exact, while a landing is only known to the
            // frame.
            for (StarEffect* star : popup->Owner().GetComponentsInChildren<StarEffect>())
                if (seen.insert(star).second) flight.launches.push_back(star->timeStarted - shownAt);
            // The popup's count runs on past twenty although its text wraps: with 18 held, the
            // third landing is 21 - 18 = 3. The loop also catches several landings in one frame.
            while (static_cast<int>(flight.landings.size()) < popup->currentStars - heldBefore)
                flight.landings.push_back(engine::Time::UnscaledTime() - shownAt);
        }
    }
    void Award(int32_t held, int32_t amount) {
        // The store is filled and the origin noted before the award, since AwardStars() puts the
        // popup up within the call.
        HoldStars(held);
        heldBefore = held;
        shownAt = engine::Time::UnscaledTime();
        LootBoxData::AwardStars(amount);
    }
    std::string Text() const {
        AwardStarsPopup* popup = AwardStarsPopup::Instance();
        return popup && popup->progressText ? popup->progressText->text : "(no popup)";
    }
    // The -1 lies outside the bar's range of 0 to 1, so a missing popup or bar cannot pass for an
    // empty one.
    float Fill() const {
        AwardStarsPopup* popup = AwardStarsPopup::Instance();
        return popup && popup->progressBar ? popup->progressBar->fillAmount : -1.0f;
    }

    // Kept across calls of Watch(), so a star already noted is not a launch again. The pointers
    // are only compared and never followed, so they may outlive their stars.
    std::set<const StarEffect*> seen;
    double shownAt = 0;
    int32_t heldBefore = 0;
};

TEST_F(AwardStarsPopupTest, EighteenHeldAndThreeWonFillAChestOnTheSecondStarWhilePaused) {
    StartStage(0.0f); // the win screen has stopped time
    Award(18, 3);
    ASSERT_NE(AwardStarsPopup::Instance(), nullptr);
    EXPECT_EQ(Text(), "18/20");
    EXPECT_NEAR(Fill(), 0.9f, 1e-4f);
    // 18 + 3 = 21 makes one chest and one star in the store, while the popup still shows the 18 it
    // starts from.
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 1) << "the store counted the stars before they fly";
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 1);

    Flight flight;
    // Watching stops at the second landing, so the full chest can be checked before the third star
    // changes the bar.
    Watch(3.0, flight, 2); // the second star lands by 2.04 + 0.2 + 0.5 s
    ASSERT_EQ(flight.landings.size(), 2u);
    RunFrames(1); // the popup shows what its stars did in the frame before
    EXPECT_EQ(Text(), "0/20");
    for (size_t i = 0; i < flight.landings.size(); ++i)
        EXPECT_NEAR(flight.landings[i] - flight.launches[i], 0.5, 1.5 / 60) << "a flight takes 0.5 s";

    // Twenty: the count wraps, the chest popup shows, its sound plays.
    EXPECT_TRUE(Playing("Star_Chest_Full"));
    // Launches are due 0.54 s apart, each up to 0.2 s late, so two can be as close as 0.34 s. In
    // 0.3 s the third cannot land yet.
    Watch(0.3, flight); // the third lands at least 0.34 s after the second
    ASSERT_EQ(flight.landings.size(), 2u) << "the third star is still on its way";
    EXPECT_NEAR(Fill(), 0.0f, 1e-4f) << "the bar is empty again";
    EXPECT_EQ(Count<game::AwardedChestPopup>(), 1);

    Watch(1.2, flight);
    ASSERT_EQ(flight.landings.size(), 3u);
    ASSERT_EQ(flight.launches.size(), 3u);
    for (size_t i = 0; i < flight.launches.size(); ++i) {
        // The earliest launches are 1.5, 2.04 and 2.58 s. The upper limit adds the 0.2 s of
        // possible delay and one frame, as a star can only leave on a frame.
        const double earliest = 1.5 + static_cast<double>(i) * 0.54;
        EXPECT_GE(flight.launches[i], earliest - 1e-6) << "star " << i;
        EXPECT_LE(flight.launches[i], earliest + 0.2 + 1.0 / 60) << "star " << i;
    }
    RunFrames(1);
    EXPECT_EQ(Text(), "1/20");
    EXPECT_EQ(Count<game::AwardedChestPopup>(), 1) << "one chest for one popup";
    // Showing the stars and the chest must not set the paused match going again.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(AwardStarsPopupTest, OneStarOnNoneGrowsTheBarByATwentiethOverThreeTenths) {
    StartStage();
    Award(0, 1);
    Flight flight;
    // The first star leaves at 1.5 s at the earliest, so at 1.4 s text and bar still have to be
    // untouched.
    Watch(1.4, flight);
    EXPECT_EQ(Text(), "0/20");
    EXPECT_EQ(Fill(), 0.0f);
    Watch(0.75, flight); // leaves by 1.7 s, lands by 2.2 s
    ASSERT_EQ(flight.landings.size(), 1u);
    EXPECT_TRUE(Playing("Star_Lands"));
    EXPECT_EQ(Text(), "1/20");
    const double landed = flight.landings[0];
    Flight after;
    // Watches up to 0.15 s after the landing, half the bar's growth; the time already run since
    // then is taken off. The fill must now be clearly between 0 and 1/20 = 0.05.
    Watch(landed + 0.15 - (engine::Time::UnscaledTime() - shownAt), after);
    EXPECT_GT(Fill(), 0.005f);
    EXPECT_LT(Fill(), 0.045f);
    // This reaches 0.35 s after the landing, past the 0.3 s the bar takes, so it has to stand at
    // its final value.
    Watch(0.2, after);
    EXPECT_NEAR(Fill(), 0.05f, 1e-4f);
}

TEST_F(AwardStarsPopupTest, AStarFliesFromItsPlaceToTheLandingPoint) {
    StartStage();
    Award(4, 1);
    Flight flight;
    // The star leaves between 1.5 and about 1.72 s and flies for 0.5 s, so at 1.75 s it is in the
    // air whatever its delay.
    Watch(1.75, flight);
    ASSERT_EQ(flight.launches.size(), 1u);
    AwardStarsPopup* popup = AwardStarsPopup::Instance();
    ASSERT_NE(popup, nullptr);
    std::vector<StarEffect*> stars = popup->Owner().GetComponentsInChildren<StarEffect>();
    ASSERT_EQ(stars.size(), 1u);
    auto* star = stars[0]->Owner().GetComponent<engine::RectTransform>();
    auto* landing = popup->starLandingPoint->GetComponent<engine::RectTransform>();
    const engine::Vec2 from{stars[0]->originalPosition.x, stars[0]->originalPosition.y};
    const engine::Vec2 to = landing->ScreenCenter();
    const engine::Vec2 at = star->ScreenCenter();
    EXPECT_GT(std::hypot(to.x - from.x, to.y - from.y), 100.0f) << "it has a way to go";
    // Between the two, on the line, eased.
    const float along = ((at.x - from.x) * (to.x - from.x) + (at.y - from.y) * (to.y - from.y)) /
                        ((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y));
    // The value is the star's position projected on the line from start to landing point: 0 at the
    // start, 1 at the end. A star that has not moved or has already arrived fails.
    EXPECT_GT(along, 0.0f);
    EXPECT_LT(along, 1.0f);
    EXPECT_TRUE(popup->starPrefab && !popup->starPrefab->ActiveSelf()) << "the pattern stays hidden";
    EXPECT_TRUE(Playing("Get_a_Star"));
}

TEST_F(AwardStarsPopupTest, ASecondAwardWhileOneShowsRemovesItAndShowsNoneButCounts) {
    StartStage();
    Award(2, 3);
    ASSERT_NE(AwardStarsPopup::Instance(), nullptr);
    // Half a second is well before the first launch at 1.5 s, so the second award arrives while
    // the popup still has all its stars to send.
    RunFrames(30);
    LootBoxData::AwardStars(3);
    EXPECT_EQ(AwardStarsPopup::Instance(), nullptr);
    // More than 3 s, enough for a popup that came late to show up in the count.
    RunFrames(200);
    EXPECT_EQ(Count<AwardStarsPopup>(), 0);
    // The store adds up without the popup: 2 + 3 + 3 = 8.
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 8) << "both awards are saved";

    // The next award shows again.
    LootBoxData::AwardStars(1);
    EXPECT_NE(AwardStarsPopup::Instance(), nullptr);
}

TEST_F(AwardStarsPopupTest, ItSurvivesTheMatchSceneAgainButNotAnotherScene) {
    StartStage();
    Award(0, 2);
    LoadScene("Game");
    RunFrames(2);
    ASSERT_NE(AwardStarsPopup::Instance(), nullptr) << "a restart keeps it";
    LoadScene("Placeholder");
    RunFrames(2);
    EXPECT_EQ(AwardStarsPopup::Instance(), nullptr);
    EXPECT_EQ(Count<AwardStarsPopup>(), 0);
    // Stars in flight must go with the popup and not stay behind in the new scene.
    EXPECT_EQ(Count<StarEffect>(), 0);
}

TEST_F(AwardStarsPopupTest, TheCloseButtonRemovesIt) {
    StartStage();
    Award(0, 2);
    AwardStarsPopup* popup = AwardStarsPopup::Instance();
    ASSERT_NE(popup, nullptr);
    engine::GameObject* close = popup->Owner().FindChild("Panel/Close");
    ASSERT_NE(close, nullptr);
    auto* button = close->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // The press goes straight to the button, so the test does not depend on where it lies on the
    // screen.
    button->PointerDown(0);
    button->PointerUp(0, true);
    RunFrames(1);
    EXPECT_EQ(Count<AwardStarsPopup>(), 0);
}

TEST_F(AwardStarsPopupTest, TheStarsPanelShowsTheStoreAndFollowsIt) {
    StartStage();
    HoldStars(7);
    engine::GameObject* panel = engine::GameObject::Create("StarsPanel");
    auto* text = engine::GameObject::Create("Text", panel)->AddComponent<engine::Text>();
    auto* bar = engine::GameObject::Create("Bar", panel)->AddComponent<engine::Image>();
    auto* stars = panel->AddComponent<game::StarsPanel>();
    // The panel is built by hand, and its text and bar are set before the first frame, so they are
    // there when it first updates.
    stars->currentStars.target.Reset(text);
    stars->currentStarsBar.target.Reset(bar);
    RunFrames(1);
    EXPECT_EQ(text->text, "7/20");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.35f);
    // Only the store changes here; nothing calls the panel, which has to pick up the new number in
    // its next frame.
    HoldStars(12);
    RunFrames(1);
    EXPECT_EQ(text->text, "12/20");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.6f);
}

} // namespace
