#pragma once
// The bridge to the game services (sign-in, the platform's achievements and
// leaderboard screens) over the engine's social platform. All static: the main menu
// starts it once per process, the menus' buttons open the screens.
//
// The platform is made from the settings on first use. It counts as active only
// when the settings choose a provider other than the null one; without an active
// platform a sign-in is still asked for (and fails), and no screen opens.
//
// A screen asked for opens when the sign-in it starts (or the one already under way)
// succeeds, and not at all when it fails. On a mobile platform every start signs in
// by itself, so a failed sign-in is tried again at the next start; the desktop
// signs in only when a screen is asked for.
#include <memory>
#include <string>

#include "engine/object/Component.h"

namespace engine { class SocialPlatform; class TypeRegistry; }

namespace game {

class GooglePlayManager : public engine::Component {
public:
    inline static const std::string LOGIN_KEY = "GooglePlayLogin";
    /// Whether Init already ran in this process.
    static inline bool isInited = false;

    /// Called by the main menu at every start; acts once per process.
    static void Init();
    /// Asks the platform to sign the local user in; the answer stores LOGIN_KEY.
    /// While a sign-in is under way, a second request waits for its answer.
    static void Login();
    static void ShowAchievements();
    static void ShowLeaderboards();
    /// Whether the platform answered a sign-in with success.
    static bool IsLoggedIn();
    /// Whether a sign-in has been asked for and not answered yet.
    static bool IsSigningIn();

    /// The active platform, or null.
    static engine::SocialPlatform* ActivePlatform();
    /// Uses this platform (active) from now on (tests).
    static void UsePlatform(std::unique_ptr<engine::SocialPlatform> platform);

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests): not inited, no platform.
    static void ResetProcessState();

private:
    enum class Screen { NONE, ACHIEVEMENTS, LEADERBOARDS };
    static engine::SocialPlatform& Platform();
    static void ShowAfterSignIn(Screen screen);
    static void Answered(engine::SocialPlatform& platform, bool success);
};

} // namespace game
