/*
 * Switches between the slot list and the difficulty choice, and turns a picked difficulty into a
 * saved campaign record and a scene change. The target slot is worked out from the save data
 * whenever it is needed, first to enable the difficulty buttons and again when one is pressed, so
 * no stale choice is carried between the two. Start publishes the menu through two static pointers
 * and OnDestroy withdraws them. A new campaign runs in a fixed order: find the slot, write the
 * record, set the level to load, then start the loading routine.
 */
#include "menus/CampaignMenu.h"

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "progress/CampaignData.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

namespace {
constexpr float MINIMUM_LOADING_TIME = 0.25f;
constexpr const char* PLAY_MENU_SCENE = "PlayMenu";
constexpr const char* INTRO_SCENE = "Intro";
constexpr int32_t HIGHEST_DIFFICULTY = 2;

// An unset reference is skipped, so a scene may leave out a panel or the message.
void Show(const engine::ObjectRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}
} // namespace

// Both tests are needed: a finished campaign keeps its slot even if its progress reads below zero.
bool CampaignMenu::IsSlotFree(int32_t slot) {
    return CampaignData::GetSaveSlotProgress(slot) < 0 && !CampaignData::GetSaveSlotIsFinished(slot);
}

// The range test comes before IsSlotFree, so an index that is no campaign slot, such as 5, goes
// straight to the search. With slot 1 tapped but taken and slots 0 and 2 free, the result is 0.
int32_t CampaignMenu::SlotForNewCampaign() {
    const int32_t tapped = CampaignData::saveSlotIndex;
    if (tapped >= 0 && tapped < CAMPAIGN_SLOT_COUNT && IsSlotFree(tapped)) return tapped;
    for (int32_t slot = 0; slot < CAMPAIGN_SLOT_COUNT; ++slot)
        if (IsSlotFree(slot)) return slot;
    return -1;
}

void CampaignMenu::Start() {
    instance = this;
    SaveSlot::menu = this;
    ShowDifficultyChoice(false);
    // With no campaign saved the difficulty choice opens at once, in place of the list Start has
    // just shown.
    if (!CampaignData::DoesACampaignSaveExist()) {
        StartNewCampaignButton();
        CampaignData::SetSaveSlot(0);
    }
    AnalyticsController::LogScene(StringConfig::Scene_CampaignMenu);
}

void CampaignMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) BackToMainMenuButton();
}

// Each pointer is cleared only if it still names this menu, so a menu that started before this one
// was destroyed keeps its registration.
void CampaignMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (SaveSlot::menu == this) SaveSlot::menu = nullptr;
}

void CampaignMenu::ShowDifficultyChoice(bool shown) {
    Show(startNewGameScreen, shown);
    Show(pickSaveSlotsScreen, !shown);
}

// Availability is checked on each opening, so a slot freed in the list enables the buttons the
// next time.
void CampaignMenu::StartNewCampaignButton() {
    ShowDifficultyChoice(true);
    const bool canStart = SlotForNewCampaign() >= 0;
    for (const auto& button : difficultyButtons)
        if (engine::Button* target = button.Get()) target->interactable = canStart;
    Show(slotsFullMessage, !canStart);
}

void CampaignMenu::BackButton() { ShowDifficultyChoice(false); }

void CampaignMenu::BackToMainMenuButton() {
    StartRoutine(LoadingScreen::LoadLevel(PLAY_MENU_SCENE, false, MINIMUM_LOADING_TIME));
}

void CampaignMenu::StartNewCampaignWithDifficulty(int32_t difficulty) {
    // The flag is set only after the full-slots exit below, so a refused attempt can be repeated
    // while an accepted one cannot.
    if (starting) return;
    const int32_t slot = SlotForNewCampaign();
    if (slot < 0) {
        engine::Log::Warning("CampaignMenu: every campaign slot holds a campaign; delete one to start a new campaign");
        StartNewCampaignButton();
        return;
    }
    // Values outside the range go to the nearest end: 5 becomes 2 and -1 becomes 0.
    if (difficulty < 0 || difficulty > HIGHEST_DIFFICULTY) {
        engine::Log::Warning("CampaignMenu: difficulty ", difficulty, " is unknown; using ",
                             std::clamp(difficulty, 0, HIGHEST_DIFFICULTY));
        difficulty = std::clamp(difficulty, 0, HIGHEST_DIFFICULTY);
    }
    starting = true;
    if (MenuMusic::instance) engine::GameObject::Destroy(&MenuMusic::instance->Owner());

    {
        // The slot's old leftovers, the fresh record and its play-time flag: one commit.
        engine::PreferenceStore* store = engine::PreferenceStore::Current();
        engine::PreferenceStore::CommitScope commit(store);
        CampaignData::SetSaveSlot(slot);
        const std::string key = CampaignData::SaveSlotKey(slot);
        // A slot can count as free and still have a stored value under its key. That value goes
        // before the difficulty is set, so the choice lands in the fresh record.
        if (store && (store->HasKey(key) || store->HasUnreadableValue(key))) {
            engine::Log::Warning("CampaignMenu: the record \"", key, "\" holds no campaign; the new campaign replaces it");
            CampaignData::ResetSlot(slot);
        }
        CampaignData::SetDifficulty(difficulty);
        CampaignData::Load();
        CampaignData::isTrackingTotalPlayTime = true;
        CampaignData::Save();
    }
    // The level is read after the block above has loaded the record; level 1 gives "Level1".
    Game::levelToLoad = "Level" + std::to_string(CampaignData::level);
    if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
    // A new campaign opens with the intro comic (skippable), which then starts its first level.
    StartRoutine(LoadingScreen::LoadLevel(INTRO_SCENE, true, MINIMUM_LOADING_TIME));
}

void CampaignMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<CampaignMenu>("CampaignMenu")
        .Field("pickSaveSlotsScreen", &CampaignMenu::pickSaveSlotsScreen, "the slot list")
        .Field("startNewGameScreen", &CampaignMenu::startNewGameScreen, "the difficulty choice")
        .Field("backButton", &CampaignMenu::backButton, "the difficulty choice's way back to the list")
        .Field("backToMainMenuButton", &CampaignMenu::backToMainMenuButton, "the way back to the play menu")
        .Field("difficultyButtons", &CampaignMenu::difficultyButtons, "disabled while every slot holds a campaign")
        .Field("slotsFullMessage", &CampaignMenu::slotsFullMessage, "shown while every slot holds a campaign")
        .Method("StartNewCampaignButton", &CampaignMenu::StartNewCampaignButton)
        .Method("BackButton", &CampaignMenu::BackButton)
        .Method("BackToMainMenuButton", &CampaignMenu::BackToMainMenuButton)
        .Method("StartNewCampaignWithDifficulty", &CampaignMenu::StartNewCampaignWithDifficulty);
}

} // namespace game
