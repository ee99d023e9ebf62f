// The shop's item tab and gem panel drawn headless at a wide and a 4:3 shape, each
// checked where its widgets stand and what they show. The PNGs are left in the
// temporary folder for a person to look at.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/ShopFixture.h"

namespace {

// One window size in pixels; the suite at the end of this file runs each test once per value.
struct Shape {
    int width, height;
};

// Tests set the shop's flags, call Draw, then ask Box for rectangles and At for colours. At reads
// the picture Draw stored, so Draw has to come first.
class ShopScreens : public shoptest::ShopFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The window is sized and the store filled before the scene opens, so the first layout already
    // has the right shape and balance. Two frames pass before the read-back, and the same frame is
    // then saved as the PNG, with the size in its name so the two shapes don't overwrite each
    // other.
    void Draw(const std::string& name) {
        const Shape s = GetParam();
        OpenScreen(s.width, s.height);
        StoreWith(120);
        OpenScene("Shop");
        RunFrames(2);
        pixels = screen.render->ReadPixels();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + name + "-" + std::to_string(s.width) + "x" +
                                       std::to_string(s.height) + ".png"));
    }
    // Colour at a fraction of a rectangle, with fx counted from the left and fy from the bottom.
    // The rectangle's y grows upward while the picture's first row is the top one, hence the flip.
    // At 1280x720, the middle of {100, 200, 400, 100} is x 300, y 250, so row 719 - 250 = 469 and
    // index 469 * 1280 + 300 = 600620. Both coordinates are clamped, so a box partly off the
    // screen reads an edge pixel instead of running past the array.
    uint32_t At(const engine::Rect& r, float fx, float fy) const {
        const Shape s = GetParam();
        const int px = std::clamp(static_cast<int>(r.x + r.width * fx), 0, s.width - 1);
        const int py = s.height - 1 - std::clamp(static_cast<int>(r.y + r.height * fy), 0, s.height - 1);
        // The mask drops the top byte, leaving 24 bits to compare with the colours in the tests.
        return pixels[static_cast<size_t>(py) * s.width + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    // Half a unit of slack on each side keeps float rounding in the layout from failing a box that
    // touches its container's edge.
    bool Inside(const engine::Rect& inner, const engine::Rect& outer) const {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    std::vector<uint32_t> pixels;
};

TEST_P(ShopScreens, TheItemTabShowsItsCardsAndTheSelectedPower) {
    Draw("shop-items");
    const engine::Rect content = Box("ShopCanvas/Shop/Frame/Content");
    const engine::Rect selected = Box(std::string(ITEMS) + "Selected");
    EXPECT_TRUE(Inside(selected, content));
    for (int card = 0; card < 9; ++card) {
        const engine::Rect box = Box(std::string(ITEMS) + "Cards/Card" + std::to_string(card));
        EXPECT_TRUE(Inside(box, content)) << card;
        EXPECT_FALSE(Overlap(box, selected)) << card;
        EXPECT_TRUE(Near(At(box, 0.04f, 0.5f), 0xE7D7AF)) << "card " << card << "'s face";
    }
    EXPECT_TRUE(Near(At(Box(std::string(ITEMS) + "Selected/BuyButton"), 0.08f, 0.5f), 0xE8B923)) << "the gold buy";
    EXPECT_TRUE(Near(At(Box(std::string(ITEMS) + "Selected/Price/Gem"), 0.5f, 0.3f), 0x4FA3C7, 30)) << "its gem";
    // The gold rush's coin is drawn in the selected power's picture.
    const engine::Rect picture = Box(std::string(ITEMS) + "Selected/Picture");
    bool gold = false;
    // Tries a grid of about 45 by 45 points and stops at the first match, since the coin's exact
    // place in the picture isn't fixed here.
    for (float fx = 0.1f; fx < 1 && !gold; fx += 0.02f)
        for (float fy = 0.1f; fy < 1 && !gold; fy += 0.02f) gold = Near(At(picture, fx, fy), 0xE8B923, 20);
    EXPECT_TRUE(gold) << "the gold rush's picture";
}

TEST_P(ShopScreens, TheGemPanelShowsTheVideoAndTheOffersOverTheTabs) {
    UseVideoAds(true);
    // Has to be set before Draw opens the scene, because the shop reads this flag at its start and
    // clears it.
    game::Shop::shouldOpenGemShop = true;
    Draw("shop-gems");
    const engine::Rect panel = Box(GEMS);
    const engine::Rect video = Box(std::string(GEMS) + "WatchAdCard");
    const engine::Rect offers = Box(std::string(GEMS) + "Offers");
    const engine::Rect close = Box(std::string(GEMS) + "CloseButton");
    for (const engine::Rect& r : {video, offers, close}) EXPECT_TRUE(Inside(r, panel));
    EXPECT_FALSE(Overlap(video, offers));
    EXPECT_FALSE(Overlap(close, offers));
    EXPECT_TRUE(Near(At(video, 0.04f, 0.5f), 0xE7D7AF)) << "the video card";
    EXPECT_TRUE(Near(At(Box(std::string(GEMS) + "WatchAdCard/Gem"), 0.5f, 0.3f), 0x4FA3C7, 30)) << "its gem";
    EXPECT_TRUE(Near(At(Box(std::string(GEMS) + "Offers/Teaser/ShowOffers"), 0.08f, 0.5f), 0xE8B923));
    EXPECT_TRUE(Near(At(panel, 0.02f, 0.5f), 0xF2E6C8)) << "the panel covers the item tab";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopScreens, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const auto& info) {
                             // The suffix becomes part of the test's name, where GoogleTest
                             // accepts letters, digits and underscores, so the sizes are joined by
                             // an x.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
