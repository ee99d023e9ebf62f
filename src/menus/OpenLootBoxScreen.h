#pragma once
// The chest-opening screen (template "OpenLootBox"): a main panel with the owned
// count and an open button, and the opening panel where the chest skeleton shakes
// and opens and four item cards (ChestItemCard) show the chest's prizes one by one.
//
// The chest and all its prizes were granted in one commit when it was taken
// (LootBoxData::OpenLootBox): this screen only shows them. Closing it, opening the
// next chest before the reveal ends, or a preview that cannot be dressed changes
// nothing the player owns.
//
// Parts are found by the template's references or, when those are unset, by the
// conventional names below the screen's object ("OpenMenu", "OpenMenu/Chest" ...),
// so the same template works alone and as a copy inside another screen.
#include <optional>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/LootBoxData.h"

namespace engine {
class Animator;
class SkeletonGraphic;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class OpenLootBoxScreen : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "OpenLootBox";
    // The chest skeleton's animations and the opening panel's trigger.
    static constexpr const char* STAND = "stand";
    static constexpr const char* SHAKE = "shake";
    static constexpr const char* OPENING = "opening2";
    static constexpr const char* OPEN_TRIGGER = "open";
    /// Seconds after "shake" begins that "opening2" starts.
    static constexpr float OPENING_DELAY = 1.0f;

    /// The chest being shown.
    std::optional<LootBoxData::LootBox> lootBox;
    engine::ObjectRef<engine::GameObject> openMenu;
    engine::ObjectRef<engine::Animator> openChestAnimator;
    engine::ObjectRef<engine::SkeletonGraphic> chestAnimator;
    engine::ObjectRef<engine::GameObject> openNext;
    engine::ObjectRef<engine::GameObject> openNextOnOpenScreen;
    engine::ObjectRef<engine::Text> inventoryCount;
    engine::ObjectRef<engine::Text> inventoryCountOnMainLootBoxMenu;
    engine::ObjectRef<engine::GameObject> buyMore; ///< not touched by the code
    engine::ObjectRef<engine::GameObject> items;   ///< not touched by the code

    /// The active screen of the scene, or null (a hidden copy inside the shop is never it).
    static OpenLootBoxScreen* Active();
    /// Shows a chest just taken: the active screen, or a new one, opens on it.
    static void OpenLootBox(const LootBoxData::LootBox& box);
    /// Creates the screen when none is showing; `openBox` is not read.
    static void Show(bool openBox);
    /// An active chest-opening screen exists in the scene.
    static bool IsShowing();
    /// Lets the chest store show each opened chest on this screen.
    static void InstallPresentation();
    static void ResetProcessState();

    /// Button: opens the next owned chest (nothing without one).
    void OpenLootBox();
    /// Button: removes the screen.
    void Close();
    /// Ten chests for nothing: a development action, refused without --dev.
    void BuyLootBoxes();
    /// Raised by the opening sequence: "shake" after the current "stand" loop, then
    /// "opening2" a second after the shake begins.
    void StartChestAnimation();

    void OnCreate() override;
    void OnEnable() override;
    void FrameStep() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void BindParts();
    void ResetChest();
};

} // namespace game
