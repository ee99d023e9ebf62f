// The gem shop's merchandise claim form in the real shop scene: when it shows, typing
// and sending through the player's input path against a service of the test's own on
// loopback, and headless pictures of it configured and not at a wide and a 4:3 shape.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Text.h"
#include "menus/ShopFixture.h"
#include "progress/IntensifyPanel.h"

using game::IntensifyPanel;
using game::ShopData;
using testsupport::LoopbackHttpServer;

namespace {

// Letters and digits only, because a token holding anything else is refused before a request is
// made.
constexpr const char* TOKEN = "Zq4Lm8Rt2Wx6Yb1Nc5Vd9Kf3Hg7Jp0Sa4Ue8Io2Pl6Qk1Mn5Bv9Cx3Dz7Ew0Ft";

class IntensifyPanelFixture : public shoptest::ShopFixture {
protected:
    std::string PANEL = std::string(GEMS) + "IntensifyPanel";
    // Built from PANEL, so it must stay declared after it: members are initialised in order of
    // declaration. The trailing slash lets child names be appended directly, as in FORM +
    // "SendButton".
    std::string FORM = PANEL + "/Card/CollectEmail/";

    void SetUp() override {
        ShopFixture::SetUp();
        previousSettings = engine::Settings::Current();
    }
    // Requests still running are waited for first, so that no worker is busy while the scene and
    // the store are taken down. The shop flag is static and outlives the test; left true, it would
    // carry over to the next test that opens the shop.
    void TearDown() override {
        engine::HttpClient::WaitForAll();
        game::Shop::shouldOpenGemShop = false;
        ShopFixture::TearDown();
        engine::Settings::SetCurrent(previousSettings);
    }

    // Changes a copy of the current settings and makes that copy current. An empty host blanks the
    // token too, so Configure("") alone gives the unconfigured state. Tests that use it call it
    // before the scene is opened.
    void Configure(const std::string& host, double timeout = 5) {
        engine::Settings settings = engine::Settings::Current();
        settings.Set(ShopData::MERCHANDISE_HOST_SETTING, host, true);
        settings.Set(ShopData::MERCHANDISE_TOKEN_SETTING, host.empty() ? "" : TOKEN, true);
        settings.Set(ShopData::MERCHANDISE_TIMEOUT_SETTING, timeout);
        engine::Settings::SetCurrent(settings);
    }

    /// The shop opened on its gem panel, with or without a claim stored by an earlier run.
    void OpenGemsWithClaim(bool claim, bool redeemed = false) {
        StoreWith(120);
        if (claim) {
            ShopData::IntensifyRedeemItem("mug", "tx-3");
            if (redeemed) ShopData::IntensifyFinalizeRequest();
        }
        // Has to be set before the scene opens, since it is what makes the shop start on its gem
        // panel.
        game::Shop::shouldOpenGemShop = true;
        OpenScene("Shop");
        RunFrames(2);
    }

    IntensifyPanel* Panel() {
        engine::GameObject* object = Find(PANEL);
        return object ? object->GetComponent<IntensifyPanel>() : nullptr;
    }
    std::string Typed() { return TextAt(FORM + "Field/Email"); }
    std::string StatusKey() {
        engine::GameObject* object = Find(FORM + "Status");
        return object ? object->GetComponent<engine::Text>()->key : "<none>";
    }
    // The frame lets the form take in the text before the next step looks at it, so two calls in a
    // row arrive as input of two separate frames.
    void Type(const std::string& text) {
        input->InjectText(text);
        RunFrames(1);
    }

    engine::Settings previousSettings;
};

TEST_F(IntensifyPanelFixture, ShowsOnlyWhileAnUnredeemedClaimIsPending) {
    struct Case {
        bool claim, redeemed, shown;
    };
    // A claim that was already redeemed must hide the form just as having no claim does; only the
    // last case, claimed and not redeemed, shows it.
    for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.claim) + std::to_string(c.redeemed));
        // Both the loaded claim and its stored record have to go, or a round could start with the
        // claim left by the one before.
        ShopData::Unload();
        store->DeleteKey(ShopData::REDEEM_KEY);
        OpenGemsWithClaim(c.claim, c.redeemed);
        EXPECT_TRUE(Active(GEMS));
        EXPECT_EQ(Active(PANEL), c.shown);
    }
}

