// Headless screenshots of the chests tab and of the chest-opening screen (mid-reveal
// and all four cards shown), at 16:9 and 4:3: each part's colours where they belong.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "menus/ChestFixture.h"

namespace {

// The name ends up both in the test's name and in the screenshot's file name, so the shapes must
// have different names.
struct Shape {
    const char* name;
    int width, height;
};

class ChestScreenshot : public menutest::ChestFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ChestFixture::SetUp();
        OpenScreen(GetParam().width, GetParam().height);
    }
    // Runs one frame first, so that the picture shows the latest state. That frame also moves a
    // running reveal on by 1/60 s.
    void Shoot(const std::string& what) {
        RunFrames(1);
        pixels = screen.render->ReadPixels();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + what + "-" + GetParam().name + ".png"));
    }
    // Rects count y upwards from the bottom, while the pixel rows start at the top, so y is turned
    // over: at a height of 720, y = 0 reads row 719. The mask drops the highest byte and leaves
    // three colour bytes. There is no range check, so the point must lie on the screen and Shoot
    // must have run.
    uint32_t At(float x, float y) const {
        const int w = GetParam().width, h = GetParam().height;
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    uint32_t Middle(const std::string& path) const {
        const engine::Rect r = Box(path);
        return At(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    /// A point just inside the rect's left edge, half-way up.
    uint32_t Edge(const std::string& path) const {
        const engine::Rect r = Box(path);
        return At(r.x + 12, r.y + r.height * 0.5f);
    }
    // Switches off the shop's other two tabs so that their contents can't colour the sampled
    // points. A tab that isn't there is skipped.
    static void HideOtherTabs() {
        for (const char* tab : {"ItemMenu", "SkinMenu"})
            if (engine::GameObject* other = Find(std::string("ShopCanvas/Shop/Frame/Content/") + tab)) other->SetActive(false);
    }
    std::vector<uint32_t> pixels;
};

TEST_P(ChestScreenshot, TheChestsTabShowsBothPanelsInside) {
    game::LootBoxData::Load();
    // Changed in memory without a Save; the shop runs in the same process and reads the same
    // static data.
    game::LootBoxData::lootBoxSaveData.lootBoxesToCollect = 2;
    GiveChests(1);
    OpenChestsTab();
    HideOtherTabs();
    Shoot("chests-tab");
    const engine::Rect owned = Box(Tab("Owned")), daily = Box(Tab("DailyChest")), frame = Box("ShopCanvas/Shop/Frame");
    EXPECT_FALSE(Overlap(owned, daily));
    for (const engine::Rect& r : {owned, daily}) {
        // The panels have to stay within the frame at both shapes; 4:3 is the tighter one in
        // width.
        EXPECT_GE(r.x, frame.x);
        EXPECT_LE(r.x + r.width, frame.x + frame.width);
        EXPECT_GE(r.y, frame.y);
    }
    EXPECT_TRUE(Near(Edge(Tab("Owned")), 0xF2E6C8)) << "parchment panel";
    EXPECT_TRUE(Near(Edge(Tab("Owned/OpenButton")), 0xE8B923, 20)) << "the gold open button";
    EXPECT_TRUE(Near(Edge(Tab("DailyChest/Ready/Start")), 0xE8B923, 20)) << "the daily chest's start button";
    EXPECT_TRUE(Near(Middle(Tab("Owned/CollectStarChests/Star")), 0xE8B923, 20)) << "the star of the star chests";
}

TEST_P(ChestScreenshot, TheOpeningScreenRevealsTheCardsOneByOne) {
    // The second chest is what makes the button for the next chest appear once the first is
    // revealed.
    GiveChests(2);
    OpenChestsTab();
    HideOtherTabs();
    ASSERT_TRUE(game::LootBoxData::OpenLootBox());
    const std::string cards = "OpenLootBox/OpenMenu/Cards/";
    // Falls between the first card and the last one, which the two colour checks below depend on.
    RunSeconds(2.45);
    Shoot("chest-opening-mid");
    EXPECT_TRUE(Near(Edge(cards + "Card0/Frame"), 0xFFF4D6, 16)) << "the first card is shown";
    // The hidden card still has a rect, so the point where its frame will be can be sampled. It
    // has to show the dark background, with a wide tolerance.
    EXPECT_TRUE(Near(Edge(cards + "Card3/Frame"), 0x1E2228, 40)) << "the last one not yet";
    const engine::Rect chest = Box("OpenLootBox/OpenMenu/Chest");
    EXPECT_FALSE(Overlap(chest, Box(cards + "Card0")));

    // Together with the first wait this is about 4 s, enough for the four cards and the buttons
    // under them.
    RunSeconds(1.6);
    Shoot("chest-opening-all");
    for (int i = 0; i < 4; ++i) {
        const std::string card = cards + "Card" + std::to_string(i);
        EXPECT_TRUE(Near(Edge(card + "/Frame"), 0xFFF4D6, 16)) << card;
        EXPECT_FALSE(Overlap(Box(card), Box("OpenLootBox/OpenMenu/Controls/OpenNext"))) << card;
    }
    EXPECT_TRUE(Near(Edge("OpenLootBox/OpenMenu/Controls/OpenNext"), 0xE8B923, 20)) << "open the next chest";
    EXPECT_TRUE(Near(Edge("OpenLootBox/OpenMenu/Controls/Close"), 0xE0C68A, 20)) << "close";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChestScreenshot,
                         ::testing::Values(Shape{"1280x720", 1280, 720}, Shape{"1024x768", 1024, 768}),
                         [](const auto& info) { return info.param.name; });

} // namespace
