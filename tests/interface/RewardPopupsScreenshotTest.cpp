// A real match won headless at 1280 x 720: over the win screen the stars popup's
// bar stands along the bottom with a star flying toward its chest, and an
// achievement banner along the top. The PNG is left in the temporary folder for a person to look at.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "interface/PopupFixture.h"
#include "interface/StarEffect.h"
#include "support/HeadlessScreen.h"

namespace {

// The size the screen is opened with is also the one At uses to find a pixel, so both must come
// from here.
constexpr int WIDTH = 1280, HEIGHT = 720;

class RewardPopupsScreenshotTest : public popuptest::PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
    }
    // The screen was opened on the fixture's engine, so it is closed while that engine still
    // exists.
    void TearDown() override {
        screen.Close(*engine);
        PopupFixture::TearDown();
    }
    // Screen points count y from the bottom, the rows of the picture from the top: y = 10 reads
    // row 709. The mask drops the top byte and leaves the three colour channels. The point must
    // lie inside the screen, as nothing is clamped.
    uint32_t At(engine::Vec2 p) const {
        const int x = static_cast<int>(p.x), y = HEIGHT - 1 - static_cast<int>(p.y);
        return pixels[static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)] & 0xFFFFFF;
    }
    // Each channel is compared on its own, and a difference equal to the tolerance still passes:
    // red 0xF2 against 0xE6 is 12 apart and counts as near.
    static bool Near(uint32_t got, uint32_t want, int tolerance = 12) {
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > tolerance)
                return false;
        return true;
    }
    static engine::Rect Box(engine::GameObject* object) {
        return object->GetComponent<engine::RectTransform>()->ScreenRect();
    }

    testsupport::HeadlessScreen screen;
    std::vector<uint32_t> pixels;
};

TEST_F(RewardPopupsScreenshotTest, TheStarsBarAndABannerStandOverTheWinScreen) {
    game::Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0);
    match.Win();
    ASSERT_TRUE(RunUntil([] { return game::AwardStarsPopup::Instance() != nullptr; }, 600));
    ASSERT_TRUE(game::Hud::instance->winScreen->ActiveInHierarchy());
    // Unlocked only once the stars popup is up, so that the banner and the popup show at the same
    // time.
    game::AchievementsData::Unlock(game::AchievementsData::AchievementType::DROP_OFF_GOLD);
    // Until the first star is half-way.
    ASSERT_TRUE(RunUntil([] {
        // The popup is asked for anew in each frame, since one kept from an earlier frame might be
        // gone.
        game::AwardStarsPopup* popup = game::AwardStarsPopup::Instance();
        if (!popup) return false;
        for (game::StarEffect* star : popup->Owner().GetComponentsInChildren<game::StarEffect>())
            if (engine::Time::UnscaledTime() - star->timeStarted >= 0.25) return true;
        return false;
    }, 400));
    RunFrames(1);
    // No frame runs from here on. The boxes measured below therefore still match the picture;
    // another frame would carry the star away from its pixels.
    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() / "statuefall-reward-popups-1280x720.png");

    game::AwardStarsPopup* popup = game::AwardStarsPopup::Instance();
    ASSERT_NE(popup, nullptr);
    engine::GameObject* panel = popup->Owner().FindChild("Panel");
    const engine::Rect bar = Box(panel);
    EXPECT_GE(bar.y, 0.0f) << "along the bottom";
    // 15 % of 720 is 108 pixels from the bottom. The banner further down must in turn begin above
    // 540.
    EXPECT_LT(bar.y + bar.height, HEIGHT * 0.15f);
    EXPECT_TRUE(Near(At({bar.x + 10, bar.y + bar.height * 0.5f}), 0xF2E6C8)) << "parchment";
    const engine::Rect chest = Box(popup->starLandingPoint.Get());
    EXPECT_TRUE(Near(At({chest.x + chest.width * 0.5f, chest.y + chest.height * 0.5f}), 0xE8B923))
        << "the chest's gold lock";

    std::vector<game::StarEffect*> stars = popup->Owner().GetComponentsInChildren<game::StarEffect>();
    ASSERT_FALSE(stars.empty());
    const engine::Vec2 star = stars[0]->Owner().GetComponent<engine::RectTransform>()->ScreenCenter();
    EXPECT_GT(star.y, chest.y + chest.height) << "on its way down";
    // Twice the usual tolerance, as the star is caught in mid-flight.
    EXPECT_TRUE(Near(At(star), 0xFFE27A, 24)) << "a gold star in flight";

    game::AchievementPopup* banner = game::AchievementPopup::Instance();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->IsShowing());
    const engine::Rect box = Box(banner->Owner().FindChild("Banner"));
    EXPECT_GT(box.y, HEIGHT * 0.75f) << "along the top";
    // Half a pixel is allowed for rounding at the upper edge.
    EXPECT_LE(box.y + box.height, HEIGHT + 0.5f);
    EXPECT_TRUE(Near(At({box.x + box.width - 12, box.y + box.height * 0.5f}), 0xF2E6C8)) << "parchment";
    const engine::Rect picture = Box(&banner->achievementImage->Owner());
    EXPECT_TRUE(Near(At({picture.x + picture.width * 0.5f, picture.y + picture.height * 0.12f}), 0x1E2228, 20))
        << "the picture's dark badge";
}

} // namespace
