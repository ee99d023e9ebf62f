// The scene "Shop" as its shell: the flags it clears, the counter, the ready button
// shown only on the campaign's way to the map, and where its back action leads.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/LoadingScreen.h"
#include "menus/CampaignMenuFixture.h"
#include "progress/ShopData.h"

namespace {

using game::Shop;

class ShopShellTest : public menutest::CampaignMenuFixture {
protected:
    static engine::GameObject* Ready() { return Find("ShopCanvas/Shop/ReadyButton"); }
};

// The three flags are raised before the scene opens; otherwise the checks that they are false
// would pass without the shop doing anything.
TEST_F(ShopShellTest, AtStartItClearsTheOpeningFlagsAndShowsTheGems) {
    Shop::shouldOpenGemShop = true;
    Shop::shouldOpenSkinShop = true;
    Shop::shouldOpenChestsShop = true;
    OpenScene("Shop");
    ASSERT_NE(Shop::instance, nullptr);
    EXPECT_FALSE(Shop::shouldOpenGemShop);
    EXPECT_FALSE(Shop::shouldOpenSkinShop);
    EXPECT_FALSE(Shop::shouldOpenChestsShop);
    EXPECT_FALSE(Ready()->ActiveSelf()) << "no ready button outside the campaign's way to the map";
    auto* counter = Find("ShopCanvas/Shop/GemCounter/GemsText")->GetComponent<engine::Text>();
    EXPECT_EQ(counter->text, std::to_string(static_cast<int>(std::lround(game::ShopData::gemsToDisplay))));

    // The counter eases toward a rise rather than jumping.
    const float before = Shop::instance->gems;
    // gemsToDisplay is the target and the instance's gems the value shown. After 6 frames the
    // value must lie strictly between the old and the new amount; after 300 it must be close
    // enough for the rounded text to equal the target.
    game::ShopData::gemsToDisplay = before + 100;
    RunFrames(6);
    EXPECT_GT(Shop::instance->gems, before);
    EXPECT_LT(Shop::instance->gems, before + 100);
    RunFrames(300);
    EXPECT_EQ(counter->text, std::to_string(static_cast<int>(std::lround(before + 100))));
}

// One way of leaving the shop: whether the redirect is set, which scene came before, whether
// Escape or the button is used, and the scene that must follow.
struct BackCase {
    const char* name;
    bool redirecting;
    const char* previous; ///< "" for none
    bool byEscape;
    const char* expected;
};

class ShopBack : public ShopShellTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(ShopBack, TheBackActionLeadsWhereTheShopWasReachedFrom) {
    const BackCase& c = GetParam();
    Shop::isBackButtonRedirectingToMap = c.redirecting;
    OpenScene("Shop");
    EXPECT_EQ(Ready()->ActiveSelf(), c.redirecting);
    // Set once the shop is open, so nothing done while opening it can replace the case's value
    // before the back action reads it.
    game::LoadingScreen::previousLevel = c.previous;
    if (c.byEscape) PressEscape();
    else ClickPath("ShopCanvas/Shop/BackButton");
    // Looked at before waiting for the next scene, so in the redirected cases the flag must
    // already be down when the change is still to be awaited.
    EXPECT_FALSE(Shop::isBackButtonRedirectingToMap);
    ASSERT_TRUE(RunUntilScene(c.expected));
    EXPECT_EQ(Shop::instance, nullptr);
}

// The redirect wins over the previous scene: with Armory or MainMenu behind it the shop still
// leads to Map. Without it the previous scene is taken, and an empty name falls back to MainMenu.
// Escape and the button must agree.
INSTANTIATE_TEST_SUITE_P(
    Ways, ShopBack,
    ::testing::Values(BackCase{"RedirectedToTheMap", true, "Armory", false, "Map"},
                      BackCase{"RedirectedByEscape", true, "MainMenu", true, "Map"},
                      BackCase{"ToThePreviousScene", false, "PlayMenu", false, "PlayMenu"},
                      BackCase{"ToThePreviousSceneByEscape", false, "PlayMenu", true, "PlayMenu"},
                      BackCase{"WithoutAPreviousScene", false, "", false, "MainMenu"}),
    [](const auto& info) { return info.param.name; });

// Unlike the back action, the ready button's way is checked after the scene has changed, since
// here the flag goes down with the shop itself.
TEST_F(ShopShellTest, TheReadyButtonGoesToTheMapAndLeavingClearsTheRedirect) {
    Shop::isBackButtonRedirectingToMap = true;
    OpenScene("Shop");
    ASSERT_TRUE(Ready()->ActiveInHierarchy());
    ClickPath("ShopCanvas/Shop/ReadyButton");
    ASSERT_TRUE(RunUntilScene("Map"));
    EXPECT_FALSE(Shop::isBackButtonRedirectingToMap) << "cleared when the shop is destroyed";
    EXPECT_EQ(Shop::instance, nullptr);
}

} // namespace
