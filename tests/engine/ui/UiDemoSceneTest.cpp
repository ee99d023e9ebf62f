// The demonstration interface scene, loaded from the real content and drawn
// headless: widgets must show their colours where they stand, at 16:9 and 4:3.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestSupport.h"
#include "support/HeadlessScreen.h"

namespace {

using engine::Vec2;

// Channels are int so that -1 can mark a pixel that could not be read.
struct Rgb {
    int r, g, b;
};

// Takes 0xRRGGBB and ignores the bits above, so it serves both the wanted colours and the pixels
// read back: 0x3D6FA8 gives {61, 111, 168}.
Rgb Hex(uint32_t rgb) { return {static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255)}; }

struct DemoSize {
    const char* name;
    int width, height;
};

// Loads the scene anew for each test and screen size. A test sets things up, calls Snapshot to run
// a frame and store the pixels, then reads single points with At and compares them through
// ExpectColor. At reads colours from the last snapshot, so a change made after it does not show.
class UiDemoScene : public uitest::UiTest, public ::testing::WithParamInterface<DemoSize> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::RegisterEngineTypes(engine::TypeRegistry::Current());
        // Built in order of need: the templates take the index, the source takes the templates,
        // and the scenes are handed a plain pointer to the source.
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::ResourceIndex::SetCurrent(index.get());
        templates = std::make_unique<engine::Templates>(*index);
        source = std::make_unique<engine::ContentSceneSource>(*templates);
        engine->Scenes().SetSource(source.get());
        ASSERT_TRUE(screen.Open(*engine, *input, *index, GetParam().width, GetParam().height));
        engine->Scenes().LoadScene("UiDemo");
        engine->Frame();
        engine->Frame();
    }
    void TearDown() override {
        screen.Close(*engine); // closes the scene while its source and the render system exist
        // The engine goes before the source its scenes were given. UiTest::TearDown copes with a
        // null engine and skips removing the systems.
        engine.reset();
        source.reset();
        templates.reset();
        engine::ResourceIndex::SetCurrent(nullptr);
        UiTest::TearDown();
    }

    // Records a failure when the object is missing but lets the test go on. An object without a T
    // gives null with no failure recorded, so the result needs its own check.
    template <typename T> T* Widget(const std::string& path) {
        engine::GameObject* object = engine::GameObject::Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<T>() : nullptr;
    }
    /// The pixel at a point of an element (its own units), origin bottom left.
    Rgb At(const std::string& path, Vec2 local) {
        const engine::RectTransform* rect = Widget<engine::RectTransform>(path);
        if (!rect) return {-1, -1, -1};
        const Vec2 p = rect->LocalToScreenPoint(local);
        // Screen points count up from the bottom, rows of pixels down from the top: at height 720,
        // y = 0.5 lands in row 719.
        const int x = static_cast<int>(p.x), y = GetParam().height - 1 - static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= GetParam().width || y >= GetParam().height) return {-1, -1, -1};
        return Hex(pixels[static_cast<size_t>(y) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(x)]);
    }
    void Snapshot(const std::string& what) {
        // This frame also plays out input injected just before, so a release followed by Snapshot
        // shows the released state.
        engine->Frame();
        pixels = screen.render->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(GetParam().width) * static_cast<size_t>(GetParam().height));
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("statuefall-ui-demo-" + what + "-" + std::string(GetParam().name) + ".png");
        screen.render->SaveScreenshot(file);
    }

    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
    std::unique_ptr<engine::ContentSceneSource> source;
    testsupport::HeadlessScreen screen;
    std::vector<uint32_t> pixels;
};

// The tolerance is inclusive and applies to each channel: parchment red 0xF2 is 242, so 234 passes
// and 233 fails.
void ExpectColor(Rgb got, uint32_t want, const char* what, int tolerance = 8) {
    const Rgb w = Hex(want);
    EXPECT_TRUE(std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance)
        << what << ": got " << got.r << "," << got.g << "," << got.b << " want " << w.r << "," << w.g << "," << w.b;
}

