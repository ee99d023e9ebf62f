// The ads-mediation stand-ins: when each event arrives (never inside the call; after
// the right number of frames or real seconds), the failure paths, the placeholder's
// drawing and clicks, and a journal that never holds the application key.
#include "engine/platform/AdsMediation.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/platform/LocalAdsMediation.h"
#include "engine/platform/NullAdsMediation.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

using engine::AdsMediation;
using engine::LocalAdsMediation;
using engine::LogCapture;
using engine::NullAdsMediation;
using engine::Time;
using Outcome = engine::LocalAdsMediation::Outcome;

namespace {

// Init receives this text, and the journal test later searches the raw journal and the captured
// log for it, so it has to be a string that would not turn up there by chance.
const std::string APP_KEY = "a1b2c3d4e";
// Turns seconds into frame counts. It has to match the 1/60 s of real time by which the fixture's
// engine advances per frame, or the exact-frame checks below drift.
constexpr int FRAMES_PER_SECOND = 60;

/// Every event of one service as text, with the frame it came in.
struct EventLog {
    // The frame number is taken when the callback runs, not when the request was made, so a test
    // can tell how many frames an answer took.
    struct Entry {
        uint64_t frame;
        std::string text;
    };
    std::vector<Entry> entries;

    // The listeners capture this log's address, so the log has to stay where it is while the
    // service can still raise events. Attaching twice to one service would record its events
    // twice.
    void Attach(AdsMediation& ads) {
        // The returned callback keeps only the pointer to the name. That is enough because the
        // names passed in are string literals, which live as long as the program.
        auto plain = [this](const char* name) { return [this, name] { Add(name); }; };
        // Writes code and text into one string, for example "interstitialShowFailed(2, show before
        // Init)", so a single comparison checks event, code and reason together.
        auto failure = [this](const char* name) {
            return [this, name](int code, std::string text) { Add(std::string(name) + "(" + std::to_string(code) + ", " + text + ")"); };
        };
        ads.interstitialReady.AddListener(plain("interstitialReady"));
        ads.interstitialLoadFailed.AddListener(failure("interstitialLoadFailed"));
        ads.interstitialShowSucceeded.AddListener(plain("interstitialShowSucceeded"));
        ads.interstitialShowFailed.AddListener(failure("interstitialShowFailed"));
        ads.interstitialClicked.AddListener(plain("interstitialClicked"));
        ads.interstitialOpened.AddListener(plain("interstitialOpened"));
        ads.interstitialClosed.AddListener(plain("interstitialClosed"));
        ads.rewardedVideoAvailabilityChanged.AddListener(
            [this](bool available) { Add(std::string("rewardedVideoAvailabilityChanged(") + (available ? "true" : "false") + ")"); });
        ads.rewardedVideoOpened.AddListener(plain("rewardedVideoOpened"));
        ads.rewardedVideoStarted.AddListener(plain("rewardedVideoStarted"));
        ads.rewardedVideoEnded.AddListener(plain("rewardedVideoEnded"));
        ads.rewardedVideoClosed.AddListener(plain("rewardedVideoClosed"));
        ads.rewardedVideoShowFailed.AddListener(failure("rewardedVideoShowFailed"));
        ads.rewardedVideoRewarded.AddListener(
            [this](int amount, std::string name) { Add("rewardedVideoRewarded(" + std::to_string(amount) + ", " + name + ")"); });
        // Only the verdict is recorded; the report text is dropped here, so the test that reads
        // the report adds a listener of its own.
        ads.integrationValidated.AddListener(
            [this](bool ok, std::string) { Add(std::string("integrationValidated(") + (ok ? "true" : "false") + ")"); });
    }
    void Add(std::string text) { entries.push_back({Time::FrameCount(), std::move(text)}); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Entry& entry : entries) out.push_back(entry.text);
        return out;
    }
    /// The events since `mark` (an index into entries).
    std::vector<std::string> Since(size_t mark) const {
        std::vector<std::string> out;
        for (size_t i = mark; i < entries.size(); ++i) out.push_back(entries[i].text);
        return out;
    }
    // Returns the texts and empties the log, so the next check sees only what arrived after this
    // one. Use Texts() when the frame numbers in entries are still needed, because they are
    // cleared too.
    std::vector<std::string> Take() {
        std::vector<std::string> out = Texts();
        entries.clear();
        return out;
    }
};

using Texts = std::vector<std::string>;

