#pragma once
// The engine's social-platform interface for game services: signing the local user
// in, achievement progress, leaderboard scores, and the platform's own achievements
// and leaderboard screens. Every answer (a callback with success or failure) runs
// later on the main thread, at the start of a frame, never inside the call; a null
// callback is fine.
//
// Providers, chosen by Create from the settings ("services.social.provider", or
// "services.provider" when that is empty):
//   null   the default and CI's: never signs in; every callback answers false; the
//          screens show nothing;
//   local  desktop stand-in (LocalSocialPlatform.h): signs in when
//          "services.social.localSignIn" says so, keeps what was reported in
//          "social.json" in the data folder and shows it on a plain overlay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Settings;

class SocialPlatform {
public:
    using Callback = std::function<void(bool success)>;

    virtual ~SocialPlatform() = default;

    /// The provider the settings ask for; an unknown name is logged and gives null.
    static std::unique_ptr<SocialPlatform> Create(const Settings& settings);

    /// Signs the local user in; answered with whether they are signed in now.
    virtual void Authenticate(Callback done) = 0;
    /// Whether a sign-in has been answered with success (changes only in answers).
    virtual bool IsAuthenticated() const = 0;
    /// Reports progress 0..100 of an achievement (100 unlocks it); false when not
    /// signed in or the report is not valid.
    virtual void ReportProgress(const std::string& achievementId, double percent, Callback done) = 0;
    /// Reports a score to a leaderboard; false when not signed in or not valid.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, Callback done) = 0;
    /// Opens the platform's achievements or leaderboard screen over the game.
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;

    /// A click or tap in window pixels (origin bottom-left, as engine input gives
    /// them); true when a platform screen took it, so nothing beneath may.
    virtual bool HandleClick(float /*x*/, float /*y*/) { return false; }
    /// True while a platform screen covers the game.
    virtual bool IsShowing() const { return false; }
};

} // namespace engine
