/*
 * Presents an opened chest: the box arrives with its prizes already decided, and this code only
 * shows them. LootBoxData reaches it through the hook set by InstallPresentation, which finds the
 * active screen or creates one, deals the prizes to the cards and starts the animations. A static
 * handle keeps track of the current screen. The chest count and the open buttons are refreshed
 * every frame from the owned chests.
 */
#include "menus/OpenLootBoxScreen.h"

#include <string>

#include "core/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "menus/ChestItemCard.h"
#include "menus/ChestMenu.h"
#include "progress/ShopData.h"
#include "progress/WidgetParts.h"

namespace game {

namespace {
// The screen most recently created; the scene holds one at a time.
engine::Handle<OpenLootBoxScreen> instance;
constexpr int32_t FREE_CHESTS = 10;

// Returns null, after a warning, both when there is no template store and when the template cannot
// be made, so callers have one failure to handle.
engine::GameObject* CreateScreen() {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(OpenLootBoxScreen::TEMPLATE) : nullptr;
    if (!object) {
        engine::Log::Warning("Couldn't load prefab for: ", OpenLootBoxScreen::TEMPLATE);
        return nullptr;
    }
    object->SetActive(true);
    return object;
}
} // namespace

// The handle may still resolve to a screen that is being destroyed or is switched off. Such a
// screen counts as absent, so a chest opened right after Close gets a new one.
OpenLootBoxScreen* OpenLootBoxScreen::Active() {
    OpenLootBoxScreen* screen = instance.Get();
    return screen && !screen->IsDestroying() && !screen->Owner().IsDestroying() && screen->Owner().ActiveInHierarchy()
               ? screen
               : nullptr;
}

void OpenLootBoxScreen::Show(bool) {
    engine::Log::Debug("Show");
    if (Active()) return;
    CreateScreen();
}

bool OpenLootBoxScreen::IsShowing() { return Active() != nullptr; }

void OpenLootBoxScreen::OpenLootBox(const LootBoxData::LootBox& box) {
    OpenLootBoxScreen* screen = Active();
    if (!screen) {
        engine::GameObject* object = CreateScreen();
        screen = object ? object->GetComponent<OpenLootBoxScreen>() : nullptr;
        // Covers a failed creation as well as a template without this component. Only the display
        // is lost, because the prizes do not depend on it.
        if (!screen) {
            engine::Log::Warning("OpenLootBoxScreen: no screen to show the chest on (its prizes are the player's)");
            return;
        }
    }
    ChestMenu::PlaySound("Open_Chest_key_turn");
    screen->BindParts();
    screen->lootBox = box;
    screen->Owner().SetActive(true);
    // Comes after the activation because OnEnable hides this panel; in the other order, waking the
    // object would hide it again.
    ShowPart(screen->openMenu, true);

    const auto cards = screen->Owner().GetComponentsInChildren<ChestItemCard>(true);
    for (size_t i = 0; i < cards.size(); ++i) {
        // Cards beyond the prizes receive null: with three cards and two prizes, the third gets
        // none. A granted list shorter than the items leaves the remaining prizes marked as not
        // owned before.
        const bool hasPrize = i < box.items.size();
        // A prize that came as gems was a skin already owned when the chest was taken.
        const bool ownedBefore = hasPrize && i < box.granted.size() && !box.granted[i];
        cards[i]->Init(hasPrize ? &box.items[i] : nullptr, static_cast<int32_t>(i), ownedBefore);
    }
    if (engine::Animator* animator = screen->openChestAnimator.Get()) animator->SetTrigger(OPEN_TRIGGER);
    screen->ResetChest();
}

// Puts the skeleton back to its resting loop, dropping whatever an earlier chest left on track 0.
// The zero-length update, the apply and the world transform make the new pose take effect now
// rather than at the next animation step. A skeleton that is not ready is left alone.
void OpenLootBoxScreen::ResetChest() {
    engine::SkeletonGraphic* chest = chestAnimator.Get();
    if (!chest || !chest->IsReady()) return;
    chest->GetSkeleton()->SetToSetupPose();
    chest->State()->ClearTrack(0);
    chest->State()->SetAnimation(0, STAND, true);
    chest->State()->Update(0);
    chest->State()->Apply();
    chest->GetSkeleton()->UpdateWorldTransform();
}

// Both animations are queued on track 0 behind the looping stand from ResetChest, so the chest
// shakes once and then opens. SetAnimation here would cut off the one before it.
void OpenLootBoxScreen::StartChestAnimation() {
    engine::SkeletonGraphic* chest = chestAnimator.Get();
    if (!chest || !chest->IsReady()) return;
    chest->State()->AddAnimation(0, SHAKE, false, 0);
    chest->State()->AddAnimation(0, OPENING, false, OPENING_DELAY);
}

// Takes no box: it asks LootBoxData to open one, and the result comes back through the hook to the
// static overload that receives a box.
void OpenLootBoxScreen::OpenLootBox() { LootBoxData::OpenLootBox(); }

void OpenLootBoxScreen::Close() {
    ChestMenu::PlaySound("BUTTON_Spring_Press_mono");
    engine::GameObject::Destroy(&Owner());
}

void OpenLootBoxScreen::BuyLootBoxes() {
    // Giving free chests is refused outside development mode, even though the method is registered
    // and can be bound to a button.
    if (!engine::Application::IsEditor()) {
        engine::Log::Warning("OpenLootBoxScreen: BuyLootBoxes is a development action (--dev); refused");
        return;
    }
    ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, FREE_CHESTS, true);
}