// Owns the service under test and its log, and moves the state folder to a temporary place so that
// journals land there. Events are delivered only while a test runs engine frames, which is how the
// tests separate "inside the call" from "later".
class AdsMediationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Kept so that TearDown can put the process-wide folders back; without that, later tests
        // would inherit a path into a temporary folder.
        previousFolders = engine::Paths::Current();
        engine::Folders folders = previousFolders;
        folders.state = temporary.root / "state";
        std::filesystem::create_directories(folders.state);
        engine::Paths::SetCurrent(folders);
    }
    void TearDown() override {
        // The service goes first, while the engine and the redirected state folder are still in
        // place; then the folders are restored and the base fixture closes down, the reverse of
        // SetUp.
        ads.reset();
        engine::Paths::SetCurrent(previousFolders);
        EngineTest::TearDown();
    }

    // Builds a local provider with the given outcome, leaves its other options at their defaults
    // and attaches the log before any call is made. The fixture owns the object; a second call
    // destroys the earlier one, and references to it die with it.
    LocalAdsMediation& MakeLocal(Outcome outcome = Outcome::REWARD) {
        LocalAdsMediation::Options options;
        options.outcome = outcome;
        auto local = std::make_unique<LocalAdsMediation>(options);
        // Taken before the move: moving the unique_ptr hands over ownership but leaves the object
        // at its address, so the reference stays valid.
        LocalAdsMediation& result = *local;
        ads = std::move(local);
        events.Attach(*ads);
        return result;
    }

    /// Runs frames of 1/60 s real time for `seconds`.
    void RunSeconds(double seconds) { engine->RunFrames(static_cast<int>(seconds * FRAMES_PER_SECOND + 0.5)); }

    /// A local provider with both kinds loaded and the log of that cleared.
    LocalAdsMediation& LoadedLocal(Outcome outcome = Outcome::REWARD) {
        LocalAdsMediation& local = MakeLocal(outcome);
        // Init alone starts the rewarded video loading, while the interstitial has to be asked
        // for. Both take one real second, so the single wait below covers the two.
        local.Init(APP_KEY, "interstitial", "rewarded_video");
        local.LoadInterstitial();
        RunSeconds(1);
        EXPECT_TRUE(local.IsInterstitialReady());
        EXPECT_TRUE(local.IsRewardedVideoAvailable());
        events.entries.clear();
        return local;
    }

    // Reads one JSON object per line from the current state folder, in the order written. If the
    // file cannot be opened, the first read fails and the list is empty, so callers check for that
    // before indexing.
    std::vector<engine::Json> JournalLines() const {
        std::vector<engine::Json> lines;
        std::ifstream in(engine::Paths::Current().state / LocalAdsMediation::JOURNAL);
        for (std::string line; std::getline(in, line);) lines.push_back(engine::Json::parse(line));
        return lines;
    }

    // Declared first among these members and therefore destroyed last, after anything that might
    // still use a path inside it.
    testsupport::TempFolder temporary;
    engine::Folders previousFolders;
    std::unique_ptr<AdsMediation> ads;
    EventLog events;
};

// ---- null provider ------------------------------------------------------------

struct NullCase {
    // One request and the start of its expected event text. The call is a plain function pointer,
    // so the lambdas in the table cannot capture anything and get the service as their argument.
    const char* name;
    void (*call)(AdsMediation&);
    const char* expected;
};

TEST_F(AdsMediationTest, NullAnswersEveryRequestWithAFailureInTheNextFrame) {
    // The tail shared by the three expected texts: a row's "interstitialLoadFailed(1" plus this
    // gives the complete "interstitialLoadFailed(1, ...)" that the log builds.
    const std::string reason = std::string(", ") + NullAdsMediation::NO_PROVIDER_TEXT + ")";
    const NullCase cases[] = {
        {"load", [](AdsMediation& a) { a.LoadInterstitial(); }, "interstitialLoadFailed(1"},
        {"show interstitial", [](AdsMediation& a) { a.ShowInterstitial("Level_End"); }, "interstitialShowFailed(1"},
        {"show rewarded", [](AdsMediation& a) { a.ShowRewardedVideo("Gems"); }, "rewardedVideoShowFailed(1"},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the service destroys the previous row's one together with its listeners. The
        // log is then emptied in place and attached afresh, so each row is judged only by its own
        // events.
        ads = std::make_unique<NullAdsMediation>();
        events = {};
        events.Attach(*ads);
        ads->Init(APP_KEY, "interstitial", "rewarded_video");
        c.call(*ads);
        EXPECT_TRUE(events.entries.empty()) << "nothing inside the call";
        engine->Frame();
        EXPECT_EQ(events.Take(), Texts{c.expected + reason});
        // Five seconds is far longer than the one-second load of the local provider, so a repeated
        // answer or a late "ready" event would show up here.
        RunSeconds(5);
        EXPECT_TRUE(events.entries.empty());
        EXPECT_FALSE(ads->IsInterstitialReady());
        EXPECT_FALSE(ads->IsRewardedVideoAvailable());
        EXPECT_FALSE(ads->IsShowing());
        EXPECT_FALSE(ads->HandleClick(10, 10));
    }
    EXPECT_FALSE(std::filesystem::exists(engine::Paths::Current().state / LocalAdsMediation::JOURNAL));
}

