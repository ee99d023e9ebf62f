// The main menu's rate prompt (its rule and its buttons), the cross-promotion and
// link buttons, and headless pictures of the prompt and of the local game-services
// overlay at a wide and a 4:3 shape (left in the temporary folder for a person).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/platform/Links.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "interface/ButtonCall.h"
#include "menus/MenuFixture.h"
#include "progress/CampaignData.h"
#include "services/AnalyticsController.h"
#include "services/GooglePlayManager.h"
#include "services/KorrathAnalytics.h"
#include "services/PopupAd.h"
#include "services/RateMenu.h"

namespace {

using game::RateMenu;
constexpr const char* PROMPT = "Canvas/RatePrompt";
constexpr const char* PACKAGE = "org.example.statuefall";

class RateAndPromotionTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Clears static state left by whatever ran before, ahead of the settings that this test's
        // menu will be opened with.
        Forget();
        settings.Set("services.provider", "local");
        settings.Set(RateMenu::PACKAGE_SETTING, PACKAGE);
        // Editing the settings member is not enough by itself: tests that change a value call
        // SetCurrent() again before they open the scene.
        engine::Settings::SetCurrent(settings);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        Forget();
    }
    static void Forget() {
        // Everything reset here is static and would otherwise carry over into the next test. The
        // preference store is left alone, which is why Earlier() can describe a previous run
        // separately.
        game::GooglePlayManager::ResetProcessState();
        RateMenu::ResetProcessState();
        game::CampaignData::level = 1;
        game::KorrathAnalytics::SetService(nullptr);
        game::AnalyticsController::ResetState();
    }
    /// The store as an earlier run left it: openings counted, campaign slots, the flag.
    void Earlier(int32_t timesOpened, int32_t bestLevel, bool asked) {
        store->SetInt(RateMenu::TIMES_OPENED_KEY, timesOpened);
        // When the player was not asked, the key stays absent instead of being written as 0, as it
        // would be after a real first run.
        if (asked) store->SetInt(RateMenu::HAS_ASKED_KEY, 1);
        // The best level goes into slot 2 while slot 1 stays at level 1, so a rule that looked
        // only at the first slot would see 1 and fail. A bestLevel of 0 writes no slot at all.
        if (bestLevel > 0) {
            store->SetString(game::CampaignData::SaveSlotKey(1), R"({"level": 1})");
            store->SetString(game::CampaignData::SaveSlotKey(2), "{\"level\": " + std::to_string(bestLevel) + "}");
        }
        store->Flush();
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        // A missing object and a hidden one both give false, so a check for false does not show
        // that the path exists.
        return object && object->ActiveInHierarchy();
    }
    std::vector<std::string> LinksOpened() const {
        std::vector<std::string> links;
        // Reads the journal anew on each call and keeps its order. An entry without an "open"
        // value still adds an empty string, so it would upset the exact comparisons made by the
        // tests.
        for (const engine::Json& line : JournalLines(engine::Links::JOURNAL_FILE)) links.push_back(line.value("open", ""));
        return links;
    }
    engine::GameObject* Promotion() {
        // The template is placed under the Canvas of the open scene, so OpenScene() has to come
        // first. Callers check the result for null, because the failure recorded here does not
        // stop them.
        engine::GameObject* root = templates->Instantiate("Interface/CrossPromotion", Find("Canvas"));
        EXPECT_NE(root, nullptr);
        RunFrames(2);
        return root;
    }
};

// --- The rule ---------------------------------------------------------------------

struct RuleCase {
    const char* name;
    // Openings before the one under test: 4 means that the menu is now opened by the fifth
    // process.
    int32_t timesOpenedBefore;
    int32_t bestLevel; ///< 0: no campaign saved
    bool askedBefore;
    bool shown;
};

class RateRuleTest : public RateAndPromotionTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RateRuleTest, ThePromptAppearsOnceToAFrequentPlayerWhoCameFar) {
    const RuleCase& c = GetParam();
    // The store must be filled before the menu opens, because opening it is what counts the visit
    // and decides on the prompt.
    Earlier(c.timesOpenedBefore, c.bestLevel, c.askedBefore);
    engine::LogCapture log;
    OpenScene("MainMenu");
    EXPECT_EQ(Shown(PROMPT), c.shown);
    // The log gives the count from before this opening, while the store already holds the new one.
    // For an earlier count of 4 the line says 4 and the key reads 5.
    EXPECT_TRUE(log.Contains("Number of times opened app: " + std::to_string(c.timesOpenedBefore)));
    EXPECT_TRUE(log.Contains(std::string("Has already asked to rate: ") + (c.askedBefore ? "1" : "0")));
    EXPECT_EQ(store->GetInt(RateMenu::TIMES_OPENED_KEY), c.timesOpenedBefore + 1);
    // The flag becomes 1 as soon as the prompt is shown, without waiting for an answer, and it
    // stays 1 if it was set before.
    EXPECT_EQ(store->GetInt(RateMenu::HAS_ASKED_KEY, 0), c.shown || c.askedBefore ? 1 : 0);