// The disabled button wants the even mix of button face and panel: red (224 + 242) / 2 = 233,
// which is 0xE9.
TEST_P(UiDemoScene, WidgetsShowWhereTheyStand) {
    ASSERT_TRUE(screen.render);
    Snapshot("start");
    ExpectColor(At("Canvas/Panel", {0, -400}), 0xF2E6C8, "parchment panel");
    // Even a tolerance of 40 keeps outline and panel apart: the outline's red of 90 accepts up to
    // 130, parchment has 242.
    ExpectColor(At("Canvas/Panel", {746, 0}), 0x5A4630, "panel outline", 40);
    ExpectColor(At("Canvas/Panel/Buttons/Play", {14, -14}), 0xE0C68A, "play button face");
    // Half alpha over parchment.
    ExpectColor(At("Canvas/Panel/Buttons/Disabled", {14, -14}), 0xE9D6A9, "disabled button");
    // Radial fill from the top, clockwise, 65 %: the upper right is filled, the upper left is not.
    ExpectColor(At("Canvas/Panel/Cooldown", {50, -60}), 0x3D6FA8, "filled part");
    // 65 % of the circle is 234 degrees, so the sweep stops in the lower left and does not reach
    // the quarter from 270 to 360.
    ExpectColor(At("Canvas/Panel/Cooldown", {-50, -60}), 0x8D8A84, "unfilled part");
    ExpectColor(At("Canvas/Panel/Difficulty/Normal/Box", {28, 0}), 0x3D6FA8, "the chosen toggle's check");
    ExpectColor(At("Canvas/Panel/Difficulty/Easy/Box", {28, 0}), 0xFFF8E6, "an unchosen toggle's box");
    ExpectColor(At("Canvas/Panel/List/Content/Item1", {10, -42}), 0xE0C68A, "first list item");
    // The last item lies below the viewport and is cut away.
    const engine::RectTransform* last = Widget<engine::RectTransform>("Canvas/Panel/List/Content/Item12");
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->ScreenCenter().y, Widget<engine::RectTransform>("Canvas/Panel/List")->ScreenRect().y);
    // Item 7 starts just below the viewport: where it would be, the panel shows.
    ExpectColor(At("Canvas/Panel/List", {20, -600}), 0xF2E6C8, "clipped item shows the panel");
    // The title is drawn in ink somewhere in its rect.
    int ink = 0;
    // A single point could fall between letters, so 301 points along one line are sampled and more
    // than 10 must be ink.
    for (int x = -300; x <= 300; x += 2) {
        const Rgb p = At("Canvas/Panel/Title", {static_cast<float>(x), -45});
        if (p.r < 90 && p.g < 80 && p.b < 70) ++ink;
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(Widget<engine::Text>("Canvas/Panel/List/Content/Item12/Label")->text, "Item 12");
}

TEST_P(UiDemoScene, ScrollingTheListBringsTheLastItemIn) {
    ASSERT_TRUE(screen.render);
    auto* list = Widget<engine::ScrollRect>("Canvas/Panel/List");
    ASSERT_NE(list, nullptr);
    list->SetVerticalNormalizedPosition(0);
    Snapshot("scrolled");
    ExpectColor(At("Canvas/Panel/List/Content/Item12", {10, -42}), 0xE0C68A, "last item after scrolling");
    // A click on it goes through the player's input path.
    int clicks = 0;
    Widget<engine::Button>("Canvas/Panel/List/Content/Item12")->onClick.AddListener([&] { ++clicks; });
    // Read after the scrolling, since the item's place on screen moves with the content.
    const Vec2 at = Widget<engine::RectTransform>("Canvas/Panel/List/Content/Item12")->ScreenCenter();
    input->InjectMouseDown(0, at);
    engine->Frame();
    input->InjectMouseUp(0, at);
    engine->Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_P(UiDemoScene, HeldButtonShowsPressedAndGroupAlphaFadesItsSubtree) {
    ASSERT_TRUE(screen.render);
    const Vec2 play = Widget<engine::RectTransform>("Canvas/Panel/Buttons/Play")->ScreenCenter();
    input->InjectMouseDown(0, play);
    engine->Frame();
    auto* group = engine::GameObject::Find("Canvas/Panel/Cooldown")->AddComponent<engine::CanvasGroup>();
    // Stone and parchment then mix evenly: red (141 + 242) / 2 = 191.5, wanted as 0xBF = 191.
    group->alpha = 0.5f;
    Snapshot("pressed");
    ExpectColor(At("Canvas/Panel/Buttons/Play", {14, -14}), 0xC9A960, "pressed face");
    // Stone #8D8A84 at half alpha over parchment #F2E6C8.
    ExpectColor(At("Canvas/Panel/Cooldown", {-50, -60}), 0xBFB8A6, "faded ring");
    input->InjectMouseUp(0, play);
    Snapshot("released");
    ExpectColor(At("Canvas/Panel/Buttons/Play", {14, -14}), 0xE0C68A, "face at rest");
}

// Test names swap the character at index 4 for an underscore, "1280x720" to "1280_720"; a width
// without exactly four digits would have its x elsewhere.
INSTANTIATE_TEST_SUITE_P(Screens, UiDemoScene,
                         ::testing::Values(DemoSize{"1280x720", 1280, 720}, DemoSize{"1024x768", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name).replace(4, 1, "_"); });

} // namespace
