/*
 * Shows the stored run's figures and routes the buttons to the next scene. Continue and new game
 * both switch to the endless mode first and prepare the run, then show an interstitial if there is
 * an ad manager. Continue goes on through OpenTheNight, which picks the armory or the match, while
 * a new game goes to the intro scene. A run's day of 0 means here that no run is in progress, and
 * the menu's choices rest on that.
 */
#include "menus/EndlessDeadsMenu.h"

#include <string>

#include "core/Game.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "menus/MenuFlow.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/GooglePlayManager.h"
#include "services/StringConfig.h"

namespace game {

namespace {
constexpr const char* MATCH_SCENE = "Game";
constexpr const char* ARMORY_SCENE = "Armory";
constexpr const char* MAIN_MENU_SCENE = "MainMenu";
constexpr const char* INTRO_SCENE = "EndlessDeadsIntro";

std::string Translate(const char* key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(key) : std::string(key);
}

// Does nothing when no ad manager exists, so callers need no check of their own and the scene
// change after it goes ahead either way.
void ShowPacedInterstitial() {
    if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
}
} // namespace

// Static, with the host passed in, because the intro calls it as well and the load has to run on a
// component of the scene that is open.
void EndlessDeadsMenu::OpenTheNight(engine::Component& host) {
    if (CampaignData::upgradePoints <= 0) {
        // The level is named before the load begins, so the match scene finds it already set. Zero
        // points lead here, and 1 or more lead to the armory.
        Game::levelToLoad = EndlessDeads::LEVEL_NAME;
        menuflow::LoadScene(host, MATCH_SCENE, true);
        return;
    }
    menuflow::LoadScene(host, ARMORY_SCENE, true);
}

void EndlessDeadsMenu::LogLeaderboardButton() {
    engine::Log::Error("ShowLeaderboard");
    engine::Log::Debug("Signed in to game services: ", GooglePlayManager::IsLoggedIn() ? "true" : "false");
}

void EndlessDeadsMenu::Start() {
    if (engine::GameObject* panel = areYouSure.Get()) panel->SetActive(false);
    // The stored day counts from zero: day 0 hides the continue button and reads "(Night 1)", day
    // 4 shows it and reads "(Night 5)".
    const int32_t day = EndlessDeadsData::GetCurrentDay();
    if (engine::GameObject* button = continueButton.Get()) button->SetActive(day != 0);
    if (currentDayText) currentDayText->SetText("(" + Translate("Night") + " " + std::to_string(day + 1) + ")");
    if (totalZombiesKilled) totalZombiesKilled->SetText(std::to_string(EndlessDeadsData::GetTotalZombiesKilled()));
    if (bestDaysSurvived) bestDaysSurvived->SetText(std::to_string(EndlessDeadsData::GetBestDaysSurvived()));
    AnalyticsController::LogScene(StringConfig::Scene_EndlessDeadsPlay);
}

void EndlessDeadsMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) MainMenuButton();
}

void EndlessDeadsMenu::ContinueButton() {
    EndlessDeadsData::SwitchToEndlessDeadsMode();
    // Day 0 has no run to go on with, so one is started here even though the button is normally
    // hidden then. A run on day 1 or later is left as it is.
    if (EndlessDeadsData::GetCurrentDay() == 0) EndlessDeadsData::StartNewEndlessDeadsCampaign();
    ShowPacedInterstitial();
    OpenTheNight(*this);
}

void EndlessDeadsMenu::NewGameButton() {
    if (EndlessDeadsData::GetCurrentDay() != 0) {
        // The press ends here and the stored run stays untouched until StartNewGame is called,
        // which is registered on its own for that purpose. With no panel assigned, nothing more
        // happens.
        if (engine::GameObject* panel = areYouSure.Get()) panel->SetActive(true);
        return;
    }
    StartNewGame();
}

// A new run opens with the intro (the player may skip it), which starts the first
// night; starting the run again there changes nothing for a run just begun.
void EndlessDeadsMenu::StartNewGame() {
    EndlessDeadsData::SwitchToEndlessDeadsMode();
    // The old run is replaced here, before the intro opens, so leaving during the ad or the load
    // doesn't bring it back.
    EndlessDeadsData::StartNewEndlessDeadsCampaign();
    ShowPacedInterstitial();
    menuflow::LoadScene(*this, INTRO_SCENE, true);
}

void EndlessDeadsMenu::MainMenuButton() { menuflow::LoadScene(*this, MAIN_MENU_SCENE, false); }

void EndlessDeadsMenu::ShowLeaderboard() { LogLeaderboardButton(); }

void EndlessDeadsMenu::Register(engine::TypeRegistry& registry) {
    using M = EndlessDeadsMenu;
    registry.Add<M>("EndlessDeadsMenu")
        .Field("continueButton", &M::continueButton, "shown only while a run is in progress")
        .Field("currentDayText", &M::currentDayText, "the run's next night")
        .Field("totalZombiesKilled", &M::totalZombiesKilled, "the dead killed in every run")
        .Field("bestDaysSurvived", &M::bestDaysSurvived, "the best run's nights")
        .Field("areYouSure", &M::areYouSure, "the confirmation before ending the run")
        .Method("ContinueButton", &M::ContinueButton)
        .Method("NewGameButton", &M::NewGameButton)
        .Method("StartNewGame", &M::StartNewGame)
        .Method("MainMenuButton", &M::MainMenuButton)
        .Method("ShowLeaderboard", &M::ShowLeaderboard);
}

} // namespace game