void OpenLootBoxScreen::BindParts() {
    const engine::GameObject& self = Owner();
    BindPart(openMenu, self, "OpenMenu");
    // Searched for only while unset, so an animator assigned in the scene is kept and repeated
    // calls change nothing. BindParts runs both at creation and before each chest.
    if (!openChestAnimator) openChestAnimator.target.Reset(self.GetComponent<engine::Animator>());
    BindPart(chestAnimator, self, "OpenMenu/Chest");
    BindPart(openNext, self, "MainPanel/OpenNext");
    BindPart(openNextOnOpenScreen, self, "OpenMenu/Controls/OpenNext");
    BindPart(inventoryCount, self, "OpenMenu/Controls/Count/Number");
    BindPart(inventoryCountOnMainLootBoxMenu, self, "MainPanel/Count/Number");
}

void OpenLootBoxScreen::OnCreate() {
    // The newest screen takes over the handle, even if an older one still exists.
    instance = this;
    BindParts();
}

// Each activation starts with the opening panel hidden; OpenLootBox shows it when there is a chest
// to present.
void OpenLootBoxScreen::OnEnable() { ShowPart(openMenu, false); }

// Reads the count afresh each frame, so chests bought or opened elsewhere show up without a
// notification. At 0 both open buttons disappear.
void OpenLootBoxScreen::FrameStep() {
    const int32_t owned = ChestMenu::OwnedChests();
    ShowPart(openNext, owned > 0);
    ShowPart(openNextOnOpenScreen, owned > 0);
    const std::string count = std::to_string(owned);
    ShowText(inventoryCount.Get(), count);
    ShowText(inventoryCountOnMainLootBoxMenu.Get(), count);
}

void OpenLootBoxScreen::OnDestroy() {
    // Clears the handle only if it still names this screen, since a newer one may have registered
    // itself already.
    if (instance.Get() == this) instance = nullptr;
}

void OpenLootBoxScreen::InstallPresentation() {
    // Starts from the hooks already installed and replaces one, so those set by others survive the
    // write back.
    LootBoxData::Presentation hooks = LootBoxData::GetPresentation();
    hooks.openLootBoxScreen = [](const LootBoxData::LootBox& box) { OpenLootBox(box); };
    LootBoxData::SetPresentation(std::move(hooks));
}

void OpenLootBoxScreen::ResetProcessState() {
    instance = nullptr;
}

void OpenLootBoxScreen::Register(engine::TypeRegistry& registry) {
    registry.Add<OpenLootBoxScreen>("OpenLootBoxScreen")
        .Field("openMenu", &OpenLootBoxScreen::openMenu, "the opening panel (chest and cards)")
        .Field("openChestAnimator", &OpenLootBoxScreen::openChestAnimator, "its trigger \"open\" starts the reveal")
        .Field("chestAnimator", &OpenLootBoxScreen::chestAnimator, "the chest skeleton")
        .Field("openNext", &OpenLootBoxScreen::openNext, "open button of the main panel")
        .Field("openNextOnOpenScreen", &OpenLootBoxScreen::openNextOnOpenScreen, "open button of the opening panel")
        .Field("inventoryCount", &OpenLootBoxScreen::inventoryCount, "owned chests on the opening panel")
        .Field("inventoryCountOnMainLootBoxMenu", &OpenLootBoxScreen::inventoryCountOnMainLootBoxMenu,
               "owned chests on the main panel")
        .Field("buyMore", &OpenLootBoxScreen::buyMore, "declared; not touched")
        .Field("items", &OpenLootBoxScreen::items, "declared; not touched")
        .Method("OpenLootBox", static_cast<void (OpenLootBoxScreen::*)()>(&OpenLootBoxScreen::OpenLootBox))
        .Method("Close", &OpenLootBoxScreen::Close)
        .Method("BuyLootBoxes", &OpenLootBoxScreen::BuyLootBoxes)
        .Method("StartChestAnimation", &OpenLootBoxScreen::StartChestAnimation);
}

} // namespace game
