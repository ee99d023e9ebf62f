// The campaign map drawn headless at 16:9 and 4:3 on a fresh campaign, one in the
// middle and a finished one: the landscape, the walked trail, the flag's banner, the
// crowns of the won levels, the level buttons and the hint where they belong, and no
// screen control over another or over a map point. The PNGs are left in the
// temporary folder for a person to look at.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "menus/MapFixture.h"

namespace {

using game::CampaignData;
using game::MapTrail;

enum class Campaign { FRESH, MIDWAY, FINISHED };

struct ShotCase {
    int width, height;
    Campaign campaign;
    const char* name;
};

class MapScreenshot : public maptest::MapFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    uint32_t At(engine::Vec2 p) const {
        const int w = GetParam().width, h = GetParam().height;
        const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "(" << p.x << ", " << p.y << ") is off the screen";
        if (x < 0 || x >= w || y < 0 || y >= h) return 0;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF;
    }
    static engine::Vec2 OnScreen(engine::Vec3 world) {
        return engine::Camera::Main()->WorldToScreenPoint(world).XY();
    }
    /// Whether a rect in pixels reaches within a level button's ring (0.45 world units) of map point `i`.
    static bool OverPoint(const engine::Rect& r, size_t i) {
        const engine::Vec2 centre = OnScreen(Point(i));
        const float radius = OnScreen(Point(i) + engine::Vec3{0.45f, 0, 0}).x - centre.x;
        const float dx = std::max({r.x - centre.x, 0.0f, centre.x - (r.x + r.width)});
        const float dy = std::max({r.y - centre.y, 0.0f, centre.y - (r.y + r.height)});
        return dx * dx + dy * dy < radius * radius;
    }
    static std::string Describe(const engine::Rect& r) {
        return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height) + "]";
    }

    std::vector<uint32_t> pixels;
};

TEST_P(MapScreenshot, ShowsTheTrailTheFlagAndTheControlsApart) {
    const ShotCase& c = GetParam();
    OpenScreen(c.width, c.height);
    switch (c.campaign) {
    case Campaign::FRESH:
        OpenMap(1);
        ASSERT_TRUE(RunUntil([] { return Flag().ActiveSelf(); }, 600));
        break;
    case Campaign::MIDWAY:
        MapTrail::levelDisplayedTo = 5;
        OpenMap(6);
        CampaignData::upgradePoints = 3;
        break;
    case Campaign::FINISHED:
        OpenMap(12, true);
        break;
    }
    RunFrames(45); // past the flag's arrival bounce
    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-map-" + std::string(c.name) + "-" + std::to_string(c.width) + "x" +
                                   std::to_string(c.height) + ".png"));

    const int level = CampaignData::level;
    const size_t flagPoint = c.campaign == Campaign::FINISHED ? 12 : static_cast<size_t>(level);
    const engine::Rect title = Box("MapCanvas/Title");
    EXPECT_TRUE(Near(At({title.x + 16, title.y + title.height * 0.5f}), 0xF2E6C8)) << "the title's parchment";

    // A dot of the walked trail, beside its light spot.
    // (A long segment's middle: the finished campaign's level buttons ring the ends.)
    const size_t walked = c.campaign == Campaign::FRESH ? 0 : 1;
    engine::GameObject* dot = Trail().trail.at(walked).at(Trail().trail[walked].size() / 2).Get();
    ASSERT_TRUE(dot && dot->ActiveSelf());
    EXPECT_TRUE(Near(At(OnScreen(dot->GetTransform().Position() + engine::Vec3{0.03f, -0.03f, 0})), 0x5A4630))
        << "a brown trail dot";

    // The flag's banner, the play button, in our blue.
    const engine::Rect banner = Box("Map/Flag/PlayCanvas/PlayButton");
    EXPECT_TRUE(Near(At({banner.x + banner.width * 0.5f, banner.y + banner.height * 0.12f}), 0x3D6FA8))
        << "the blue banner";

    // Crowns on the won levels only; a level still to win shows its plain marker.
    for (int k = 1; k <= 12; ++k) {
        const bool won = c.campaign == Campaign::FINISHED || k < level;
        if (static_cast<size_t>(k) == flagPoint) continue; // under the flag's pole
        const uint32_t centre = At(OnScreen(Point(static_cast<size_t>(k)) + engine::Vec3{0.0f, 0.01f, 0}));
        EXPECT_TRUE(Near(centre, won ? 0xE8B923 : 0xE0C68A)) << "level " << k << (won ? " crowned" : " plain");
    }

    // The screen's controls, in our button colour, apart from each other and from the map.
    std::vector<std::string> controls = {"MapCanvas/BackButton", "MapCanvas/Title", "MapCanvas/Gems",
                                         "MapCanvas/UpgradePoints", "MapCanvas/ArmoryButton", "MapCanvas/ShopButton"};
    if (c.campaign == Campaign::FINISHED) controls.push_back("FinishedCampaign/HintCanvas/Hint");
    for (const char* button : {"MapCanvas/ArmoryButton", "MapCanvas/ShopButton"}) {
        const engine::Rect box = Box(button);
        EXPECT_TRUE(Near(At({box.x + 9, box.y + box.height * 0.5f}), 0xE0C68A)) << button;
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const engine::Rect a = Box(controls[i]);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= static_cast<float>(c.width) &&
                    a.y + a.height <= static_cast<float>(c.height))
            << controls[i] << " on the screen " << Describe(a);
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(a, Box(controls[j]))) << controls[i] << " over " << controls[j];
        EXPECT_FALSE(Overlap(a, banner)) << controls[i] << " over the flag's banner";
        for (size_t p = 0; p < Trail().campaignPoints.size(); ++p)
            EXPECT_FALSE(OverPoint(a, p)) << controls[i] << " over map point " << p;
    }
    for (size_t p = 0; p < Trail().campaignPoints.size(); ++p) {
        if (p == flagPoint) continue;
        EXPECT_FALSE(OverPoint(banner, p)) << "the banner over map point " << p;
    }

    if (c.campaign == Campaign::FINISHED) {
        const engine::Rect hint = Box("FinishedCampaign/HintCanvas/Hint");
        EXPECT_TRUE(Near(At({hint.x + hint.width * 0.5f, hint.y + 10}), 0xF2E6C8)) << "the hint's parchment";
        EXPECT_TRUE(Near(At(OnScreen(Point(3) + engine::Vec3{0.32f, 0, 0})), 0xE8B923)) << "level 3's button ring";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MapScreenshot,
                         ::testing::Values(ShotCase{1280, 720, Campaign::FRESH, "fresh"},
                                           ShotCase{1024, 768, Campaign::FRESH, "fresh"},
                                           ShotCase{1280, 720, Campaign::MIDWAY, "midway"},
                                           ShotCase{1024, 768, Campaign::MIDWAY, "midway"},
                                           ShotCase{1680, 720, Campaign::MIDWAY, "midway"}, // 21:9
                                           ShotCase{1280, 720, Campaign::FINISHED, "finished"},
                                           ShotCase{1024, 768, Campaign::FINISHED, "finished"}),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