// The check gives its verdict even though Init was not called, and like the other answers it waits
// for the next frame.
TEST_F(AdsMediationTest, NullIntegrationCheckFails) {
    ads = std::make_unique<NullAdsMediation>();
    events.Attach(*ads);
    ads->ValidateIntegration();
    EXPECT_TRUE(events.entries.empty());
    engine->Frame();
    EXPECT_EQ(events.Texts(), Texts{"integrationValidated(false)"});
}

// ---- local provider: timing and sequences ---------------------------------------

TEST_F(AdsMediationTest, LocalInterstitialIsReadyOneRealSecondAfterTheLoadEvenWhenPaused) {
    LocalAdsMediation& local = MakeLocal();
    local.Init(APP_KEY, "interstitial", "rewarded_video");
    // Stops game time while frames go on advancing real time. A load timed by game time would stay
    // unfinished here, and the test would fail at the 60th frame.
    Time::SetTimeScale(0);
    const uint64_t start = Time::FrameCount();
    local.LoadInterstitial();
    EXPECT_FALSE(local.IsInterstitialReady());
    // Checks the exact boundary: after 59 frames nothing has arrived, and the 60th brings both
    // events. The last event's frame must then be start + 60.
    engine->RunFrames(FRAMES_PER_SECOND - 1);
    EXPECT_FALSE(local.IsInterstitialReady());
    EXPECT_TRUE(events.entries.empty());
    engine->Frame();
    EXPECT_TRUE(local.IsInterstitialReady());
    // The rewarded video was loading since Init, in the same second.
    EXPECT_EQ(events.Texts(), (Texts{"rewardedVideoAvailabilityChanged(true)", "interstitialReady"}));
    EXPECT_EQ(events.entries.back().frame, start + FRAMES_PER_SECOND);
    EXPECT_EQ(Time::time(), 0.0) << "game time stood still throughout";

    // Loading again while loaded answers ready again, later.
    events.entries.clear();
    // The ad is already there, so the answer comes in the next frame instead of after another
    // second, but still not inside the call.
    local.LoadInterstitial();
    EXPECT_TRUE(events.entries.empty());
    engine->Frame();
    EXPECT_EQ(events.Texts(), Texts{"interstitialReady"});
}

TEST_F(AdsMediationTest, LocalInterstitialShowsThenRaisesOpenedSucceededAndClosed) {
    LocalAdsMediation& local = LoadedLocal();
    // The reference point for the timing: the ad opens at shown + 1 and closes showFrames later. A
    // show of 3 seconds would be 180 frames, which puts the close at shown + 181.
    const uint64_t shown = Time::FrameCount();
    local.ShowInterstitial("Level_End");
    EXPECT_TRUE(events.entries.empty()) << "nothing inside the call";
    EXPECT_FALSE(local.IsInterstitialReady()) << "the ad is used up";
    engine->Frame();
    EXPECT_EQ(events.Take(), (Texts{"interstitialOpened", "interstitialShowSucceeded"}));
    EXPECT_TRUE(local.IsShowing());

    const int showFrames = static_cast<int>(local.GetOptions().showSeconds * FRAMES_PER_SECOND);
    // The show time counts from the frame that raised the opened event. One frame short of it the
    // ad must still be on the screen, and the next frame closes it.
    engine->RunFrames(showFrames - 1);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(local.IsShowing());
    engine->Frame();
    EXPECT_EQ(events.Texts(), Texts{"interstitialClosed"});
    EXPECT_EQ(events.entries.back().frame, shown + 1 + showFrames);
    EXPECT_FALSE(local.IsShowing());
    EXPECT_FALSE(local.IsInterstitialReady()) << "a new load is the game's to ask for";
}

