// The win screen's gem bonus in a real match won headless: offered only with a video
// ready, the match's gems granted a second time once, and every counter ending at
// the real figures. Screenshots at 1280 x 720 and 1024 x 768 are left in the
// temporary folder for a person to look at.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/GemRewardEffect.h"
#include "interface/Hud.h"
#include "interface/PopupFixture.h"
#include "interface/WinMenu.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/GemBonusForWatchingAdMenu.h"
#include "services/ScriptedAds.h"
#include "services/ShowForcedAd.h"
#include "support/HeadlessScreen.h"

namespace {

using game::GemBonusForWatchingAdMenu;
using game::ShopData;

class GemBonusTest : public popuptest::PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        UseContent();
        // The forced-ad flag is static, so it is cleared before the test and again afterwards. The
        // reward test sets it, and the test about a match that is gone expects it to be false.
        game::ShowForcedAd::ResetProcessState();
        ShopData::hasDisabledAds = false;
        manager = engine::GameObject::Create("Ads")->AddComponent<game::AdsManager>();
        auto service = std::make_unique<adstest::ScriptedAds>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty once
        // the manager has the service. Tests keep steering the service through it, so it is usable
        // only while that service lives.
        ads = service.get();
        ads->videoReady = true;
        manager->UseService(std::move(service));
    }
    void TearDown() override {
        game::ShowForcedAd::ResetProcessState();
        PopupFixture::TearDown();
    }
    /// Wins the plain level and waits until the win screen stands with its gems landed.
    engine::GameObject& WinScreen() {
        game::Game& match = StartMatch("Skirmish");
        RunGameSeconds(1.0);
        match.Win();
        // An EXPECT is used because a fatal assertion needs a function that returns void, and this
        // one returns a reference. The null checks let the condition be polled before the Hud or
        // its win screen exists.
        EXPECT_TRUE(RunUntil([] {
            engine::GameObject* screen = game::Hud::instance ? game::Hud::instance->winScreen.Get() : nullptr;
            return screen && screen->ActiveInHierarchy() && ActiveEffects() == 0;
        }, 1200));
        return *game::Hud::instance->winScreen.Get();
    }
    /// Gem effects at work (the effect cache keeps inactive copies).
    static int ActiveEffects() {
        int count = 0;
        engine::Engine& running = engine::Engine::Require();
        // Both the active and the persistent scene are walked, so an effect counts whichever of
        // the two holds it. A result of 0 is what WinScreen() and the reward test wait for before
        // they read any counter.
        for (engine::Scene* scene : {&running.Scenes().ActiveScene(), &running.Scenes().PersistentScene()})
            for (engine::GameObject* root : scene->Roots())
                for (auto* effect : root->GetComponentsInChildren<game::GemRewardEffect>(true))
                    count += effect->Owner().ActiveInHierarchy() ? 1 : 0;
        return count;
    }
    static engine::GameObject* Bonus(engine::GameObject& screen) {
        return game::WinMenu::FindDescendant(screen, "GemBonus");
    }
    static std::string GemsText(engine::GameObject& screen) {
        return screen.GetComponent<game::WinMenu>()->gemsText->text;
    }

    game::AdsManager* manager = nullptr;
    adstest::ScriptedAds* ads = nullptr;
};

TEST_F(GemBonusTest, WithNoVideoReadyThereIsNoOffer) {
    // The manager already holds this same object, so the change takes effect without handing the
    // service over again. It has to come before WinScreen(), which brings up the offer.
    ads->videoReady = false;
    engine::GameObject& screen = WinScreen();
    // The object must exist before its state means anything; otherwise a renamed child would pass
    // for a hidden offer. ActiveSelf() then shows that the offer itself is switched off, not
    // merely hidden by a parent.
    ASSERT_NE(Bonus(screen), nullptr);
    EXPECT_FALSE(Bonus(screen)->ActiveSelf());
}

TEST_F(GemBonusTest, TheVideoGivesTheMatchGemsAgainOnceAndTheCountersEndAtTheBalance) {
    engine::GameObject& screen = WinScreen();
    engine::GameObject* bonus = Bonus(screen);
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(bonus->ActiveInHierarchy());
    const int32_t reward = game::Game::instance->gemReward;
    // With a reward of 0 the balances before and after the video would be equal, and the checks
    // below would prove nothing.
    ASSERT_GT(reward, 0);
    // Read after the win screen has settled, so the later comparisons measure only what the video
    // adds.
    const int32_t balance = ShopData::gems;
    EXPECT_EQ(GemsText(screen), std::to_string(reward));

    // Starting the video only asks the service to show it. The balance must stay put until the
    // reward event, which the test fires by hand.
    bonus->GetComponent<GemBonusForWatchingAdMenu>()->WatchAd();
    EXPECT_EQ(ads->videoShows, 1);
    EXPECT_EQ(ShopData::gems, balance) << "nothing before the reward";
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    // The balance is checked after both events, so this test does not settle which of the two pays
    // the gems.
    ads->rewardedVideoClosed.Invoke();
    EXPECT_EQ(ShopData::gems, balance + reward);
    EXPECT_FALSE(bonus->ActiveSelf());
    EXPECT_TRUE(game::ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd);

    // The grant sets new gem effects going, so the text is final only when they have finished.
    // With a reward of 5 the screen goes from "5" to "10", while the balance rises by just 5 more.
    ASSERT_TRUE(RunUntil([] { return ActiveEffects() == 0; }, 1200));
    EXPECT_EQ(GemsText(screen), std::to_string(2 * reward));
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(ShopData::gems)) << "the shown balance never overshoots";

    // A repeated reward event with no new WatchAd() must pay nothing. The five frames give a
    // delayed grant time to show up before the balance is compared.
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    RunFrames(5);
    EXPECT_EQ(ShopData::gems, balance + reward) << "once";
}

