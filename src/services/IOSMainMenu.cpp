/*
 * Runs a sign-in for the menu and shows its outcome on two buttons. Login takes the active
 * platform from GooglePlayManager, authenticates on it and hands the result to Answered, which
 * stores it and switches the buttons.
 */
#include "services/IOSMainMenu.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "services/GooglePlayManager.h"

namespace game {

void IOSMainMenu::Start() {
    if (engine::GameObject* button = signinButton.Get()) button->SetActive(false);
}

void IOSMainMenu::Login() {
    engine::Log::Info("Attempt to login to gamecenter");
    engine::SocialPlatform* platform = GooglePlayManager::ActivePlatform();
    if (!platform) {
        // With no active platform the attempt counts as failed at once: 0 is stored and the
        // sign-in button comes back.
        Answered(false);
        return;
    }
    // The menu may be gone by the time the platform answers.
    platform->Authenticate([self = engine::Handle<IOSMainMenu>(this)](bool success) {
        if (IOSMainMenu* menu = self.Get()) menu->Answered(success);
    });
}

void IOSMainMenu::Answered(bool success) {
    engine::Log::Info(success ? "Is authenticated" : "Problem authenticating");
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        store->SetInt(LOGIN_KEY, success ? 1 : 0);
        store->Flush();
    }
    // A failure leaves the leaderboard button as it was; only a success changes it.
    if (success)
        if (engine::GameObject* button = leaderboardButton.Get()) button->SetActive(true);
    // Success hides the sign-in button, and failure shows it for another try.
    if (engine::GameObject* button = signinButton.Get()) button->SetActive(!success);
}

void IOSMainMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<IOSMainMenu>("IOSMainMenu")
        .Field("signinButton", &IOSMainMenu::signinButton, "the sign-in button")
        .Field("leaderboardButton", &IOSMainMenu::leaderboardButton, "the leaderboard button")
        .Method("Login", &IOSMainMenu::Login);
}

} // namespace game
