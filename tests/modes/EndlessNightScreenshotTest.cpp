// Headless screenshots of the endless night at a wide and a 4:3 shape: a night in
// progress (the dark sky, the moon clear of the display, rain, the dead walking in
// from the right, a bolt with its flash) and the dawn (the sunrise's brighter sky and
// the risen sun). The PNGs stay in the temporary folder for a person to look at.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "engine/render/Camera.h"
#include "menus/MenuFixture.h"
#include "modes/EndlessShots.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "modes/EndlessDeadsNewUnitMenu.h"
#include "progress/CampaignData.h"

namespace {

using game::EndlessDeads;
using game::Game;
using game::UnitType;

struct Shape {
    int width, height;
};

int Brightness(uint32_t c) { return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)); }

class EndlessNightScreenshotTest : public menutest::MenuFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ForgetState();
        game::CampaignData::SetSaveSlot(game::CampaignData::ENDLESS_DEADS_SAVE_SLOT);
        OpenScreen(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        ForgetState();
    }
    static void ForgetState() {
        EndlessDeads::ResetProcessState();
        game::EndlessDeadsData::ResetProcessState();
        game::EndlessDeadsNewUnitMenu::ResetProcessState();
    }

    EndlessDeads& StartNight() {
        StartMatch(EndlessDeads::LEVEL_NAME);
        RunFrames(2);
        auto* level = dynamic_cast<EndlessDeads*>(game::Level::instance);
        EXPECT_NE(level, nullptr);
        return *level;
    }

    void Shoot(const std::string& name) {
        RunFrames(1);
        pixels = endlessshots::SaveShot(screen, name, GetParam().width, GetParam().height);
    }
    /// The colour at a screen point (origin bottom left).
    uint32_t At(float x, float y) const {
        const int w = GetParam().width, h = GetParam().height;
        const int px = std::clamp(static_cast<int>(x), 0, w - 1);
        const int py = h - 1 - std::clamp(static_cast<int>(y), 0, h - 1);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    /// The screen point of a point given relative to the main camera.
    static engine::Vec3 OnScreen(float dx, float dy) {
        engine::Camera* camera = engine::Camera::Main();
        const engine::Vec2 c = camera->Center();
        return camera->WorldToScreenPoint({c.x + dx, c.y + dy, 0});
    }
    /// Whether some pixel of the rectangle (screen points, origin bottom left) answers `test`.
    template <typename Test> bool AnyIn(float x0, float y0, float x1, float y1, Test test) const {
        for (float y = y0; y < y1; y += 1.0f)
            for (float x = x0; x < x1; x += 1.0f)
                if (test(At(x, y))) return true;
        return false;
    }
    /// The brightest pixel of a horizontal line across the screen at height y.
    uint32_t BrightestOnRow(float y) const {
        uint32_t best = 0;
        for (int x = 0; x < GetParam().width; ++x)
            if (Brightness(At(static_cast<float>(x), y)) > Brightness(best)) best = At(static_cast<float>(x), y);
        return best;
    }
    /// Where the sky is only sky: high up, between the moon and the night label.
    engine::Vec3 OpenSky() const { return OnScreen(0.6f, 4.2f); }

    std::vector<uint32_t> pixels;
};

TEST_P(EndlessNightScreenshotTest, ANightInProgressShowsTheDarkSkyMoonRainTheDeadAndABolt) {
    EndlessDeads& level = StartNight();
    level.nightTime = 600.0f; // early in a long night: the sky still at its darkest
    // The wave walks in from the right; bring a few of it on screen.
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const float right = camera->ViewWidth() * 0.5f;
    for (float dx : {right - 2.5f, right - 1.2f, right - 0.3f}) {
        game::Unit* dead = Game::instance->enemyTeam->BuildUnit(UnitType::ZOMBIE, true);
        ASSERT_NE(dead, nullptr);
        dead->SetPosition({camera->Center().x + dx, -3.0f + dx * 0.15f, 0});
    }
    RunGameSeconds(3.0);
    Shoot("endless-night");

    const engine::Vec3 sky = OpenSky();
    const uint32_t dark = At(sky.x, sky.y);
    EXPECT_TRUE(Near(dark, 0x0B1630, 24)) << std::hex << dark << ": the night sky is dark blue";

    // The moon stands in the open sky, clear of the display's buttons.
    const engine::Vec3 moonAt = camera->WorldToScreenPoint(level.moon->GetTransform().Position());
    EXPECT_GT(Brightness(At(moonAt.x, moonAt.y)), 3 * 200) << "the moon's face";
    for (const char* corner : {"HudCanvas/Hud/Stances/Attack", "HudCanvas/Hud/Gold", "HudCanvas/Hud/Population",
                               "HudCanvas/Hud/EndlessDeadsDay", "HudCanvas/Hud/EndlessDeadAlerts"})
        if (Find(corner)) {
            const engine::Rect box = Box(corner);
            EXPECT_FALSE(box.x <= moonAt.x && moonAt.x <= box.x + box.width && box.y <= moonAt.y &&
                         moonAt.y <= box.y + box.height)
                << corner << " hides the moon";
        }

    // Rain: pale blue streaks over the sky, lighter than it, bluer than a star.
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    EXPECT_TRUE(AnyIn(w * 0.45f, h * 0.55f, w * 0.75f, h * 0.8f, [&](uint32_t c) {
        return Brightness(c) > Brightness(dark) + 60 && (c & 255) > ((c >> 16) & 255) + 12 && Brightness(c) < 3 * 235;
    })) << "a rain streak in the sky";

    // The dead on the right: their skin colour where they stand.
    const engine::Vec3 deadAt = camera->WorldToScreenPoint(
        {camera->Center().x + right - 1.2f, -3.0f + (right - 1.2f) * 0.15f + 0.9f, 0});
    EXPECT_TRUE(AnyIn(deadAt.x - 30, deadAt.y - 40, deadAt.x + 30, deadAt.y + 40,
                      [](uint32_t c) { return Near(c, 0x7C8C66, 22) || Near(c, 0x4E5A3E, 22); }))
        << "one of the dead walks in on the right";

    // A bolt a little right of the middle, top to bottom of the view, and its flash.
    level.lightningTop = {1.5f, -5.0f, 19.0f};
    level.lightningBottom = {2.0f, 5.0f, 19.0f};
    level.LightningStrike();
    RunFrames(3);
    Shoot("endless-night-lightning");
    EXPECT_GT(Brightness(At(sky.x, sky.y)), Brightness(dark) + 90) << "the sky flashes";
    const uint32_t bolt = BrightestOnRow(OnScreen(0, 2.6f).y);
    EXPECT_GT(Brightness(bolt), 3 * 225) << std::hex << bolt << ": the bolt's white core";
}