TEST_F(AdsMediationTest, LocalRewardedVideoRaisesTheWholeSequenceAndLoadsTheNextOne) {
    LocalAdsMediation& local = LoadedLocal();
    Time::SetTimeScale(0); // a paused match: the ad runs on real time
    local.ShowRewardedVideo("Gems");
    EXPECT_TRUE(events.entries.empty());
    // Availability turns false at once, inside the call, although the event that reports it waits
    // for the next frame. A caller that polls and one that listens therefore see the change at
    // different moments.
    EXPECT_FALSE(local.IsRewardedVideoAvailable());
    engine->Frame();
    EXPECT_EQ(events.Take(),
              (Texts{"rewardedVideoAvailabilityChanged(false)", "rewardedVideoOpened", "rewardedVideoStarted"}));
    // The opening frame has already run, so exactly the show time remains. Ended, rewarded and
    // closed then arrive together, in that order.
    RunSeconds(local.GetOptions().showSeconds);
    EXPECT_EQ(events.Take(), (Texts{"rewardedVideoEnded", "rewardedVideoRewarded(1, reward)", "rewardedVideoClosed"}));
    // Loading the next video starts when this one ends and takes one second. Nobody has to ask for
    // it, unlike the interstitial.
    RunSeconds(1);
    EXPECT_EQ(events.Take(), Texts{"rewardedVideoAvailabilityChanged(true)"});
    EXPECT_TRUE(local.IsRewardedVideoAvailable());
}

// One configured outcome with the full event lists expected for both kinds of ad; the name becomes
// part of the test's name.
struct OutcomeCase {
    const char* name;
    Outcome outcome;
    Texts rewarded; ///< after ShowRewardedVideo, until the next video is available
    Texts interstitial;
};

class AdsOutcomeTest : public AdsMediationTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdsOutcomeTest, RewardedAndInterstitialFollowTheOutcome) {
    LocalAdsMediation& local = LoadedLocal(GetParam().outcome);
    local.ShowRewardedVideo("Gems");
    // Leaves room for the opening frame, the whole show and the one-second reload. With a 3-second
    // show that is 1 + 180 + 60 = 241 frames out of the 300 run here.
    RunSeconds(local.GetOptions().showSeconds + 2);
    EXPECT_EQ(events.Take(), GetParam().rewarded);
    EXPECT_TRUE(local.IsRewardedVideoAvailable());

    // This interstitial was loaded by LoadedLocal before the video ran, so the check also shows
    // that a video show, even a failed one, leaves a loaded interstitial usable.
    local.ShowInterstitial("Level_End");
    RunSeconds(local.GetOptions().showSeconds + 1);
    EXPECT_EQ(events.Take(), GetParam().interstitial);
    // Holds for the fail outcome as well: a show that was accepted and then failed uses up the ad,
    // whereas a refused show keeps it.
    EXPECT_FALSE(local.IsInterstitialReady());
}

// The end of both failure texts; the rows put the event name and code 5 in front. It must match
// the provider's wording exactly, because whole strings are compared.
const std::string FAILED = ", placeholder show failed (services.ads.localOutcome is \"fail\"))";

