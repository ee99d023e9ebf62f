// The match display drawn headless in mid-match, at 16:9, 21:9 and 4:3: every
// widget must stand where a player looks for it, inside the screen. The PNGs are
// left in the temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Toggle.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

struct Screen {
    const char* name;
    int width, height;
};

struct Rgb {
    int r, g, b;
};

class HudScreenshotTest : public matchtest::MatchFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, GetParam().width, GetParam().height));
    }
    void TearDown() override {
        screen.Close(*engine);
        MatchFixture::TearDown();
    }

    void Snapshot() {
        RunFrames(1);
        pixels = screen.render->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(GetParam().width) * static_cast<size_t>(GetParam().height));
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                               ("statuefall-hud-" + std::string(GetParam().name) + ".png"));
    }
    /// The screen box of a widget: x, y (bottom left, pixels), width, height.
    static engine::Rect Box(const engine::GameObject* object) {
        EXPECT_NE(object, nullptr);
        const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr);
        return rect ? rect->ScreenRect() : engine::Rect{};
    }
    Rgb At(float x, float y) const {
        const int px = static_cast<int>(x), py = GetParam().height - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= GetParam().width || py >= GetParam().height) return {-1, -1, -1};
        const uint32_t p = pixels[static_cast<size_t>(py) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(px)];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    /// The pixel just inside a widget's left edge at half its height: its face,
    /// clear of the outline and of the icon and text it shows.
    Rgb Face(const engine::GameObject* object) const {
        const engine::Rect box = Box(object);
        const float scale = std::min(static_cast<float>(GetParam().width) / 1920.0f,
                                     static_cast<float>(GetParam().height) / 1080.0f);
        return At(box.x + 12.0f * scale, box.y + box.height * 0.5f);
    }
    void ExpectInside(const engine::GameObject* object) const {
        const engine::Rect box = Box(object);
        EXPECT_GE(box.x, 0.0f) << object->Path();
        EXPECT_GE(box.y, 0.0f) << object->Path();
        EXPECT_LE(box.x + box.width, static_cast<float>(GetParam().width) + 0.5f) << object->Path();
        EXPECT_LE(box.y + box.height, static_cast<float>(GetParam().height) + 0.5f) << object->Path();
    }

    testsupport::HeadlessScreen screen;
    std::vector<uint32_t> pixels;
};

void ExpectColor(Rgb got, uint32_t want, const std::string& what, int tolerance = 10) {
    const Rgb w{static_cast<int>((want >> 16) & 255), static_cast<int>((want >> 8) & 255), static_cast<int>(want & 255)};
    EXPECT_TRUE(std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance)
        << what << ": got " << got.r << "," << got.g << "," << got.b << " want " << w.r << "," << w.g << "," << w.b;
}

TEST_P(HudScreenshotTest, TheDisplayShowsEachWidgetWhereItBelongs) {
    game::ShopData::Load();
    game::ShopData::inventory["VEVOZAVA_RAIN"] = 2;
    game::CampaignData::isCampaignFinished = true; // all six build buttons
    game::CampaignData::Save();
    game::Game& game = StartMatch("Skirmish");
    RunFrames(120);
    game.friendlyTeam->gold = 2000;
    game::Hud& hud = *game::Hud::instance;
    hud.BuildArcher();
    hud.BuildRivorezura();
    RunFrames(30);
    ASSERT_NO_FATAL_FAILURE(Snapshot());

    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    engine::GameObject* goldCounter = &hud.goldAnimator->Owner();
    engine::GameObject* populationCounter = &hud.populationAnimator->Owner();
    engine::GameObject* pause = hud.Owner().FindChild("PauseButton");
    engine::GameObject* shop = hud.Owner().FindChild("InventoryHud/Cards/ShopButton");
    engine::GameObject* rain = hud.Owner().FindChild("InventoryHud/Cards/VEVOZAVA_RAIN");

    // Counters at the top, the pause button in a top corner.
    for (engine::GameObject* top : {goldCounter, populationCounter, pause}) {
        ExpectInside(top);
        EXPECT_GT(Box(top).y, h * 0.75f) << top->Path();
    }
    EXPECT_GT(Box(pause).x, w * 0.8f) << "pause at the right";
    ExpectColor(Face(goldCounter), 0xF2E6C8, "gold counter parchment");
    ExpectColor(Face(populationCounter), 0xF2E6C8, "population counter parchment");
    ExpectColor(Face(pause), 0xE0C68A, "pause button");

    // The build row along the bottom, all six, side by side.
    float right = -1;
    for (const auto& ref : hud.unitBuildButtons) {
        ExpectInside(ref.Get());
        const engine::Rect box = Box(ref.Get());
        EXPECT_LT(box.y, h * 0.05f) << ref->Path();
        EXPECT_GT(box.x, right) << "left to right, apart";
        right = box.x + box.width;
        // A kind with queued orders lies under the timer's shade.
        const bool queued = ref->Name() == "ARCHER" || ref->Name() == "RIVOREZURA";
        ExpectColor(Face(ref.Get()), queued ? 0x756C54 : 0xE0C68A, ref->Path() + " face", 24);
    }

    // Stances at the left side, the one in force lit.
    for (const auto* toggle : {hud.attackButton.Get(), hud.defendButton.Get(), hud.garrisonButton.Get()}) {
        ExpectInside(&toggle->Owner());
        EXPECT_LT(Box(&toggle->Owner()).x, w * 0.05f);
        EXPECT_GT(Box(&toggle->Owner()).y, h * 0.3f) << "clear of the build row";
    }
    ExpectColor(Face(&hud.defendButton->Owner()), 0xFFF4D6, "the stance in force");
    ExpectColor(Face(&hud.attackButton->Owner()), 0xE0C68A, "another stance");

    // The spell bar above the build row, the shop button at its end.
    const engine::Rect row = Box(hud.unitBuildButtons.front().Get());
    for (engine::GameObject* bar : {rain, shop}) {
        ExpectInside(bar);
        EXPECT_GT(Box(bar).y, row.y + row.height) << bar->Path();
    }
    EXPECT_GT(Box(shop).x, Box(rain).x);
    ExpectColor(Face(shop), 0xE0C68A, "shop button");
    ExpectColor(Face(rain), 0xE0C68A, "card");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudScreenshotTest,
                         ::testing::Values(Screen{"1280x720", 1280, 720}, Screen{"1680x720", 1680, 720},
                                           Screen{"960x720", 960, 720}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), 'x', '_');
                             return name;
                         });

} // namespace
