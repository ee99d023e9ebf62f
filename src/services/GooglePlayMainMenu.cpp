/*
 * Keeps two menu buttons inactive and forwards the menu's button calls to GooglePlayManager, which
 * runs the sign-in. No sign-in state is held here; the static instance pointer is the one thing
 * shared with other code.
 */
#include "services/GooglePlayMainMenu.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "services/GooglePlayManager.h"

namespace game {

void GooglePlayMainMenu::Start() {
    if (engine::GameObject* button = googleLoginButton.Get()) button->SetActive(false);
    instance = this;
}

// Hiding again on every frame undoes any other code that activates one of the buttons after Start.
void GooglePlayMainMenu::FrameStep() { HideButtons(); }

void GooglePlayMainMenu::HideButtons() {
    for (engine::GameObject* button : {googleLoginButton.Get(), googleLeaderboardButton.Get()})
        if (button) button->SetActive(false);
}

void GooglePlayMainMenu::OnDestroy() {
    // Only the current holder clears the pointer: if a newer menu's Start has already replaced it,
    // destroying the old menu leaves the new one in place.
    if (instance == this) instance = nullptr;
}

void GooglePlayMainMenu::Login() { GooglePlayManager::Login(); }

void GooglePlayMainMenu::ShowAchievementsUI() { GooglePlayManager::ShowAchievements(); }

void GooglePlayMainMenu::ShowLeaderboardUI() { GooglePlayManager::ShowLeaderboards(); }

void GooglePlayMainMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<GooglePlayMainMenu>("GooglePlayMainMenu")
        .Field("googleLoginButton", &GooglePlayMainMenu::googleLoginButton, "the sign-in button, kept hidden")
        .Field("googleLeaderboardButton", &GooglePlayMainMenu::googleLeaderboardButton,
               "the leaderboard button, kept hidden")
        .Method("Login", &GooglePlayMainMenu::Login)
        .Method("ShowAchievementsUI", &GooglePlayMainMenu::ShowAchievementsUI)
        .Method("ShowLeaderboardUI", &GooglePlayMainMenu::ShowLeaderboardUI)
        .Method("ShowQuesetsUI", &GooglePlayMainMenu::ShowQuesetsUI);
}

} // namespace game