TEST_F(IntensifyPanelFixture, WithoutHostAndTokenItSaysSoAndSendsNothing) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-1"})"}});
    Configure("");
    OpenGemsWithClaim(true);
    ASSERT_TRUE(Active(PANEL));
    EXPECT_EQ(StatusKey(), "MERCH_NOT_CONFIGURED");
    EXPECT_FALSE(Interactable(FORM + "SendButton"));
    // Typing, clicking Send and pressing Return are all tried, and the wait and the frames below
    // give a wrongly started request time to show up before the checks.
    Type("ada@example.org");
    ClickPath(FORM + "SendButton");
    PressKey(engine::KeyCode::RETURN);
    engine::HttpClient::WaitForAll();
    RunFrames(2);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(ShopData::intensifyItemToRedeem->email, "") << "nothing is stored for a send that cannot happen";
}

TEST_F(IntensifyPanelFixture, TypingAndSendingRedeemsTheClaimAndThanksTheUser) {
    // The replies are used in order: the first send gets the 500 without a confirmation, the
    // second the 200 with one.
    LoopbackHttpServer server({{500, "Busy", {}, "{}"}, {200, "OK", {}, R"({"confirmation_id":"c-77"})"}});
    Configure(server.Url(""));
    OpenGemsWithClaim(true);
    ASSERT_TRUE(Active(PANEL));
    EXPECT_TRUE(Active(FORM + "Field/Placeholder"));
    EXPECT_EQ(StatusKey(), "MERCH_PROMPT");

    Type("ada@exa");
    Type("mplez");
    PressKey(engine::KeyCode::BACKSPACE);
    Type(".org");
    EXPECT_EQ(Typed(), "ada@example.org");
    EXPECT_FALSE(Active(FORM + "Field/Placeholder"));
    EXPECT_TRUE(Interactable(FORM + "SendButton"));

    // The first reply is refused: the claim stays, the form says so and can send again.
    ClickPath(FORM + "SendButton");
    EXPECT_FALSE(Interactable(FORM + "SendButton")) << "off while posting";
    EXPECT_EQ(StatusKey(), "MERCH_SENDING");
    ClickPath(FORM + "SendButton");
    // Waiting only ends the worker's part. The form learns of the reply in the frames run
    // afterwards, so both steps are needed before its state is checked.
    engine::HttpClient::WaitForAll();
    RunFrames(2);
    EXPECT_EQ(server.Requests().size(), 1u) << "a click while posting sends nothing";
    EXPECT_EQ(StatusKey(), "MERCH_NOT_CONFIRMED");
    EXPECT_TRUE(Interactable(FORM + "SendButton"));
    // The address stays with the claim after a refusal, so the second send below needs no
    // retyping.
    EXPECT_EQ(ShopData::intensifyItemToRedeem->email, "ada@example.org");

    ClickPath(FORM + "SendButton");
    engine::HttpClient::WaitForAll();
    RunFrames(2);
    ASSERT_EQ(server.Requests().size(), 2u);
    // Success is checked in three places: the claim in memory, the stored record, where the email
    // member remains but is empty, and the form, which gives way to the thanks.
    EXPECT_TRUE(ShopData::intensifyItemToRedeem->hasBeenRedeemed);
    EXPECT_EQ(ShopData::intensifyItemToRedeem->email, "");
    EXPECT_NE(store->GetString(ShopData::REDEEM_KEY).find(R"("email":"")"), std::string::npos)
        << "the address is gone from the store";
    EXPECT_TRUE(Active(PANEL + "/Card/Thankyou"));
    EXPECT_FALSE(Active(PANEL + "/Card/CollectEmail"));
    // OK closes only the claim panel; the gem panel beneath it stays open.
    ClickPath(PANEL + "/Card/Thankyou/OkButton");
    EXPECT_FALSE(Active(PANEL));
    EXPECT_TRUE(Active(GEMS));
}

// The address has no @, so it is turned down before any connection is opened, even though host and
// token are set.
TEST_F(IntensifyPanelFixture, AnAddressThatCannotBeSentIsSaidSoAndNotSent) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-1"})"}});
    Configure(server.Url(""));
    OpenGemsWithClaim(true);
    Type("ada.example.org");
    ClickPath(FORM + "SendButton");
    engine::HttpClient::WaitForAll();
    RunFrames(2);
    EXPECT_EQ(StatusKey(), "MERCH_BAD_EMAIL");
    EXPECT_EQ(server.Connections(), 0);
    // Appended to what is already there, giving "ada.example.org@x". The prompt comes back on the
    // edit itself, without another click on Send.
    Type("@x");
    EXPECT_EQ(StatusKey(), "MERCH_PROMPT") << "typing clears the complaint";
}