// The close outcome differs from reward only for videos, where both the ended and the rewarded
// event are left out. With fail there is no opened event, yet the video still reports unavailable
// and then loads again. The last argument names the instances, and googletest accepts only
// letters, digits and underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsOutcomeTest,
    testing::Values(
        OutcomeCase{"reward", Outcome::REWARD,
                    {"rewardedVideoAvailabilityChanged(false)", "rewardedVideoOpened", "rewardedVideoStarted",
                     "rewardedVideoEnded", "rewardedVideoRewarded(1, reward)", "rewardedVideoClosed",
                     "rewardedVideoAvailabilityChanged(true)"},
                    {"interstitialOpened", "interstitialShowSucceeded", "interstitialClosed"}},
        OutcomeCase{"close", Outcome::CLOSE,
                    {"rewardedVideoAvailabilityChanged(false)", "rewardedVideoOpened", "rewardedVideoStarted",
                     "rewardedVideoClosed", "rewardedVideoAvailabilityChanged(true)"},
                    {"interstitialOpened", "interstitialShowSucceeded", "interstitialClosed"}},
        OutcomeCase{"fail", Outcome::FAIL,
                    {"rewardedVideoAvailabilityChanged(false)", "rewardedVideoShowFailed(5" + FAILED,
                     "rewardedVideoAvailabilityChanged(true)"},
                    {"interstitialShowFailed(5" + FAILED}}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Goes through the refusals by code: 2 before Init, 3 when nothing is loaded, 4 when another ad
// holds the screen. Answers made in the same frame come in the order of the calls.
TEST_F(AdsMediationTest, ShowsThatCannotHappenFailLaterWithTheirCode) {
    LocalAdsMediation& local = MakeLocal();
    local.ShowInterstitial();
    local.ShowRewardedVideo();
    local.LoadInterstitial();
    EXPECT_TRUE(events.entries.empty());
    engine->Frame();
    EXPECT_EQ(events.Take(), (Texts{"interstitialShowFailed(2, show before Init)", "rewardedVideoShowFailed(2, show before Init)",
                                    "interstitialLoadFailed(2, LoadInterstitial before Init)"}));

    // The refused calls above leave nothing behind: after Init the interstitial still counts as
    // not loaded, and the video has only begun its one-second load, so both shows get code 3.
    local.Init(APP_KEY, "interstitial", "rewarded_video");
    local.ShowInterstitial();
    local.ShowRewardedVideo();
    engine->Frame();
    EXPECT_EQ(events.Take(), (Texts{"interstitialShowFailed(3, no interstitial is loaded)",
                                    "rewardedVideoShowFailed(3, no rewarded video is available)"}));

    local.LoadInterstitial();
    RunSeconds(1);
    events.entries.clear();
    // The order of these two calls matters. The video claims the screen inside its call, before it
    // has opened, so the interstitial is refused although it is loaded.
    local.ShowRewardedVideo();
    local.ShowInterstitial(); // the video is on its way to the screen
    engine->Frame();
    EXPECT_EQ(events.Take(), (Texts{"rewardedVideoAvailabilityChanged(false)", "rewardedVideoOpened",
                                    "rewardedVideoStarted", "interstitialShowFailed(4, another ad is on the screen)"}));
    EXPECT_TRUE(local.IsInterstitialReady()) << "a refused show keeps its ad";
}

// ---- clicks ------------------------------------------------------------------------

TEST_F(AdsMediationTest, TheCloseButtonEndsAnAdEarlyAndABodyClickCountsForInterstitialsOnly) {
    // Clicks are given in screen pixels with the origin at the bottom left. The return value says
    // whether the ad took the click, so a caller can keep it from reaching the game beneath.
    LocalAdsMediation& local = LoadedLocal();
    EXPECT_FALSE(local.HandleClick(640, 360)) << "nothing on the screen takes no click";

    local.ShowRewardedVideo();
    EXPECT_FALSE(local.HandleClick(640, 360)) << "not on the screen before it opens";
    engine->Frame();
    events.entries.clear();
    EXPECT_TRUE(local.HandleClick(640, 360)) << "a video's body takes the click and does nothing";
    engine->Frame();
    EXPECT_TRUE(events.entries.empty());
    // Taken once and reused for the interstitial below, which works because both kinds of ad share
    // the button's place.
    const engine::Vec2 close = local.CloseButtonArea().Center();
    EXPECT_TRUE(local.HandleClick(close.x, close.y));
    EXPECT_TRUE(events.entries.empty()) << "nothing inside the call";
    engine->Frame();
    // With the reward outcome, closing early still pays the reward, and the events are the same as
    // at the natural end of the show.
    EXPECT_EQ(events.Take(), (Texts{"rewardedVideoEnded", "rewardedVideoRewarded(1, reward)", "rewardedVideoClosed"}));
    EXPECT_FALSE(local.IsShowing());

    local.ShowInterstitial();
    engine->Frame();
    events.entries.clear();
    // Far from the close button, which lies beyond x = 1024. Together with the next click it must
    // give one clicked and one closed event, not two of either.
    EXPECT_TRUE(local.HandleClick(200, 200));
    EXPECT_TRUE(local.HandleClick(close.x, close.y)) << "a second click while closing is taken and ignored";
    engine->Frame();
    EXPECT_EQ(events.Take(), (Texts{"interstitialClicked", "interstitialClosed"}));
    // Runs past the moment when the interstitial would have closed by itself. A timer left running
    // would add a second interstitialClosed here; only the reloaded video may report.
    RunSeconds(local.GetOptions().showSeconds);
    EXPECT_EQ(events.Take(), Texts{"rewardedVideoAvailabilityChanged(true)"}) << "the timer of the closed ad is gone";
}

TEST_F(AdsMediationTest, EngineInputReachesThePlaceholderToo) {
    // Belongs to this test's scope, so it has to be removed from the engine at the end, before it
    // is destroyed.
    engine::InputSystem input;
    engine->AddSystem(&input);
    LocalAdsMediation& local = LoadedLocal();
    const engine::Vec2 close = local.CloseButtonArea().Center();

    local.ShowInterstitial();
    engine->Frame();
    events.entries.clear();
    // The press takes three frames to show: the first samples it, the second lets the ad read it,
    // and the third raises the close. That is why the log is still empty after two.
    input.InjectMouseDown(0, close);
    engine->Frame(); // sampled here; the ad reads it at the start of the next frame
    input.InjectMouseUp(0, close);
    engine->Frame();
    EXPECT_TRUE(events.entries.empty());
    engine->Frame();
    EXPECT_EQ(events.Take(), Texts{"interstitialClosed"}) << "one click, one close (touch and mouse alike)";

    local.ShowRewardedVideo();
    engine->Frame();
    events.entries.clear();
    input.InjectKeyDown(engine::KeyCode::ESCAPE);
    // Three frames again, for the same path from sampling to event. Escape acts like the close
    // button, so the reward is paid here too.
    engine->RunFrames(3);
    EXPECT_EQ(events.Take(), (Texts{"rewardedVideoEnded", "rewardedVideoRewarded(1, reward)", "rewardedVideoClosed"}));
    engine->RemoveSystem(&input);
}

// With no render system added, the layout is made for 1280 x 720. The button must start right of x
// = 1024 and above y = 540, where y grows upwards, and end inside the screen.
TEST_F(AdsMediationTest, TheCloseButtonSitsInTheTopRightCornerInBottomLeftPixels) {
    LocalAdsMediation& local = MakeLocal();
    const engine::Rect close = local.CloseButtonArea();
    EXPECT_GT(close.x, 1280 * 0.8f);
    EXPECT_GT(close.y, 720 * 0.75f);
    EXPECT_LE(close.x + close.width, 1280.0f);
    EXPECT_LE(close.y + close.height, 720.0f);
}

// ---- drawing -------------------------------------------------------------------------

TEST_F(AdsMediationTest, ThePlaceholderCoversTheScreenWithItsLabelAndCloseButton) {
    constexpr int WIDTH = 1280, HEIGHT = 720;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // Draws into the memory of the surface, so the test needs no window and can read the pixels
    // directly.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    auto pixel = [&](int x, int y) {
        // The pitch is the length of a row in bytes and may include padding, so it is divided by
        // the 4 bytes of a pixel rather than replaced by the width. Rows count from the top here,
        // unlike the ad's own coordinates.
        const uint32_t value = static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
        uint8_t r, g, b, a;
        SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
        return SDL_Color{r, g, b, a};
    };
    // Fills the target with pure green, a colour that neither the label test nor the dark
    // background matches, so any green left after drawing is a spot the placeholder missed.
    auto clear = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
        SDL_RenderClear(renderer);
    };
    // Counts matching pixels over the full width, from row top up to but not including row bottom.
    auto count = [&](int top, int bottom, auto&& match) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < WIDTH; ++x) n += match(pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto isLabel = [](SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 100; };

    LocalAdsMediation& local = LoadedLocal();
    clear();
    local.DrawOverlay(renderer, WIDTH, HEIGHT);
    // SDL may hold back drawing commands until they are presented, so this has to come before any
    // pixel is read from the surface.
    SDL_RenderPresent(renderer);
    EXPECT_EQ(pixel(WIDTH / 2, HEIGHT / 2).g, 255) << "nothing drawn while no ad shows";

    local.ShowInterstitial("Level_End");
    engine->Frame();
    clear();
    local.DrawOverlay(renderer, WIDTH, HEIGHT);
    SDL_RenderPresent(renderer);
    auto isGreen = [](SDL_Color c) { return c.r == 0 && c.g == 255 && c.b == 0; };
    EXPECT_EQ(count(0, HEIGHT, isGreen), 0) << "the placeholder covers the whole screen";
    // The label's block letters in the band a little above the middle.
    EXPECT_GT(count(HEIGHT * 34 / 100, HEIGHT * 46 / 100, isLabel), 5000);
    // Horizontally centred in row 630 of 720, well below the label's band of rows 244 to 330.
    const SDL_Color corner = pixel(WIDTH / 2, HEIGHT - HEIGHT / 8);
    EXPECT_LT(corner.r + corner.g + corner.b, 150) << "dark background";
    const engine::Rect close = local.CloseButtonArea();
    // Turns the bottom-left rectangle into a top-down row. The button's lowest row is HEIGHT - y -
    // 1, so subtracting 3 lands two rows above it, two columns in from the left edge and away from
    // the button's middle.
    const SDL_Color button = pixel(static_cast<int>(close.x) + 2, HEIGHT - static_cast<int>(close.y) - 3);
    EXPECT_GT(button.r + button.g + button.b, 600) << "light close button";

    // The renderer draws into the surface, so it has to be destroyed before the surface is freed.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(AdsMediationTest, OnTheRunningRenderSystemThePlaceholderIsDrawnOverTheFrameUntilItCloses) {
    engine::RenderSettings settings;
    // Deliberately not 1280 x 720: the button position checked below then proves that the layout
    // follows the render system's size and not the fallback one.
    settings.width = 1024;
    settings.height = 768; // a tablet's 4:3
    std::string error;
    std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::Create(settings, &error);
    if (!render) GTEST_SKIP() << "no headless renderer: " << error;
    engine->AddSystem(render.get());
    // Counts label-coloured pixels in the finished frame, with the same thresholds as the surface
    // test. Red is read from bits 16 to 23, green from 8 to 15 and blue from the lowest 8.
    auto labelPixels = [&] {
        const std::vector<uint32_t> pixels = render->ReadPixels();
        int n = 0;
        for (uint32_t p : pixels) {
            const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            n += r > 200 && g > 150 && b < 100 ? 1 : 0;
        }
        return n;
    };

    LocalAdsMediation& local = LoadedLocal();
    engine->Frame();
    // The frame without an ad is the baseline, so the test does not depend on that frame having no
    // pixels of the label's colour.
    const int before = labelPixels();
    local.ShowRewardedVideo("Gems");
    engine->Frame();
    EXPECT_GT(labelPixels(), before + 5000) << "the label is on the frame";
    const engine::Rect close = local.CloseButtonArea();
    EXPECT_GT(close.x, 1024 * 0.8f) << "laid out for the render system's size";
    EXPECT_TRUE(local.HandleClick(close.Center().x, close.Center().y));
    // The first frame raises the close, and the second is drawn entirely after it, so the pixels
    // read next come from a frame without the ad.
    engine->Frame();
    engine->Frame();
    EXPECT_FALSE(local.IsShowing());
    EXPECT_EQ(labelPixels(), before) << "gone once closed";

    // The engine holds only a pointer to the render system, which is destroyed when this scope
    // ends.
    engine->RemoveSystem(render.get());
}

