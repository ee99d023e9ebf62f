/*
 * Drives the play menu: each button hands over to menuflow to change scene, and those that start a
 * mode report an analytics event on the way. The back key runs the same method as the back button.
 * The campaign route does not stop the menu music here, while the endless and tournament routes
 * destroy it first.
 */
#include "menus/PlayMenu.h"

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/MenuFlow.h"
#include "services/AnalyticsController.h"
#include "services/KorrathAnalytics.h"

namespace game {

// The popup is switched off here, so the scene may keep it active; an unset reference is skipped.
void PlayMenu::Start() {
    if (engine::GameObject* popup = areYouSureForTournamentMenu.Get()) popup->SetActive(false);
    AnalyticsController::LogScene("PlayMenu");
}

void PlayMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) BackButton();
}

void PlayMenu::PlayButton() {
    KorrathAnalytics::ReportEvent("Play Button Classic");
    menuflow::LoadScene(*this, "CampaignMenu", false);
}

void PlayMenu::EndlessDeadsButton() {
    menuflow::DestroyMenuMusic();
    KorrathAnalytics::ReportEvent("Play Button Endless Deads");
    menuflow::LoadScene(*this, "EndlessDeadsPlay", true);
}

void PlayMenu::PlayTournamentButton() {
    // The music stops even when the popup shows instead.
    menuflow::DestroyMenuMusic();
    KorrathAnalytics::ReportEvent("Play Button Tournament");
    // The popup may be null and is passed on as it is; OpenTournamentOrAsk decides between opening
    // and asking.
    menuflow::OpenTournamentOrAsk(*this, areYouSureForTournamentMenu.Get());
}

void PlayMenu::BackButton() { menuflow::LoadScene(*this, "MainMenu", false); }

void PlayMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<PlayMenu>("PlayMenu")
        .Field("areYouSureForTournamentMenu", &PlayMenu::areYouSureForTournamentMenu,
               "the confirmation popup before the first tournament")
        .Method("PlayButton", &PlayMenu::PlayButton)
        .Method("EndlessDeadsButton", &PlayMenu::EndlessDeadsButton)
        .Method("PlayTournamentButton", &PlayMenu::PlayTournamentButton)
        .Method("BackButton", &PlayMenu::BackButton);
}

} // namespace game