    // A later visit in the same process neither counts nor asks.
    OpenScene("MainMenu");
    EXPECT_FALSE(Shown(PROMPT));
    EXPECT_EQ(store->GetInt(RateMenu::TIMES_OPENED_KEY), c.timesOpenedBefore + 1);
}

// The pairs sit on either side of each limit. Three earlier openings are too few even at level 12,
// while four are enough at level 5 but not at level 4. Many openings do not help without a
// campaign, nor once the player has been asked.
INSTANTIATE_TEST_SUITE_P(
    ByRule, RateRuleTest,
    ::testing::Values(RuleCase{"FirstRun", 0, 0, false, false}, RuleCase{"FourthProcess", 3, 12, false, false},
                      RuleCase{"FifthProcessAtLevelFive", 4, 5, false, true},
                      RuleCase{"FifthProcessAtLevelFour", 4, 4, false, false},
                      RuleCase{"ManyRunsNoCampaign", 20, 0, false, false},
                      RuleCase{"ManyRunsFarOn", 20, 11, false, true}, RuleCase{"AskedBefore", 20, 11, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateAndPromotionTest, AfterThePromptShowedTheNextProcessNeverAsksAgain) {
    // Four earlier openings and level 6 satisfy the rule, so the first visit shows the prompt. The
    // two visits then count 5 and 6, which is the figure checked at the end.
    Earlier(4, 6, false);
    OpenScene("MainMenu");
    ASSERT_TRUE(Shown(PROMPT));
    RateMenu::ResetProcessState(); // a new process
    OpenScene("MainMenu");
    EXPECT_FALSE(Shown(PROMPT));
    EXPECT_EQ(store->GetInt(RateMenu::TIMES_OPENED_KEY), 6);
}

// --- The buttons ------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    std::string button;
    std::string package;
    // The links expected in the journal, in order; empty where the button must open nothing.
    std::vector<std::string> opened;
};

class RateButtonTest : public RateAndPromotionTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(RateButtonTest, EachButtonHidesThePromptAndOnlyRateOpensTheStorePage) {
    const ButtonCase& c = GetParam();
    // Replaces the package from SetUp(), and is published before the scene opens so that the
    // prompt works with this case's value.
    settings.Set(RateMenu::PACKAGE_SETTING, c.package);
    engine::Settings::SetCurrent(settings);
    Earlier(4, 5, false);
    OpenScene("MainMenu");
    ASSERT_TRUE(Shown(PROMPT));
    ClickPath(std::string(PROMPT) + "/Panel/" + c.button);
    RunFrames(2);
    EXPECT_FALSE(Shown(PROMPT));
    EXPECT_EQ(LinksOpened(), c.opened);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// An empty package and one containing "&", "=" and a space must both open nothing, yet the prompt
// still goes away. Later has a valid package and opens nothing either, so the link belongs to the
// Rate button alone.
INSTANTIATE_TEST_SUITE_P(
    ByButton, RateButtonTest,
    ::testing::Values(ButtonCase{"Rate", "Rate", PACKAGE, {std::string("market://details?id=") + PACKAGE}},
                      ButtonCase{"RateWithoutPackage", "Rate", "", {}},
                      ButtonCase{"RateWithAnOddPackage", "Rate", "x&y=1 z", {}},
                      ButtonCase{"Later", "Later", PACKAGE, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Cross-promotion --------------------------------------------------------------

class VelmoraAdTest : public RateAndPromotionTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(VelmoraAdTest, TheBannerShowsAtEvenCampaignLevelsOnly) {
    OpenScene("MainMenu");
    // Set after the menu has opened and before the promotion is created, so the banner is judged
    // by this level.
    game::CampaignData::level = GetParam();
    engine::GameObject* promotion = Promotion();
    ASSERT_NE(promotion, nullptr);
    EXPECT_EQ(Shown("Canvas/CrossPromotion/VelmoraAd"), GetParam() % 2 == 0);
}

// The end of Range is exclusive, so this runs levels 1 to 12, six of them odd and six even.
INSTANTIATE_TEST_SUITE_P(ByLevel, VelmoraAdTest, ::testing::Range(1, 13));

TEST_F(RateAndPromotionTest, TheBannerOpensItsHttpsLinkThroughTheLinkService) {
    // The level must be even, or the banner would be hidden and there would be nothing to click.
    game::CampaignData::level = 4;
    OpenScene("MainMenu");
    ASSERT_NE(Promotion(), nullptr);
    ClickPath("Canvas/CrossPromotion/VelmoraAd");
    RunFrames(1);
    ASSERT_EQ(LinksOpened().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(LinksOpened()[0].rfind("https://", 0), 0u);
}

struct PopupCase {
    const char* name;
    std::string button;
    std::string link;
    std::string event;
    // Whether the link is expected to open. The event is expected in either case.
    bool opens;
};

class PopupAdTest : public RateAndPromotionTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupAdTest, ThePopupStaysHiddenAndItsButtonsReportAndOpenOnlyASafeLink) {
    const PopupCase& c = GetParam();
    settings.Set(game::PopupAd::LINK_SETTING, c.link);
    engine::Settings::SetCurrent(settings);
    OpenScene("MainMenu");
    engine::GameObject* promotion = Promotion();
    ASSERT_NE(promotion, nullptr);
    engine::GameObject* popup = Find("Canvas/CrossPromotion/PindrelAd");
    ASSERT_NE(popup, nullptr);
    // Switched on by hand to show that the popup hides itself again: one frame later it must be
    // inactive.
    popup->SetActive(true);
    RunFrames(1);
    EXPECT_FALSE(popup->ActiveInHierarchy()) << "hidden on every frame";

    engine::GameObject* button = Find("Canvas/CrossPromotion/PindrelAd/Panel/" + c.button);
    ASSERT_NE(button, nullptr);
    engine::LogCapture log;
    // The popup is hidden by now, so the button's call is run directly instead of being clicked.
    button->GetComponent<game::ButtonCall>()->Run();
    EXPECT_EQ(LinksOpened(), c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
    std::vector<std::string> events;
    for (const engine::Json& line : JournalLines(engine::LocalAppBackend::JOURNAL))
        if (line.value("call", "") == "LogEvent" && line.value("name", "").rfind("Ad ", 0) == 0)
            events.push_back(line.value("name", ""));
    EXPECT_EQ(events, std::vector<std::string>{c.event}) << "reported whether or not the link opens";
    // The capture began just before the button ran, so the refusal belongs to this press.
    if (!c.opens) {
        EXPECT_TRUE(log.Contains("Link refused"));
    }
}

// An https prefix alone is not enough: the last case starts with one and is still refused for the
// text that follows the address. An unset link is refused in the same way as a file path.
INSTANTIATE_TEST_SUITE_P(
    ByButton, PopupAdTest,
    ::testing::Values(PopupCase{"Popup", "Open", "https://www.example.com/pindrel", "Ad Pindrel Popup", true},
                      PopupCase{"FullScreen", "FullScreen", "https://www.example.com/pindrel", "Ad Pindrel Fullscreen",
                                true},
                      PopupCase{"NoLinkSet", "Open", "", "Ad Pindrel Popup", false},
                      PopupCase{"NotHttps", "FullScreen", "file:///etc/passwd", "Ad Pindrel Fullscreen", false},
                      PopupCase{"ShellText", "Open", "https://x.org/; rm -rf ~", "Ad Pindrel Popup", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    std::string url;
    bool opens;
};

class OpenUrlTest : public RateAndPromotionTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(OpenUrlTest, ALinkButtonOpensHttpsAndStorePagesOnly) {
    const LinkCase& c = GetParam();
    OpenScene("MainMenu");
    engine::GameObject* promotion = Promotion();
    ASSERT_NE(promotion, nullptr);
    // Set after the promotion exists, unlike in the banner test. Nothing here depends on the
    // banner being visible, because its call is run directly.
    game::CampaignData::level = 2;
    engine::GameObject* banner = Find("Canvas/CrossPromotion/VelmoraAd");
    ASSERT_NE(banner, nullptr);
    auto* call = banner->GetComponent<game::ButtonCall>();
    // Overrides the link that the template gave the banner, so the case's own URL goes through the
    // same call as a real press.
    call->argument = c.url;
    call->Run();
    EXPECT_EQ(LinksOpened(), c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
}

// Apart from https, only the store scheme is let through. Plain http is refused along with the
// empty string, a shell command and a script, and none of them may leave a journal entry.
INSTANTIATE_TEST_SUITE_P(
    ByScheme, OpenUrlTest,
    ::testing::Values(LinkCase{"Https", "https://www.example.com/a?b=c", true},
                      LinkCase{"StorePage", "market://details?id=org.example.game", true},
                      LinkCase{"Http", "http://www.example.com/", false}, LinkCase{"Empty", "", false},
                      LinkCase{"Shell", "sh -c ls", false}, LinkCase{"Javascript", "javascript:alert(1)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pictures ---------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    int width, height;
};

class ServicesScreenshotTest : public RateAndPromotionTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    uint32_t At(float x, float y) const {
        const ShapeCase& c = GetParam();
        // Coordinates count upwards from the bottom of the screen, but the pixel rows are stored
        // from the top, so y is flipped: at a height of 720, y = 0 reads row 719. The fraction is
        // cut off, and the point must lie inside the screen because nothing is clamped.
        const int px = static_cast<int>(x), py = c.height - 1 - static_cast<int>(y);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(c.width) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    void Save(const std::string& what) {
        const ShapeCase& c = GetParam();
        // Fills the buffer that At() reads, so Save() has to run before any colour check and again
        // after the picture changes.
        pixels = screen.render->ReadPixels();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + what + "-" + std::to_string(c.width) + "x" +
                                       std::to_string(c.height) + ".png"));
    }
    std::vector<uint32_t> pixels;
};

TEST_P(ServicesScreenshotTest, TheRatePromptStandsWholeOnTheScreen) {
    const ShapeCase& c = GetParam();
    OpenScreen(c.width, c.height);
    // Four earlier openings and level 5 are the smallest values that bring up the prompt.
    Earlier(4, 5, false);
    OpenScene("MainMenu");
    ASSERT_TRUE(Shown(PROMPT));
    RunFrames(1);
    Save("rate-prompt");
    const engine::Rect panel = Box(std::string(PROMPT) + "/Panel");
    const engine::Rect rate = Box(std::string(PROMPT) + "/Panel/Rate");
    const engine::Rect later = Box(std::string(PROMPT) + "/Panel/Later");
    // The panel must lie inside the screen on all four sides, which is tested at both shapes
    // because a 4:3 screen leaves less width.
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, static_cast<float>(c.width));
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, static_cast<float>(c.height));
    EXPECT_FALSE(Overlap(rate, later));
    // The samples keep close to the edges, away from the captions in the middle: 4% in from the
    // panel's left side, 6% in from Rate's left side and 6% in from Later's right side.
    EXPECT_TRUE(Near(At(panel.x + panel.width * 0.04f, panel.y + panel.height * 0.5f), 0xF2E6C8)) << "parchment";
    EXPECT_TRUE(Near(At(rate.x + rate.width * 0.06f, rate.y + rate.height * 0.5f), 0xE0C68A)) << "the rate button";
    EXPECT_TRUE(Near(At(later.x + later.width * 0.94f, later.y + later.height * 0.5f), 0xE0C68A)) << "later";
}

TEST_P(ServicesScreenshotTest, TheLocalGameServicesOverlayCoversTheMenu) {
    const ShapeCase& c = GetParam();
    OpenScreen(c.width, c.height);
    OpenScene("MainMenu");
    game::GooglePlayManager::ShowAchievements();
    RunFrames(2);
    engine::SocialPlatform* platform = game::GooglePlayManager::ActivePlatform();
    ASSERT_NE(platform, nullptr);
    // The overlay must be up before the picture is taken, otherwise the colours below would be
    // those of the menu.
    ASSERT_TRUE(platform->IsShowing());
    Save("game-services-overlay");
    // The overlay's expected margins: at 1280 x 720 it begins 160 pixels from the left and 72 from
    // the bottom. The frame is sampled at x = 160.5, and the panel at 160 + 6 + 3 = 169, just past
    // the frame.
    const float left = c.width / 8.0f, bottom = c.height / 10.0f;
    EXPECT_TRUE(Near(At(left + c.height / 120.0f + 3, c.height * 0.5f), 0xEEECE4)) << "the panel";
    EXPECT_TRUE(Near(At(left + 0.5f, c.height * 0.5f), 0x3C3C3C)) << "its frame";
    // Half of each margin, (80, 36) at 1280 x 720, is a point outside the overlay where the menu
    // shows through.
    const uint32_t shade = At(left * 0.5f, bottom * 0.5f);
    // The three channels together must stay under 384, an average below 128 each. No exact colour
    // is demanded, since the result depends on the menu underneath.
    EXPECT_LT(((shade >> 16) & 255) + ((shade >> 8) & 255) + (shade & 255), 3u * 128u) << "the menu dimmed";
}

INSTANTIATE_TEST_SUITE_P(ByShape, ServicesScreenshotTest,
                         ::testing::Values(ShapeCase{"Wide", 1280, 720}, ShapeCase{"FourByThree", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