TEST_F(IntensifyPanelFixture, LeavingTheShopMidRequestKeepsTheClaimPending) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-2"})"}});
    Configure(server.Url(""));
    OpenGemsWithClaim(true);
    Type("ada@example.org");
    ClickPath(FORM + "SendButton");
    engine::HttpClient::WaitForAll(); // the reply waits in the main-thread queue
    // No frame may run between the wait and this line, or the reply could reach the panel while it
    // still exists. The frames below then handle the reply with its panel gone.
    engine::GameObject::Destroy(Find(PANEL));
    RunFrames(3);
    // Shows that the request really went out, so the claim is pending because the reply was
    // dropped and not because nothing was sent.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_FALSE(ShopData::intensifyItemToRedeem->hasBeenRedeemed);
    EXPECT_EQ(ShopData::intensifyItemToRedeem->email, "ada@example.org");
}

struct Shape {
    int width, height;
    bool configured;
};

class IntensifyPanelScreens : public IntensifyPanelFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // Colour of the pixel at a fraction of a box, without the top byte. Boxes count y from the
    // bottom and the picture's rows from the top, hence the flip: on a screen 720 high, a box with
    // y 200 and height 100 sampled at 0.5 gives y 250, which is row 469. Clamping keeps boxes that
    // touch or cross the screen's edge inside the buffer. The pixels must have been read first.
    uint32_t At(const engine::Rect& r, float fx, float fy) const {
        const Shape s = GetParam();
        const int px = std::clamp(static_cast<int>(r.x + r.width * fx), 0, s.width - 1);
        const int py = s.height - 1 - std::clamp(static_cast<int>(r.y + r.height * fy), 0, s.height - 1);
        return pixels[static_cast<size_t>(py) * s.width + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    // Allows half a unit on every side for rounding in the layout: with an outer edge at 600, an
    // inner edge at 600.4 passes and one at 600.6 does not.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    std::vector<uint32_t> pixels;
};

TEST_P(IntensifyPanelScreens, TheFormStandsInsideTheGemPanelWithItsButtons) {
    const Shape s = GetParam();
    OpenScreen(s.width, s.height);
    // The .invalid domain is reserved and never resolves, and this test doesn't click Send, so the
    // host only serves to make the form count as configured.
    Configure(s.configured ? "https://merchandise.invalid" : "");
    OpenGemsWithClaim(true);
    if (s.configured) Type("ada@example.org");
    RunFrames(2);
    pixels = screen.render->ReadPixels();
    // Saved for looking at; no check reads the file back. State and size are in the name, as in
    // statuefall-merchandise-set-1280x720.png, so the four shapes don't overwrite each other.
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-merchandise-" + std::string(s.configured ? "set" : "unset") + "-" +
                                   std::to_string(s.width) + "x" + std::to_string(s.height) + ".png"));

    const engine::Rect gems = Box(GEMS);
    const engine::Rect card = Box(PANEL + "/Card");
    const engine::Rect field = Box(FORM + "Field");
    const engine::Rect later = Box(FORM + "LaterButton");
    const engine::Rect send = Box(FORM + "SendButton");
    EXPECT_TRUE(Inside(card, gems));
    for (const engine::Rect& r : {field, later, send, Box(FORM + "Title"), Box(FORM + "Status")})
        EXPECT_TRUE(Inside(r, card));
    EXPECT_FALSE(Overlap(later, send));
    EXPECT_FALSE(Overlap(field, send));
    // The samples are taken at half height close to a side of each box, 3 percent in for the card,
    // where the box's own face is expected and not its text.
    EXPECT_TRUE(Near(At(card, 0.03f, 0.5f), 0xF2E6C8)) << "the parchment card";
    EXPECT_TRUE(Near(At(field, 0.98f, 0.5f), 0xFBF5E6)) << "the address field";
    EXPECT_TRUE(Near(At(later, 0.06f, 0.5f), 0xE0C68A)) << "Later";
    const uint32_t sendFace = At(send, 0.06f, 0.5f);
    if (s.configured) EXPECT_TRUE(Near(sendFace, 0xE8B923)) << std::hex << sendFace;
    else EXPECT_FALSE(Near(sendFace, 0xE8B923)) << "Send is off";
    EXPECT_FALSE(Near(At(gems, 0.01f, 0.5f), 0xF2E6C8)) << "the gem panel is dimmed beneath";
}

INSTANTIATE_TEST_SUITE_P(Shapes, IntensifyPanelScreens,
                         ::testing::Values(Shape{1280, 720, true}, Shape{1024, 768, true}, Shape{1280, 720, false},
                                           Shape{1024, 768, false}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Gives names such as 1024x768Unconfigured. GoogleTest needs them
                             // unique and made of letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.configured ? "Configured" : "Unconfigured");
                         });

} // namespace
