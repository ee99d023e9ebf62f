/*
 * Shows one of two boards by the outcome TournamentData holds, then takes the user on once.
 * OnEnable rearms the screen; after that a tap on a won result, or GiveUp or ContinueAfterLosing,
 * sets the shared leaving flag and asks for the next scene. The flag is tested first on each way
 * out, so a second input in the same visit changes nothing.
 */
#include "menus/TournamentWinLossScreen.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "menus/MenuFlow.h"
#include "menus/Shop.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/KorrathAnalytics.h"

namespace game {

void TournamentWinLossScreen::OnEnable() {
    // Cleared here because a component enabled again would otherwise keep the flag from its last
    // exit and ignore every input.
    leaving = false;
    const bool won = TournamentData::HasWonTournament();
    if (engine::GameObject* screen = winScreen.Get()) screen->SetActive(won);
    if (engine::GameObject* screen = lossScreen.Get()) screen->SetActive(!won);
    if (engine::Text* text = gemsToContinueText.Get()) text->SetText(std::to_string(gemCostToContinue));
}

void TournamentWinLossScreen::FrameStep() {
    // A tap anywhere counts only for a win; a lost result has to go through one of the two
    // registered methods.
    if (leaving || !TournamentData::HasWonTournament()) return;
    bool tapped = engine::Input::GetMouseButtonDown(0);
    // BEGAN marks the start of a touch, so a finger already resting on the screen does not dismiss
    // the result.
    if (engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::BEGAN) tapped = true;
    if (!tapped) return;
    leaving = true;
    TournamentData::shouldShowWinLoss = false;
    TournamentData::Save();
    menuflow::LoadScene(*this, menuflow::TOURNAMENT_SCENE, false);
}

void TournamentWinLossScreen::GiveUp() {
    if (leaving) return;
    leaving = true;
    menuflow::LoadScene(*this, menuflow::TOURNAMENT_SCENE, false);
    KorrathAnalytics::ReportEvent("Give Up Tournament");
    TournamentData::shouldShowWinLoss = false;
    TournamentData::Save();
}

void TournamentWinLossScreen::ContinueAfterLosing() {
    if (leaving) return;
    leaving = true;
    // With the default price of 100, a user holding 99 gems is sent to the shop and pays nothing,
    // while one holding exactly 100 pays and is left with 0.
    if (ShopData::gems < gemCostToContinue) {
        Shop::shouldOpenGemShop = true;
        menuflow::LoadScene(*this, "Shop", false);
        return;
    }
    KorrathAnalytics::ReportEvent("Continue Tournament", "", gemCostToContinue);
    {
        // The gems paid and the tournament resumed are one commit.
        engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
        ShopData::gems -= gemCostToContinue;
        ShopData::Save();
        TournamentData::ContinueTournament();
    }
    menuflow::LoadScene(*this, menuflow::TOURNAMENT_SCENE, false);
}

void TournamentWinLossScreen::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentWinLossScreen>("TournamentWinLossScreen")
        .Field("winScreen", &TournamentWinLossScreen::winScreen, "shown for a won tournament")
        .Field("lossScreen", &TournamentWinLossScreen::lossScreen, "shown for a lost one")
        .Field("gemsToContinueText", &TournamentWinLossScreen::gemsToContinueText, "the price of playing on")
        .Field("gemCostToContinue", &TournamentWinLossScreen::gemCostToContinue, "gems to play the lost round again")
        .Method("GiveUp", &TournamentWinLossScreen::GiveUp)
        .Method("ContinueAfterLosing", &TournamentWinLossScreen::ContinueAfterLosing);
}

} // namespace game