// ---- journal and factory -----------------------------------------------------------------

TEST_F(AdsMediationTest, TheJournalHoldsEveryCallAndEventButNeverTheApplicationKey) {
    // Created before the service, so that whatever Init logs is captured as well.
    LogCapture log;
    LocalAdsMediation& local = MakeLocal();
    local.Init(APP_KEY, "interstitial", "rewarded_video");
    local.ValidateIntegration();
    local.LoadInterstitial();
    RunSeconds(1);
    local.ShowRewardedVideo("Gems");
    // Half a second past the show: late enough for the closing events, too early for the next
    // video, whose load takes a full second. The journal therefore ends with rewardedVideoClosed.
    RunSeconds(local.GetOptions().showSeconds + 0.5);

    const std::vector<engine::Json> lines = JournalLines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> names;
    for (const engine::Json& line : lines) {
        EXPECT_TRUE(line.contains("utc"));
        EXPECT_TRUE(line.contains("realTime"));
        // A line has its name under either "call" or "event"; one with neither would come out as
        // "?" and fail the comparison.
        names.push_back(line.value("call", line.value("event", std::string("?"))));
    }
    // Lines stand in the order things happened. The integration verdict follows LoadInterstitial
    // because that call was made in the same frame, before the verdict could be delivered.
    EXPECT_EQ(names, (Texts{"Init", "ValidateIntegration", "LoadInterstitial", "integrationValidated",
                            "rewardedVideoAvailabilityChanged", "interstitialReady", "ShowRewardedVideo",
                            "rewardedVideoAvailabilityChanged", "rewardedVideoOpened", "rewardedVideoStarted",
                            "rewardedVideoEnded", "rewardedVideoRewarded", "rewardedVideoClosed"}));
    // The journal records that a key was given, not the key itself.
    EXPECT_EQ(lines[0]["appKey"], "set");
    EXPECT_EQ(lines[0]["rewardedUnit"], "rewarded_video");
    // Index 11 is the rewardedVideoRewarded line in the list above. It carries the placement from
    // the ShowRewardedVideo call, which the listeners do not receive.
    EXPECT_EQ(lines[11]["amount"], 1);
    EXPECT_EQ(lines[11]["placement"], "Gems");

    // Searches the file as raw text, so the key would be found in any field, including ones this
    // test does not know about.
    std::ifstream in(engine::Paths::Current().state / LocalAdsMediation::JOURNAL);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(APP_KEY), std::string::npos);
    EXPECT_FALSE(log.Contains(APP_KEY));
    EXPECT_TRUE(log.Contains("integration check: passed"));
}

