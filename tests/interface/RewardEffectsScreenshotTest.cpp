// A won match's gems flying over the win screen, drawn headless: the win screen's
// counter shows "0" while they fly, each icon out of its wait shows as a gem where it
// is, and the last one to land writes the match's reward into the counter. The PNG
// is left in the temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Game.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/GemRewardEffect.h"
#include "interface/GemRewardEffectGem.h"
#include "interface/Hud.h"
#include "interface/WinMenu.h"
#include "progress/ShopData.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

class RewardEffectsScreenshotTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
        engine->DrawOnlyWhen([] { return false; }); // only the frame the test looks at
    }
    void TearDown() override {
        screen.Close(*engine);
        MatchFixture::TearDown();
    }

    static game::GemRewardEffect* Effect() {
        for (engine::GameObject* root : engine::GameObject::FindAllWithTag("Untagged"))
            if (auto* effect = root->GetComponent<game::GemRewardEffect>()) return effect;
        return nullptr;
    }

    testsupport::HeadlessScreen screen;
};

TEST_F(RewardEffectsScreenshotTest, TheMatchsGemsFlyOverTheWinScreenIntoItsCounter) {
    game::Game& match = StartMatch("Skirmish");
    game::ShopData::Load();
    RunGameSeconds(1.0);
    match.Win();
    ASSERT_TRUE(RunUntil([] { return game::Hud::instance->winScreen->ActiveInHierarchy(); }, 600));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the win screen stands still; the gems fly on unscaled time";
    const auto* menu = game::Hud::instance->winScreen->GetComponent<game::WinMenu>();
    ASSERT_TRUE(menu && menu->gemsText);
    ASSERT_GT(match.gemReward, 0);
    game::GemRewardEffect* effect = Effect();
    ASSERT_NE(effect, nullptr) << "the reward's effect runs over the win screen";
    engine::Handle<game::GemRewardEffect> alive(effect);
    EXPECT_EQ(alive->gemsText.Get(), menu->gemsText.Get());

    // Into the burst: the first icons are out of their wait.
    ASSERT_TRUE(RunUntil(
        [&] {
            int shown = 0;
            for (auto* gem : alive->Owner().GetComponentsInChildren<game::GemRewardEffectGem>())
                if (gem->t > 0.3f) ++shown;
            return shown >= 3;
        },
        300));
    EXPECT_EQ(menu->gemsText->text, "0");
    engine->DrawNextFrame();
    RunFrames(1);
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(WIDTH * HEIGHT));
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() / "statuefall-gems-in-flight.png");

    int checked = 0;
    for (auto* gem : alive->Owner().GetComponentsInChildren<game::GemRewardEffectGem>()) {
        auto* image = gem->Owner().GetComponent<engine::Image>();
        if (!image || !image->Enabled()) continue;
        const engine::Vec3 at = gem->ScreenPosition();
        const int x = static_cast<int>(at.x), y = HEIGHT - 1 - static_cast<int>(at.y);
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) continue;
        const uint32_t p = pixels[static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)];
        const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255), b = static_cast<int>(p & 255);
        EXPECT_GT(b, 150) << "a gem's blue at " << x << ", " << y;
        EXPECT_GT(b - r, 60) << "a gem's blue at " << x << ", " << y;
        EXPECT_GT(g, r);
        ++checked;
    }
    EXPECT_GE(checked, 3);

    ASSERT_TRUE(RunUntil([&] { return !alive; }, 60 * 10)) << "every gem lands";
    EXPECT_EQ(menu->gemsText->text, std::to_string(match.gemReward));
}

} // namespace
