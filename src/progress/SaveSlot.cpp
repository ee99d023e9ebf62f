/*
 * Draws one save-slot button and answers its presses. Refresh reads the slot's record, sets
 * saveIndex and isActiveSaveSlot, and picks one of three looks: finished, free or in progress. The
 * press and deletion handlers rely on those two fields, so Refresh must have run first, which
 * OnEnable sees to. A press either opens the campaign menu's new-campaign choice or loads the
 * campaign and starts the map scene; a confirmed deletion ends in another Refresh.
 */
#include "progress/SaveSlot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"
#include "services/AdsManager.h"

namespace game {

namespace {
constexpr float MINIMUM_LOADING_TIME = 0.25f;
constexpr const char* MAP_SCENE = "Map";

// Without a current localization the key itself is shown; the keys used here are English text, so
// the button stays readable.
std::string Translate(const char* key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(key) : std::string(key);
}

/// A damaged record may hold any number; the clock never shows less than 00:00.
std::string FormatSlotTime(float seconds) {
    // NaN has to go here: std::min below would hand it on, and casting NaN to an integer is
    // undefined. Infinity also becomes 0.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Halved because the largest int32_t rounds up to 2147483648 as a float, one too many for the
    // cast back. Half of it becomes 1073741824, which fits.
    const float most = static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
    return Game::FormatTime(static_cast<int32_t>(std::min(seconds, most)));
}

void SetText(const engine::ObjectRef<engine::Text>& text, std::string value) {
    if (engine::Text* target = text.Get()) target->SetText(std::move(value));
}

void Show(const engine::ObjectRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}

// Switches the component's whole owning object on or off. The plain overload above is preferred
// for GameObject references.
template <typename T> void Show(const engine::ObjectRef<T>& component, bool shown) {
    if (T* target = component.Get()) target->Owner().SetActive(shown);
}
} // namespace

void SaveSlot::OnEnable() { Refresh(); }

void SaveSlot::Refresh() {
    saveIndex = Owner().GetTransform().SiblingIndex();
    const int32_t progress = CampaignData::GetSaveSlotProgress(saveIndex);
    const bool finished = CampaignData::GetSaveSlotIsFinished(saveIndex);
    const std::string time = FormatSlotTime(CampaignData::GetSaveSlotTime(saveIndex));
    const std::string difficultyName = CampaignData::DifficultyToString(CampaignData::GetSaveSlotDifficulty(saveIndex));

    // Reset first because no branch below hides the confirmation or an old preview, and
    // ShowPreview only turns a picture on.
    Show(confirmDeletion, false);
    if (engine::GameObject* previews = levelPreviews.Get())
        for (int i = 0; i < previews->GetTransform().ChildCount(); ++i) previews->GetTransform().Child(i)->SetActive(false);
    Show(campaignedFinishedText, false);
    Show(titleText, true);

    // Tested before the level: a finished record that lost its level may have a negative progress
    // too and would otherwise show as free.
    if (finished) {
        isActiveSaveSlot = true;
        SetText(currentProgressText, difficultyName + " (" + time + ")");
        SetText(campaignedFinishedText, Translate("Campaign Finished"));
        Show(campaignedFinishedText, true);
        Show(titleText, false);
        // A finished campaign stands at the last level, also when its record lost it.
        ShowPreview(progress < 1 ? CampaignData::CAMPAIGN_LEVEL_COUNT : progress);
        Show(deleteButton, true);
    } else if (progress < 0) {
        // Only a negative level means free; level 0 falls to the last branch and shows as "Level
        // 0".
        isActiveSaveSlot = false;
        Show(deleteButton, false);
        SetText(titleText, Translate("New Campaign"));
        SetText(currentProgressText, "");
    } else {
        isActiveSaveSlot = true;
        SetText(currentProgressText,
                Translate("Level") + " " + std::to_string(progress) + " (" + difficultyName + ")");
        Show(deleteButton, true);
        SetText(titleText, Translate("Continue Campaign") + " (" + time + ")");
        ShowPreview(progress);
    }
}

void SaveSlot::ShowPreview(int32_t level) {
    engine::GameObject* previews = levelPreviews.Get();
    if (!previews || previews->GetTransform().ChildCount() == 0) return;
    // A saved level outside the campaign shows its nearest end.
    const int last = previews->GetTransform().ChildCount() - 1;
    // Levels count from 1 and children from 0. With 3 pictures, level 2 gives child 1, and level 5
    // gives at most child 2.
    const int child = std::min(CampaignData::ClampLevel(level) - 1, last);
    previews->GetTransform().Child(child)->SetActive(true);
}

void SaveSlot::OnButtonPress() {
    if (!isActiveSaveSlot) {
        // The menu call takes no slot number, so the choice is stored before it.
        CampaignData::SetSaveSlot(saveIndex);
        if (menu) menu->StartNewCampaignButton();
        else engine::Log::Warning("SaveSlot: no campaign menu is open to start a campaign in slot ", saveIndex);
        return;
    }
    // A second tap while the map loads would only ask for another advertisement.
    if (LoadingScreen::IsLoading()) return;
    // Load takes no slot number either, so the slot is chosen first.
    CampaignData::SetSaveSlot(saveIndex);
    CampaignData::Load();
    if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
    StartRoutine(LoadingScreen::LoadLevel(MAP_SCENE, false, MINIMUM_LOADING_TIME));
}

// Only asks: the record stays until ConfirmDeletion, and CancelDeletion swaps the two objects
// back.
void SaveSlot::DeleteSaveSlot() {
    Show(confirmDeletion, true);
    Show(deleteButton, false);
}

void SaveSlot::CancelDeletion() {
    Show(confirmDeletion, false);
    Show(deleteButton, true);
}

void SaveSlot::ConfirmDeletion() {
    CampaignData::DeleteSaveSlot(saveIndex);
    Refresh();
}

void SaveSlot::Register(engine::TypeRegistry& registry) {
    registry.Add<SaveSlot>("SaveSlot")
        .Field("deleteButton", &SaveSlot::deleteButton, "the delete button, shown on a slot with a campaign")
        .Field("confirmDeletion", &SaveSlot::confirmDeletion, "holds the confirm and cancel buttons")
        .Field("currentProgressText", &SaveSlot::currentProgressText, "level and difficulty, or difficulty and time")
        .Field("campaignedFinishedText", &SaveSlot::campaignedFinishedText, "shown instead of the title when finished")
        .Field("titleText", &SaveSlot::titleText, "\"New Campaign\" or \"Continue Campaign\" with the time")
        .Field("levelPreviews", &SaveSlot::levelPreviews, "one child picture per campaign level, in order")
        .Method("OnButtonPress", &SaveSlot::OnButtonPress)
        .Method("DeleteSaveSlot", &SaveSlot::DeleteSaveSlot)
        .Method("ConfirmDeletion", &SaveSlot::ConfirmDeletion)
        .Method("CancelDeletion", &SaveSlot::CancelDeletion);
}

} // namespace game