TEST_F(AdsMediationTest, TheIntegrationCheckNamesWhatIsMissingWithoutTheKey) {
    LocalAdsMediation& local = MakeLocal();
    std::string report;
    // Keeps the report text, which the event log leaves out. The checks below look for the line of
    // each missing item by its label.
    local.integrationValidated.AddListener([&](bool, std::string text) { report = text; });
    local.Init("", "interstitial", "");
    local.ValidateIntegration();
    engine->Frame();
    EXPECT_EQ(events.Texts(), Texts{"integrationValidated(false)"});
    EXPECT_NE(report.find("application key (services.ads.appKey): missing"), std::string::npos) << report;
    EXPECT_NE(report.find("rewarded unit: missing"), std::string::npos) << report;
}

// One combination of settings and the provider it must give. The ads setting wins over the shared
// one: "local" with "null" makes the null provider, and "null" with "local" makes the local one.
struct FactoryCase {
    const char* shared;
    const char* own;
    const char* outcome;
    bool local;
    // Compared only for rows that make a local provider, since the null one has no options.
    Outcome expectedOutcome;
    const char* logged; ///< "" when nothing is logged
};

TEST_F(AdsMediationTest, TheFactoryFollowsTheSettings) {
    // Bad values do not stop the creation: the unknown outcome "sometimes" falls back to the
    // reward outcome and the unknown provider "remote" to the null provider, each with a log
    // message that names the culprit.
    const FactoryCase cases[] = {
        {"null", "", "reward", false, Outcome::REWARD, ""},
        {"local", "", "reward", true, Outcome::REWARD, ""},
        {"local", "null", "reward", false, Outcome::REWARD, ""},
        {"null", "local", "close", true, Outcome::CLOSE, ""},
        {"null", "local", "fail", true, Outcome::FAIL, ""},
        {"null", "local", "sometimes", true, Outcome::REWARD, "services.ads.localOutcome"},
        {"null", "remote", "reward", false, Outcome::REWARD, "unknown ads provider 'remote'"},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(std::string(c.shared) + "/" + c.own + "/" + c.outcome);
        engine::Settings settings;
        settings.Set("services.provider", c.shared);
        settings.Set("services.ads.provider", c.own);
        settings.Set("services.ads.localOutcome", c.outcome);
        // Differs from the 3.0 of the shipped settings, so finding 2.5 in the options shows that
        // this value was really read.
        settings.Set("services.ads.localShowSeconds", 2.5);
        // A fresh capture for each row, because rows without an expected message require the log
        // to be completely empty.
        LogCapture log;
        std::unique_ptr<AdsMediation> made = AdsMediation::Create(settings);
        auto* local = dynamic_cast<LocalAdsMediation*>(made.get());
        EXPECT_EQ(local != nullptr, c.local);
        if (local) {
            EXPECT_EQ(local->GetOptions().outcome, c.expectedOutcome);
            EXPECT_EQ(local->GetOptions().showSeconds, 2.5);
        } else {
            EXPECT_NE(dynamic_cast<NullAdsMediation*>(made.get()), nullptr);
        }
        if (*c.logged) EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else EXPECT_EQ(log.Text(), "");
    }
}

