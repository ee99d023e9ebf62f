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
        state.active = engine::ServiceProvider::Choose(settings, "social") != engine::ServiceProvider::Kind::NONE;
    }
    return *state.platform;
}

engine::SocialPlatform* GooglePlayManager::ActivePlatform() {
    engine::SocialPlatform& platform = Platform();
    return State().active ? &platform : nullptr;
}

void GooglePlayManager::UsePlatform(std::unique_ptr<engine::SocialPlatform> platform) {
    if (AchievementsData::GetSocialPlatform() == State().platform.get()) AchievementsData::SetSocialPlatform(nullptr);
    State().platform = std::move(platform);
    State().active = State().platform != nullptr;
}

void GooglePlayManager::Init() {
    engine::Log::Info("Init Google Play Games");
    if (isInited) return;
    isInited = true;
    if (!engine::Application::IsMobilePlatform()) return;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store || !store->HasKey(LOGIN_KEY) || store->GetInt(LOGIN_KEY) == 1) Login();
}

void GooglePlayManager::Login() {
    engine::Log::Info("Login to google play games");
    engine::SocialPlatform& platform = Platform();
    // The answer comes from the platform's own queue, which dies with it.
    platform.Authenticate([&platform](bool success) {
        if (success) {
            AchievementsData::SyncWithGooglePlay();
            AchievementsData::SetSocialPlatform(&platform);
        }
        if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
            store->SetInt(LOGIN_KEY, success ? 1 : 0);
            store->Flush();
        }
    });
}

void GooglePlayManager::ShowAchievements() {
    Login();
    if (engine::SocialPlatform* platform = ActivePlatform()) platform->ShowAchievementsUI();
}

void GooglePlayManager::ShowLeaderboards() {
    Login();
    if (engine::SocialPlatform* platform = ActivePlatform()) platform->ShowLeaderboardUI();
}

void GooglePlayManager::Register(engine::TypeRegistry& registry) {
    registry.Add<GooglePlayManager>("GooglePlayManager");
}

void GooglePlayManager::ResetProcessState() {
    isInited = false;
    if (AchievementsData::GetSocialPlatform() == State().platform.get()) AchievementsData::SetSocialPlatform(nullptr);
    State() = PlatformState{};
}

} // namespace game
