#pragma once
// The bridge to the game services (sign-in, the platform's achievements and
// leaderboard screens) over the engine's social platform. All static: the main menu
// starts it once per process, the menus' buttons open the screens.
//
// The platform is made from the settings on first use. It counts as active only
// when the settings choose a provider other than the null one; without an active
// platform a sign-in is still asked for (and fails), and no screen opens.
// Known limit: on the desktop nothing signs in by itself; only the screen requests do.
#include <memory>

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
    static void Login();
    static void ShowAchievements();
    static void ShowLeaderboards();
    static bool IsLoggedIn() { return false; }

    /// The active platform, or null.
    static engine::SocialPlatform* ActivePlatform();
    /// Uses this platform (active) from now on (tests).
    static void UsePlatform(std::unique_ptr<engine::SocialPlatform> platform);

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests): not inited, no platform.
    static void ResetProcessState();

private:
    static engine::SocialPlatform& Platform();
};

} // namespace game