TEST_F(AdsMediationTest, TheShippedDefaultsChooseNullAndAFullView) {
    LogCapture log;
    // Reads the real settings file. The second path names a file this test does not create and the
    // lookup is empty, so neither can override the shipped values being checked.
    engine::Settings settings = engine::Settings::Load(std::filesystem::path(STATUEFALL_SOURCE_CONTENT) / "settings.json",
                                                       temporary.root / "none.json", testsupport::LookupIn({}));
    EXPECT_NE(dynamic_cast<NullAdsMediation*>(AdsMediation::Create(settings).get()), nullptr);
    // Changing the shared provider alone must be enough, which also shows that the shipped file
    // does not pin the ads to another provider.
    settings.Set("services.provider", "local");
    std::unique_ptr<AdsMediation> made = AdsMediation::Create(settings);
    auto* local = dynamic_cast<LocalAdsMediation*>(made.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetOptions().outcome, Outcome::REWARD);
    EXPECT_EQ(local->GetOptions().showSeconds, 3.0);
    EXPECT_TRUE(settings.IsSecret("services.ads.appKey"));
}

TEST_F(AdsMediationTest, DestroyingTheServiceDropsItsPendingAnswers) {
    LocalAdsMediation& local = LoadedLocal();
    // Leaves two answers outstanding, one for the show and one for the load, which would both
    // arrive in later frames if the service lived on.
    local.ShowInterstitial();
    local.LoadInterstitial();
    // Destroys the service through its owner; the reference above must not be used after this.
    ads.reset();
    RunSeconds(5); // the sanitizer build catches any call into the freed service
    EXPECT_TRUE(events.entries.empty());
}

} // namespace
