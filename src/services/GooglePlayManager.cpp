/*
 * Holds one social platform for the process and runs sign-ins through it, optionally followed by a
 * platform screen. A request records the wanted screen, Login starts an authentication unless one
 * is pending, and Answered ends the pending state, stores the result and opens the screen. All of
 * this shares a single PlatformState, so the screen has to be recorded before Login is called.
 */
#include "services/GooglePlayManager.h"

#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "progress/AchievementsData.h"

namespace game {

namespace {
struct PlatformState {
    std::unique_ptr<engine::SocialPlatform> platform;
    bool active = false;
    bool signingIn = false;
    // The screen the user asked for last; it waits for the sign-in's answer.
    int waitingScreen = 0;
};
PlatformState& State() {
    static PlatformState state;
    return state;
}
} // namespace

engine::SocialPlatform& GooglePlayManager::Platform() {
    PlatformState& state = State();
    if (!state.platform) {
        const engine::Settings& settings = engine::Settings::Current();
        state.platform = engine::SocialPlatform::Create(settings);
        // The platform object is kept whatever the settings choose, so a sign-in can still be
        // asked for; this flag alone tells a real provider from the null one.
        state.active = engine::ServiceProvider::Choose(settings, "social") != engine::ServiceProvider::Kind::NONE;
    }
    return *state.platform;
}

engine::SocialPlatform* GooglePlayManager::ActivePlatform() {
    // Platform() must run first, because it sets the active flag; read before it, the flag would
    // still be false on first use.
    engine::SocialPlatform& platform = Platform();
    return State().active ? &platform : nullptr;
}

void GooglePlayManager::UsePlatform(std::unique_ptr<engine::SocialPlatform> platform) {
    // AchievementsData holds a pointer to the platform owned here, so it is withdrawn before the
    // reset below destroys the object.
    if (AchievementsData::GetSocialPlatform() == State().platform.get()) AchievementsData::SetSocialPlatform(nullptr);
    State() = PlatformState{};
    State().platform = std::move(platform);
    State().active = State().platform != nullptr;
}

void GooglePlayManager::Init() {
    engine::Log::Info("Init Google Play Games");
    if (isInited) return;
    isInited = true;
    // Every start tries, whatever the last answer was: one failure (no network, a
    // dismissed dialog) must not switch the automatic sign-in off for good.
    if (engine::Application::IsMobilePlatform()) Login();
}

void GooglePlayManager::Login() {
    engine::Log::Info("Login to google play games");
    PlatformState& state = State();
    if (state.signingIn) return;
    // Set before Authenticate, so an answer delivered inside that call clears the flag instead of
    // being overwritten.
    state.signingIn = true;
    engine::SocialPlatform& platform = Platform();
    // The answer comes from the platform's own queue, which dies with it.
    platform.Authenticate([&platform](bool success) { Answered(platform, success); });
}

void GooglePlayManager::Answered(engine::SocialPlatform& platform, bool success) {
    PlatformState& state = State();
    state.signingIn = false;
    // The request is taken out and cleared whatever the answer, so a failed sign-in leaves no
    // screen to pop up after a later one.
    const Screen waiting = static_cast<Screen>(state.waitingScreen);
    state.waitingScreen = static_cast<int>(Screen::NONE);
    if (success) {
        AchievementsData::SyncWithGooglePlay();
        AchievementsData::SetSocialPlatform(&platform);
    }
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        store->SetInt(LOGIN_KEY, success ? 1 : 0);
        store->Flush();
    }
    if (!success || !state.active || &platform != state.platform.get()) return;
    if (waiting == Screen::ACHIEVEMENTS) platform.ShowAchievementsUI();
    else if (waiting == Screen::LEADERBOARDS) platform.ShowLeaderboardUI();
}

void GooglePlayManager::ShowAfterSignIn(Screen screen) {
    Platform();
    // The last request wins: achievements and then leaderboards asked for during one sign-in open
    // just the leaderboards.
    if (State().active) State().waitingScreen = static_cast<int>(screen);
    Login();
}

void GooglePlayManager::ShowAchievements() { ShowAfterSignIn(Screen::ACHIEVEMENTS); }

void GooglePlayManager::ShowLeaderboards() { ShowAfterSignIn(Screen::LEADERBOARDS); }

bool GooglePlayManager::IsLoggedIn() {
    const PlatformState& state = State();
    // Looks at the platform without making one, so a query before first use answers false.
    return state.platform && state.platform->IsAuthenticated();
}

bool GooglePlayManager::IsSigningIn() { return State().signingIn; }

void GooglePlayManager::Register(engine::TypeRegistry& registry) {
    registry.Add<GooglePlayManager>("GooglePlayManager");
}

void GooglePlayManager::ResetProcessState() {
    isInited = false;
    if (AchievementsData::GetSocialPlatform() == State().platform.get()) AchievementsData::SetSocialPlatform(nullptr);
    State() = PlatformState{};
}

} // namespace game