TEST_F(GemBonusTest, AVideoEndingAfterTheMatchIsGoneTouchesNothing) {
    engine::GameObject& screen = WinScreen();
    Bonus(screen)->GetComponent<GemBonusForWatchingAdMenu>()->WatchAd();
    // Taken while the video is still running and before the scene is replaced, so any grant made
    // by the late event would show as a difference.
    const int32_t balance = ShopData::gems;
    LoadScene("Game"); // the match scene, and the bonus with it, is replaced
    RunFrames(2);
    // The event is raised on the service after the scene load, so the test relies on the service
    // outliving the match scene while the bonus menu does not.
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    EXPECT_EQ(ShopData::gems, balance);
    EXPECT_FALSE(game::ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd);
}

// ---- how it looks ----------------------------------------------------------------------

struct Shape {
    int width, height;
};

class GemBonusScreenshotTest : public GemBonusTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GemBonusTest::SetUp();
        // Opening needs the engine, input and index that the base SetUp() prepares, so it comes
        // second. TearDown() runs in the opposite order, closing the screen while the engine still
        // exists.
        ASSERT_TRUE(screen.Open(*engine, *input, *index, GetParam().width, GetParam().height));
    }
    void TearDown() override {
        screen.Close(*engine);
        GemBonusTest::TearDown();
    }
    uint32_t At(const std::vector<uint32_t>& pixels, engine::Vec2 p) const {
        return testsupport::PixelAt(pixels, GetParam().width, GetParam().height, p);
    }
    static bool Near(uint32_t got, uint32_t want, int tolerance = 12) {
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > tolerance)
                return false;
        return true;
    }
    static engine::Rect Box(engine::GameObject& root, const char* name) {
        engine::GameObject* object = game::WinMenu::FindDescendant(root, name);
        EXPECT_NE(object, nullptr) << name;
        // A missing object is reported as a failure and yields a default rectangle, so the
        // remaining checks still run.
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so boxes that merely touch do not overlap: one ending at x =
        // 100 and another starting at 100 give false.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    testsupport::HeadlessScreen screen;
};

TEST_P(GemBonusScreenshotTest, TheOfferStandsBesideTheGemsInsideThePanel) {
    engine::GameObject& win = WinScreen();
    RunFrames(2);
    // No frame runs between this read and the boxes taken below, so the pixels and the rectangles
    // describe the same moment.
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-gem-bonus-" + std::to_string(GetParam().width) + "x" +
                                   std::to_string(GetParam().height) + ".png"));

    const engine::Rect bonus = Box(win, "GemBonus");
    const engine::Rect panel = Box(win, "StandardBackground");
    EXPECT_GE(bonus.x, panel.x);
    EXPECT_LE(bonus.x + bonus.width, panel.x + panel.width);
    for (const char* other : {"GemLandingPad", "Time", "Continue", "Restart", "MainMenu", "WinMessage"})
        EXPECT_FALSE(Overlap(bonus, Box(win, other))) << other;
    EXPECT_TRUE(Near(At(pixels, {bonus.x + bonus.width - 10, bonus.y + bonus.height * 0.5f}), 0xE8B923)) << "gold";
    const engine::Rect play = game::WinMenu::FindDescendant(*game::WinMenu::FindDescendant(win, "GemBonus"), "Icon")
                                  ->GetComponent<engine::RectTransform>()
                                  ->ScreenRect();
    // The two samples lie on one horizontal line through the icon. For an icon 50 pixels wide they
    // fall 10 and 27.5 pixels from its left edge, the first on the disc and the second on the
    // arrow.
    EXPECT_TRUE(Near(At(pixels, {play.x + play.width * 0.2f, play.y + play.height * 0.5f}), 0x3D6FA8)) << "blue play disc";
    EXPECT_TRUE(Near(At(pixels, {play.x + play.width * 0.55f, play.y + play.height * 0.5f}), 0xFFFFFF)) << "its arrow";
}

INSTANTIATE_TEST_SUITE_P(Shapes, GemBonusScreenshotTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence "1280x720" with a plain x.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
