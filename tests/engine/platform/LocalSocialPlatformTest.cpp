/*
 * Exercises the social platform that works without a network: sign-in, achievement progress,
 * scores and the overlay that lists them. Requests take a callback that is answered in a later
 * frame, so a test asks, checks that nothing has come yet, runs a frame and then looks at the
 * recorded answers. Reports are accepted only after a sign-in, which is why most tests begin with
 * one. Accepted reports go to a state file in the data folder, which a new platform object reads
 * back, while requests and outcomes go to a journal that the tests read line by line.
 */
#include "engine/platform/LocalSocialPlatform.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/NullSocialPlatform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"

using engine::LocalSocialPlatform;
using engine::LogCapture;
using engine::SocialPlatform;

namespace {

namespace fs = std::filesystem;

// Records each answer and whether it came inside the call that asked.
struct Answers {
    // In order of arrival, so one list can be compared with a whole series of requests.
    std::vector<bool> results;
    bool inCall = false;
    // Stays true once set, so a single early answer among several is not hidden by later ones.
    bool answeredInCall = false;
    // The callback points back at this object, which must therefore stay in place and outlive the
    // platform that holds the callback. As a fixture member it outlives the platforms the tests
    // keep in local variables.
    SocialPlatform::Callback Take() {
        return [this](bool success) {
            if (inCall) answeredInCall = true;
            results.push_back(success);
        };
    }
    // The flag is up only while the given function runs, so a callback that sees it set was run
    // from inside a request. Several requests may share one call.
    template <typename F> void Call(F&& call) {
        inCall = true;
        call();
        inCall = false;
    }
};

class LocalSocialPlatformTest : public standintest::StandInFixture {
protected:
    // With signIn false the platform turns every sign-in down. The overlay time is in seconds of
    // real time.
    std::unique_ptr<LocalSocialPlatform> Make(bool signIn = true, double overlaySeconds = 1.0) {
        LocalSocialPlatform::Options options;
        options.signIn = signIn;
        options.overlaySeconds = overlaySeconds;
        return std::make_unique<LocalSocialPlatform>(options);
    }
    // The sign-in takes effect in the next frame, so the frame must run before anything is
    // reported. It also shows that a null callback is accepted.
    void SignIn(LocalSocialPlatform& social) {
        social.Authenticate(nullptr);
        engine->Frame();
        ASSERT_TRUE(social.IsAuthenticated());
    }
    Answers answers;
};

TEST_F(LocalSocialPlatformTest, SignInIsAnsweredInTheNextFrame) {
    auto social = Make();
    answers.Call([&] { social->Authenticate(answers.Take()); });
    EXPECT_TRUE(answers.results.empty());
    EXPECT_FALSE(social->IsAuthenticated());
    engine->Frame();
    EXPECT_EQ(answers.results, (std::vector<bool>{true}));
    EXPECT_FALSE(answers.answeredInCall);
    EXPECT_TRUE(social->IsAuthenticated());
    // The request and its outcome are separate lines, which is why the success flag is looked for
    // in the second one.
    EXPECT_EQ(JournalEvents(LocalSocialPlatform::JOURNAL), (std::vector<std::string>{"Authenticate", "authenticated"}));
    EXPECT_EQ(JournalLines(LocalSocialPlatform::JOURNAL)[1]["success"], true);
}

// The reports are made before any frame has run and are refused along with the sign-in. Each still
// gets its own answer, in the next frame like a success.
TEST_F(LocalSocialPlatformTest, SignInOffFailsAndReportsAreRefused) {
    auto social = Make(false);
    answers.Call([&] {
        social->Authenticate(answers.Take());
        social->ReportProgress("achievement_phalanx", 100, answers.Take());
        social->ReportScore(12, "leaderboard_normal_mode", answers.Take());
    });
    engine->Frame();
    EXPECT_EQ(answers.results, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(answers.answeredInCall);
    EXPECT_FALSE(social->IsAuthenticated());
    // Nothing was accepted, so no state file may have been created.
    EXPECT_FALSE(fs::exists(folders.data / LocalSocialPlatform::STATE_FILE));
}

// Stored values only grow: 40 then 25 stays 40, and a score of 7 then 3 stays 7.
TEST_F(LocalSocialPlatformTest, ReportsKeepTheBestAndSurviveARestart) {
    {
        auto social = Make();
        SignIn(*social);
        answers.Call([&] {
            social->ReportProgress("achievement_sword_jump", 40, answers.Take());
            social->ReportProgress("achievement_sword_jump", 25, answers.Take()); // lower: kept at 40
            social->ReportProgress("achievement_phalanx", 250, answers.Take());   // clamped to 100
            social->ReportScore(7, "leaderboard_endless_deads_nights_survived", answers.Take());
            social->ReportScore(3, "leaderboard_endless_deads_nights_survived", answers.Take());
        });
        EXPECT_TRUE(answers.results.empty());
        engine->Frame();
        // A report below the best still answers true. It was received, it just changes nothing, so
        // callers need not compare with the old value first.
        EXPECT_EQ(answers.results, std::vector<bool>(5, true));
        EXPECT_FALSE(answers.answeredInCall);
        EXPECT_DOUBLE_EQ(social->Progress("achievement_sword_jump"), 40);
        EXPECT_DOUBLE_EQ(social->Progress("achievement_phalanx"), 100);
        EXPECT_EQ(social->BestScore("leaderboard_endless_deads_nights_survived"), 7);
    }
    // The first platform is gone by now, so these values can only come from the state file.
    auto social = Make(); // the next process
    SignIn(*social);
    EXPECT_DOUBLE_EQ(social->Progress("achievement_sword_jump"), 40);
    EXPECT_DOUBLE_EQ(social->Progress("achievement_phalanx"), 100);
    EXPECT_EQ(social->BestScore("leaderboard_endless_deads_nights_survived"), 7);
}

// A report without an id, or with a progress that is not a number, is refused even when signed in.
TEST_F(LocalSocialPlatformTest, InvalidReportsAnswerFalse) {
    auto social = Make();
    SignIn(*social);
    social->ReportProgress("", 10, answers.Take());
    // NaN compares false with every bound, so clamping to 0..100 would let it through. It needs a
    // check of its own.
    social->ReportProgress("achievement_phalanx", std::nan(""), answers.Take());
    social->ReportScore(5, "", answers.Take());
    engine->Frame();
    EXPECT_EQ(answers.results, (std::vector<bool>{false, false, false}));
    // 0 is the answer for an id with nothing stored, so the refused report left no trace.
    EXPECT_DOUBLE_EQ(social->Progress("achievement_phalanx"), 0);
    // A progress that is not a number is journalled as null, so every line stays JSON.
    EXPECT_EQ(JournalLines(LocalSocialPlatform::JOURNAL).size(), 8u);
}

// Damage is handled at two levels. Text that does not parse is dropped as a whole, while in a file
// that parses only the bad entries are dropped.
TEST_F(LocalSocialPlatformTest, DamagedStateFileIsLoggedAndStartsEmpty) {
    // The unclosed bracket spoils the whole text, so even the sound entry "b" is lost. The stream
    // closes with the statement, before the platform reads the file.
    std::ofstream(folders.data / LocalSocialPlatform::STATE_FILE) << R"({"achievements": {"a": "x", "b": 50}, "leaderboards": [})";
    LogCapture log;
    auto social = Make();
    SignIn(*social);
    EXPECT_TRUE(log.Contains("social.json"));
    EXPECT_DOUBLE_EQ(social->Progress("b"), 0);

    std::ofstream(folders.data / LocalSocialPlatform::STATE_FILE, std::ios::trunc)
        << R"({"achievements": {"a": "x", "b": 50}, "leaderboards": {"l": 2.5, "m": 9}})";
    // Empties the capture so that the messages expected below can only come from the second load.
    log.Clear();
    auto again = Make();
    SignIn(*again);
    EXPECT_TRUE(log.Contains("achievement \"a\" is not a number"));
    // Scores must be whole numbers, so 2.5 is refused here although a progress may have a
    // fraction.
    EXPECT_TRUE(log.Contains("leaderboard \"l\" is not an integer"));
    EXPECT_DOUBLE_EQ(again->Progress("b"), 50);
    EXPECT_EQ(again->BestScore("m"), 9);
}

TEST_F(LocalSocialPlatformTest, ScreensListTheStateAndCloseOnAClickOrInTime) {
    auto social = Make(true, 0.5);
    EXPECT_FALSE(social->HandleClick(10, 10)); // nothing up: the click goes on

    social->ShowAchievementsUI();
    EXPECT_TRUE(social->IsShowing());
    EXPECT_EQ(social->OverlayTitle(), "Achievements");
    EXPECT_EQ(social->OverlayLines(), (std::vector<std::string>{"Not signed in.", "No achievement reported yet."}));
    // A true answer means that the click was used up by closing the screen and should not reach
    // the game.
    EXPECT_TRUE(social->HandleClick(10, 10));
    EXPECT_FALSE(social->IsShowing());

    SignIn(*social);
    social->ReportProgress("achievement_phalanx", 100, nullptr);
    social->ReportProgress("achievement_barricade", 12.5, nullptr);
    social->ReportScore(42, "leaderboard_hard_mode", nullptr);
    engine->Frame();
    social->ShowAchievementsUI();
    // Listed by id and not in order of reporting: barricade was reported second but comes first.
    // The fraction in 12.5 is kept, 100 is printed without one, and only full progress is marked
    // as unlocked.
    EXPECT_EQ(social->OverlayLines(), (std::vector<std::string>{"achievement_barricade   12.5%",
                                                                "achievement_phalanx   100%   unlocked"}));
    social->ShowLeaderboardUI(); // replaces the open screen; its timer starts again
    EXPECT_EQ(social->OverlayTitle(), "Leaderboards");
    EXPECT_EQ(social->OverlayLines(), (std::vector<std::string>{"leaderboard_hard_mode   42"}));

    // 25 frames are about 0.42 s, and the ten after them make about 0.58 s, so the 0.5 s limit
    // falls between the two checks.
    engine->RunFrames(25); // under half a second of real time
    EXPECT_TRUE(social->IsShowing());
    engine->RunFrames(10);
    EXPECT_FALSE(social->IsShowing());

    const auto lines = JournalLines(LocalSocialPlatform::JOURNAL);
    std::vector<std::string> closes;
    for (const auto& line : lines)
        if (line["event"] == "overlayClosed") closes.push_back(line["by"]);
    // Three screens were opened but only two closings are journalled, because a screen replaced by
    // another one is not recorded as closed.
    EXPECT_EQ(closes, (std::vector<std::string>{"click", "time"}));
}

// The null platform keeps the same timing as the local one, so game code waits for a frame either
// way. Four requests with callbacks or null give three answers, since the last has nobody to tell.
TEST_F(LocalSocialPlatformTest, NullProviderNeverSignsInAndAnswersLater) {
    engine::Settings settings;
    settings.Set("services.provider", "null");
    auto social = SocialPlatform::Create(settings);
    ASSERT_NE(dynamic_cast<engine::NullSocialPlatform*>(social.get()), nullptr);
    answers.Call([&] {
        social->Authenticate(answers.Take());
        social->ReportProgress("achievement_phalanx", 100, answers.Take());
        social->ReportScore(1, "leaderboard_hard_mode", answers.Take());
        social->ReportScore(1, "leaderboard_hard_mode", nullptr);
        social->ShowAchievementsUI();
        social->ShowLeaderboardUI();
    });
    EXPECT_TRUE(answers.results.empty());
    EXPECT_FALSE(social->IsShowing());
    engine->Frame();
    EXPECT_EQ(answers.results, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(answers.answeredInCall);
    EXPECT_FALSE(social->IsAuthenticated());
    // Unlike the local platform, this one leaves no journal behind.
    EXPECT_FALSE(fs::exists(folders.state / LocalSocialPlatform::JOURNAL));
}

// The provider set for the social service wins over the general null. The token belongs to another
// service and is put in the same settings so that a journal which copied them would give it away.
TEST_F(LocalSocialPlatformTest, CreateReadsTheSignInOptionAndNoSecretIsJournalled) {
    const std::string secret = "sk-social-77-do-not-write";
    engine::Settings settings;
    settings.Set("services.provider", "null");
    settings.Set("services.social.provider", "local");
    settings.Set("services.social.localSignIn", false);
    settings.Set("services.merchandise.token", secret, true);
    auto social = SocialPlatform::Create(settings);
    ASSERT_NE(dynamic_cast<LocalSocialPlatform*>(social.get()), nullptr);
    social->Authenticate(answers.Take());
    social->ShowLeaderboardUI();
    engine->Frame();
    EXPECT_EQ(answers.results, (std::vector<bool>{false}));
    EXPECT_EQ(JournalText(LocalSocialPlatform::JOURNAL).find(secret), std::string::npos);
}

// A waiting answer dies with its platform. A callback may point at objects that went away together
// with it, so running it in a later frame would reach into freed memory.
TEST_F(LocalSocialPlatformTest, DestroyedPlatformGivesNoLateAnswer) {
    auto social = Make();
    social->Authenticate(answers.Take());
    social.reset();
    engine->Frame();
    EXPECT_TRUE(answers.results.empty());
}

// The overlay drawn on a software surface: a shade over the game, a light panel,
// and ink where the title and the lines are.
TEST_F(LocalSocialPlatformTest, OverlayDrawsAPanelWithTextOnlyWhileShowing) {
    // The software renderer draws straight into the surface's memory, so the pixels can be read
    // without a window.
    constexpr int W = 640, H = 360;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    const auto pixel = [&](int x, int y) {
        // The pitch is the length of a row in bytes and a pixel takes four, so pitch / 4 is the
        // step from one row to the next. It may be larger than the width, so W cannot take its
        // place.
        const Uint32 value = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
        return SDL_Color{r, g, b, a};
    };
    // White is the brightest start there is, so an untouched pixel reads 255 and any shade over it
    // shows as a lower value.
    const auto clear = [&] {
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
    };

    auto social = Make();
    clear();
    social->DrawOverlay(renderer, W, H); // nothing up: nothing drawn
    EXPECT_EQ(pixel(5, 5).r, 255);

    social->ShowAchievementsUI();
    clear();
    social->DrawOverlay(renderer, W, H);
    EXPECT_LT(pixel(5, 5).r, 128); // shaded outside the panel
    // This is x = 640 - 80 - 10 = 550 and y = 180, ten pixels inside the right edge of the panel,
    // where the short lines of text do not reach.
    const SDL_Color panel = pixel(W - W / 8 - 10, H / 2);
    EXPECT_GT(panel.r, 200);
    // Dark ink somewhere in the title band of the panel.
    int ink = 0;
    // Searches rows 36 to 71 and columns 80 to 319. The panel is above 200 and ink counts only
    // below 100, so softened letter edges in between are left out. The exact shape of the letters
    // does not matter.
    for (int y = H / 10; y < H / 10 + H / 10; ++y)
        for (int x = W / 8; x < W / 2; ++x)
            if (pixel(x, y).r < 100 && pixel(x, y).g < 100) ++ink;
    EXPECT_GT(ink, 20);

    // The renderer draws into the surface and has to go first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

} // namespace
