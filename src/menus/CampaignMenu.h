#pragma once
// The campaign menu (scene "CampaignMenu"): the list of the three campaign save
// slots and the difficulty choice that starts a new campaign. The Escape key goes
// back to the play menu from either panel.
//
// A new campaign goes only into a free campaign slot (0 to 2): the one the player
// tapped when it is free, else the first free one. It never replaces a campaign and
// never touches the tournament's or the endless run's slots; its record starts
// fresh (only the chosen difficulty goes into it). With all three slots taken the
// difficulty buttons are shown disabled beside a note to delete a campaign first.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/SaveSlot.h"

namespace engine { class Button; class GameObject; class TypeRegistry; }

namespace game {

class CampaignMenu : public engine::Component, public SaveSlot::Menu {
public:
    /// The live campaign menu from its start; none otherwise.
    static inline CampaignMenu* instance = nullptr;
    static constexpr int32_t CAMPAIGN_SLOT_COUNT = 3;

    engine::ObjectRef<engine::GameObject> pickSaveSlotsScreen, startNewGameScreen;
    engine::ObjectRef<engine::GameObject> backButton, backToMainMenuButton;
    /// The difficulty buttons, disabled while no slot is free.
    std::vector<engine::ObjectRef<engine::Button>> difficultyButtons;
    /// Shown on the difficulty choice while no slot is free.
    engine::ObjectRef<engine::GameObject> slotsFullMessage;

    void Start() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// Shows the difficulty choice instead of the slot list.
    void StartNewCampaignButton() override;
    /// Back from the difficulty choice to the slot list.
    void BackButton();
    /// To the play menu.
    void BackToMainMenuButton();
    /// 0 Normal, 1 Hard, 2 Insane: a new campaign in a free slot, then its first level.
    void StartNewCampaignWithDifficulty(int32_t difficulty);

    /// The slot a new campaign goes into: the current slot when it is a free campaign
    /// slot, else the first free one; -1 when all three hold campaigns.
    static int32_t SlotForNewCampaign();
    /// The slot holds no campaign (no record, or one without a level).
    static bool IsSlotFree(int32_t slot);

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState() { instance = nullptr; }

private:
    void ShowDifficultyChoice(bool shown);
    /// Set once a new campaign is on its way, so a second tap starts no second one.
    bool starting = false;
};

} // namespace game