TEST_P(EndlessNightScreenshotTest, TheDawnBrightensTheSkyAndRaisesTheSun) {
    EndlessDeads& level = StartNight();
    level.nightTime = 20.0f;
    RunGameSeconds(1.0);
    Shoot("endless-dusk");
    const engine::Vec3 sky = OpenSky();
    const uint32_t night = At(sky.x, sky.y);

    ASSERT_TRUE(RunUntil([&] { return level.state == &EndlessDeads::Sunrise && level.timeInState > 3.5f; }, 60 * 60));
    Shoot("endless-dawn");
    const uint32_t dawn = At(OpenSky().x, OpenSky().y);
    EXPECT_GT(Brightness(dawn), Brightness(night) + 200) << std::hex << night << " → " << dawn;
    EXPECT_GT((dawn & 255), ((dawn >> 16) & 255)) << std::hex << dawn << ": a blue morning sky up high";
    // The risen sun, lit by the flare: warm and bright, above the hills on the right.
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    EXPECT_TRUE(AnyIn(w * 0.5f, h * 0.55f, w, h * 0.85f, [](uint32_t c) {
        return ((c >> 16) & 255) > 240 && ((c >> 8) & 255) > 170 && (c & 255) < 150;
    })) << "the sun over the hills";
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndlessNightScreenshotTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A first night played as a player plays it, from the main menu through the play
// menu and the endless menu into the night, to dawn, the win screen and the armory,
// with a picture at each moment.
class EndlessNightAsAPlayerTest : public EndlessNightScreenshotTest {};

TEST_P(EndlessNightAsAPlayerTest, AFirstNightFromTheMainMenuToTheArmory) {
    engine::PreferenceStore::Current()->SetInt("hasSeenShopWelcome", 1);
    OpenScene("MainMenu");
    ClickPath("Canvas/Menu/Play");
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    ClickPath("Canvas/Menu/EndlessNight");
    ASSERT_TRUE(RunUntilScene("EndlessDeadsPlay"));
    Shoot("player-endless-menu");
    ClickPath("Canvas/Menu/Panel/NewGame");
    // The intro may stand between the menu and the night; it opens the night itself.
    ASSERT_TRUE(RunUntilScene("Game", 60 * 60));
    ASSERT_NE(game::Hud::instance, nullptr);
    Shoot("player-briefing");
    ASSERT_TRUE(game::Hud::instance->startOfGameScroll);
    ClickPath("HudCanvas/Hud/StartOfGameScroll/Close");
    auto* level = dynamic_cast<EndlessDeads*>(game::Level::instance);
    ASSERT_NE(level, nullptr);
    RunGameSeconds(2.0);
    Shoot("player-dusk");
    EXPECT_EQ(Game::instance->endlessDeadsDay->text, "Night 1");
    // Mid-night with the wave on the field: a quarter of an hour is too long for a
    // test, so the clock is shortened once the wave is out.
    ASSERT_TRUE(RunUntil([&] { return Game::instance->enemyTeam->GetPopulation() > 2; }, 60 * 120));
    RunGameSeconds(20.0);
    Shoot("player-mid-night");
    level->nightTime = std::min(level->nightTime, level->timeInState + 5.0f);
    ASSERT_TRUE(RunUntil([&] { return level->state == &EndlessDeads::Sunrise && level->timeInState > 3.0f; },
                         60 * 120));
    Shoot("player-dawn");
    EXPECT_EQ(Game::instance->winningTeam, Game::instance->friendlyTeam.get());
    ASSERT_TRUE(RunUntil([] {
        engine::GameObject* win = engine::GameObject::Find("HudCanvas/Hud/WinScreen");
        return win && win->ActiveInHierarchy();
    }, 60 * 20));
    RunFrames(60);
    Shoot("player-win");
    ClickPath("HudCanvas/Hud/WinScreen/Continue");
    ASSERT_TRUE(RunUntilScene("Armory", 60 * 30)) << ActiveScene();
    RunFrames(30);
    Shoot("player-armory");
    EXPECT_EQ(game::EndlessDeadsData::GetCurrentDay(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndlessNightAsAPlayerTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
