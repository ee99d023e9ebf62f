// The campaign menu and the shop shell drawn headless at a wide and a 4:3 shape: the
// slot list with a free, a running and a finished campaign, the difficulty choice and
// the shop's frame, each checked where its widgets must stand and what they must show.
// The PNGs are left in the temporary folder for a person to look at.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "menus/CampaignMenuFixture.h"

namespace {

// A screen size in pixels. Draw puts it into the PNG's name and the suite below puts it into the
// test's name, so two equal shapes would clash.
struct Shape {
    int width, height;
};

// Draw has to run before the sampling helpers, which read the pixels it stored. Boxes and sample
// points share one coordinate system, with y growing upward from the bottom of the screen.
class MenuScreens : public menutest::CampaignMenuFixture, public ::testing::WithParamInterface<Shape> {
protected:
    /// Opens the scene on a screen of the test's shape and draws it.
    void Draw(const std::string& scene, const std::string& name) {
        // The screen comes before the scene: it sets the size the boxes are checked against and
        // brings its own texts, so no test here needs UseEnglish.
        OpenScreen(GetParam().width, GetParam().height);
        OpenScene(scene);
        RunFrames(2);
        // Read once, after the frames have run. At looks only into this copy, so later changes to
        // the scene stay unseen until Draw runs again.
        pixels = screen.render->ReadPixels();
        const Shape s = GetParam();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + name + "-" + std::to_string(s.width) + "x" +
                                       std::to_string(s.height) + ".png"));
    }
    // The low 24 bits of the pixel at a screen point. A point outside is clamped to the nearest
    // edge: x = 1300 on a 1280 wide screen reads column 1279.
    uint32_t At(float x, float y) const {
        const Shape s = GetParam();
        const int px = std::clamp(static_cast<int>(x), 0, s.width - 1);
        // Rows are stored from the top while y counts from the bottom, so the row is mirrored:
        // with 720 rows, y = 0 reads row 719 and y = 700 reads row 19.
        const int py = s.height - 1 - std::clamp(static_cast<int>(y), 0, s.height - 1);
        return pixels[static_cast<size_t>(py) * s.width + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    // fx and fy are fractions of the box from its left and bottom edges, so a test can sample
    // beside an icon or label: with r.x = 100 and r.width = 200, fx = 0.85 reads x = 270.
    uint32_t AtCentre(const engine::Rect& r, float fx = 0.5f, float fy = 0.5f) const {
        return At(r.x + r.width * fx, r.y + r.height * fy);
    }
    ::testing::AssertionResult OnScreen(const engine::Rect& r) const {
        const Shape s = GetParam();
        // Half a pixel of slack on each side tolerates fractional box edges.
        if (r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= s.width + 0.5f && r.y + r.height <= s.height + 0.5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // One separating axis is enough, and touching edges count as apart: a box that ends at x = 100
    // does not overlap one that starts there.
    static bool Apart(const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    }

    std::vector<uint32_t> pixels;
};

TEST_P(MenuScreens, TheSlotListShowsAFreeARunningAndAFinishedCampaign) {
    // Slot 0 gets no record and so stays free. The records must be on disk before Draw opens the
    // scene.
    SlotsOnDisk({{1, Record(2, 1, 95).dump()}, {2, Record(12, 2, 3725, true).dump()}});
    Draw("CampaignMenu", "campaign-slots");

    const std::string slots = "CampaignMenuCanvas/CampaignMenu/PickSaveSlots/";
    const engine::Rect back = Box(slots + "BackToMainMenuButton");
    const engine::Rect heading = Box(slots + "Heading");
    EXPECT_TRUE(OnScreen(back));
    EXPECT_TRUE(Apart(back, heading));
    EXPECT_TRUE(Near(AtCentre(back, 0.85f, 0.15f), 0xE0C68A)) << "the back button's face";
    for (int i = 0; i < 3; ++i) {
        const engine::Rect slot = Box(slots + "Slots/Slot" + std::to_string(i));
        EXPECT_TRUE(OnScreen(slot)) << i;
        EXPECT_TRUE(Apart(slot, back)) << i;
        EXPECT_TRUE(Apart(slot, heading)) << i;
        if (i > 0) {
            EXPECT_TRUE(Apart(slot, Box(slots + "Slots/Slot" + std::to_string(i - 1)))) << i;
        }
        EXPECT_TRUE(Near(AtCentre(slot, 0.04f, 0.5f), 0xF2E6C8)) << "parchment of slot " << i;
    }
    // The free slot shows its plus, the others their level's field.
    const engine::Rect plus = Box(slots + "Slots/Slot0/PreviewFrame/NewCampaignPicture");
    EXPECT_TRUE(Near(AtCentre(plus, 0.5f, 0.5f), 0x5A4630, 24)) << "the plus sign";
    const engine::Rect day = Box(slots + "Slots/Slot1/PreviewFrame/LevelPreviews/Level2");
    // fy = 0.9 samples near the top of the picture, where the sky is; the earth is sampled at 0.1.
    EXPECT_TRUE(Near(AtCentre(day, 0.2f, 0.9f), 0x6FA8DC, 30)) << "level 2 under a day sky";
    const engine::Rect night = Box(slots + "Slots/Slot2/PreviewFrame/LevelPreviews/Level12");
    EXPECT_TRUE(Near(AtCentre(night, 0.2f, 0.9f), 0x0B1630, 30)) << "level 12 under a night sky";
    EXPECT_TRUE(Near(AtCentre(day, 0.5f, 0.1f), 0xB89C6C, 30)) << "the field's earth";
    // The delete buttons stand only on the two campaigns.
    EXPECT_FALSE(Find(slots + "Slots/Slot0/DeleteButton")->ActiveInHierarchy());
    const engine::Rect remove = Box(slots + "Slots/Slot1/DeleteButton");
    EXPECT_TRUE(Near(AtCentre(remove, 0.9f, 0.2f), 0xE0C68A));
}

TEST_P(MenuScreens, TheDifficultyChoiceShowsThreeButtonsAndItsBackButton) {
    // With no campaign saved the menu opens straight on this panel, so no tap is needed before
    // drawing.
    Draw("CampaignMenu", "campaign-difficulty");

    const std::string choice = "CampaignMenuCanvas/CampaignMenu/StartNewGame/";
    const engine::Rect panel = Box(choice + "Panel");
    const engine::Rect back = Box(choice + "BackButton");
    EXPECT_TRUE(OnScreen(panel));
    EXPECT_TRUE(OnScreen(back));
    EXPECT_TRUE(Apart(panel, back));
    EXPECT_TRUE(Near(AtCentre(panel, 0.5f, 0.1f), 0xF2E6C8)) << "the parchment panel";
    // Starting at -1 lets the first button stand anywhere from x = 0 on; after that each must
    // begin strictly right of the previous one's right edge.
    float lastRight = -1;
    for (const char* name : {"Normal", "Hard", "Insane"}) {
        const engine::Rect button = Box(choice + "Panel/Difficulties/" + name);
        EXPECT_GT(button.x, lastRight) << name << " stands right of the one before";
        lastRight = button.x + button.width;
        EXPECT_TRUE(Near(AtCentre(button, 0.06f, 0.5f), 0xE0C68A)) << name;
        const engine::Rect mark = Box(choice + "Panel/Difficulties/" + name + "/Mark");
        EXPECT_TRUE(Near(AtCentre(mark, 0.5f, 0.9f), 0xF2E6C8)) << name << "'s round mark";
        // The corner of the mark's box lies outside the circle: (0.03, 0.97) is about 0.66 box
        // widths from the centre, beyond the radius of 0.5, while (0.5, 0.9) above is only 0.4
        // away.
        EXPECT_TRUE(Near(AtCentre(mark, 0.03f, 0.97f), 0xE0C68A)) << "the button's face around " << name << "'s mark";
    }
}

TEST_P(MenuScreens, TheShopShellShowsItsFrameCounterBackAndReady) {
    // A static of the shop, so it can be set before the scene exists.
    game::Shop::isBackButtonRedirectingToMap = true;
    store->SetInt("hasSeenShopWelcome", 1); // the first visit's welcome would cover the frame
    Draw("Shop", "shop-shell");

    const Shape s = GetParam();
    const engine::Rect back = Box("ShopCanvas/Shop/BackButton");
    const engine::Rect counter = Box("ShopCanvas/Shop/GemCounter");
    const engine::Rect ready = Box("ShopCanvas/Shop/ReadyButton");
    const engine::Rect tabs = Box("ShopCanvas/Shop/Frame/TabsRow");
    for (const engine::Rect& r : {back, counter, ready, tabs}) EXPECT_TRUE(OnScreen(r));
    // The limits are fractions of the screen so that they hold for both shapes: 0.2 of the width
    // is 256 at 1280 and 204.8 at 1024. As y grows upward, more than 0.8 of the height means the
    // top fifth.
    EXPECT_LT(back.x, s.width * 0.2f) << "back at the top left";
    EXPECT_GT(back.y, s.height * 0.8f);
    EXPECT_GT(counter.x + counter.width, s.width * 0.8f) << "gems at the top right";
    EXPECT_GT(counter.y, s.height * 0.8f);
    EXPECT_GT(ready.x, s.width * 0.6f) << "ready at the bottom right";
    EXPECT_LT(ready.y, s.height * 0.2f);
    EXPECT_TRUE(Apart(back, tabs));
    EXPECT_TRUE(Apart(counter, tabs));
    EXPECT_TRUE(Apart(back, counter));
    EXPECT_TRUE(Near(AtCentre(ready, 0.1f, 0.2f), 0xE8B923)) << "the gold ready button";
    EXPECT_TRUE(Near(AtCentre(Box("ShopCanvas/Shop/GemCounter/Gem"), 0.5f, 0.3f), 0x4FA3C7, 30)) << "the gem";
    // A fixed point of the screen, not of a widget's box: it expects the frame to reach that far
    // left at both shapes.
    EXPECT_TRUE(Near(At(s.width * 0.04f, s.height * 0.5f), 0xF2E6C8)) << "the parchment frame beside the cards";
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreens, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
