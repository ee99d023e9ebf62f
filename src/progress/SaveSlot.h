#pragma once
// One save-slot button of the campaign menu's slot list: shows the campaign kept in
// its slot (or that the slot is free), continues it, starts a new one there, and
// deletes it after a confirmation. The slot number is the button's place among its
// siblings (the three slot buttons stand in slot order 0, 1, 2).
//
// The display reads the slot's record without loading it, so the progress in play
// stays as it is until the player continues a slot. A slot whose record lacks its
// level (or cannot be read) shows as free.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class SaveSlot : public engine::Component {
public:
    /// The screen the slot buttons live on; the campaign menu sets it while it is open.
    class Menu {
    public:
        /// Shows the difficulty choice for a new campaign in the current slot.
        virtual void StartNewCampaignButton() = 0;

    protected:
        ~Menu() = default;
    };
    static inline Menu* menu = nullptr;

    engine::ObjectRef<engine::GameObject> deleteButton;
    /// Holds the confirm and cancel buttons; hidden until a delete is asked.
    engine::ObjectRef<engine::GameObject> confirmDeletion;
    engine::ObjectRef<engine::Text> currentProgressText, campaignedFinishedText, titleText;
    /// One child per campaign level, child k for level k + 1.
    engine::ObjectRef<engine::GameObject> levelPreviews;
    int32_t saveIndex = 0;
    /// The slot holds a campaign (in progress or finished).
    bool isActiveSaveSlot = false;

    /// Shows the slot afresh each time the button appears.
    void OnEnable() override;
    /// Reads the slot's record and fills the button.
    void Refresh();

    /// A campaign: continue it on the map. A free slot: choose its difficulty.
    void OnButtonPress();
    void DeleteSaveSlot();
    void ConfirmDeletion();
    void CancelDeletion();

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState() { menu = nullptr; }

private:
    void ShowPreview(int32_t level);
};

} // namespace game
