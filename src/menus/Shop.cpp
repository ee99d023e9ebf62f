/*
 * Runs the shop screen from its creation to its exit. Static flags set beforehand tell Start which
 * panel to open, and Start clears them once used. After that FrameStep handles the back key, eases
 * the gem counter toward ShopData::gemsToDisplay and derives the tab buttons from which panels are
 * active, so the open methods just switch panels and keep no record of the current tab. BackButton
 * picks between the map, the running match and the previous scene.
 */
#include "menus/Shop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "interface/HudInventory.h"
#include "menus/OpenLootBoxScreen.h"
#include "progress/ShopData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

namespace {
constexpr const char* FALLBACK_SCENE = "MainMenu";
constexpr const char* MAP_SCENE = "Map";
constexpr float MINIMUM_LOADING_TIME = 0.25f;
constexpr const char* GEMS_EVENT = "Gems";

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

/// A critically damped spring toward `target` (the counter's easing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Without elapsed time nothing moves, and the division by dt further down is avoided.
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Caps the distance the spring feels, which limits its speed. At 400 per second and 0.5 s the
    // cap is 200, so a counter at 0 with target 1000 is pulled as if the target were 200 and, from
    // rest, moves about 0.6 in a 0.02 s step.
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = limitedTarget + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        // The test holds when a rising value has passed the target or a falling one has reached or
        // passed it. Going from 99 to 100, a result of 100.4 becomes 100, and the velocity below
        // comes out as zero, so the next step starts at rest.
        result = target;
        velocity = (result - target) / dt;
    }
    return result;
}
} // namespace

void Shop::OnCreate() {
    // From creation on, so a match made to open it refuses its back key at once, and
    // the counter is right before gems start to arrive.
    instance = this;
    AssetCache::Init(true);
    SetActive(openLootBoxScreen.Get(), false);
    ShopData::Load();
    // Takes the displayed amount directly, with no velocity, so the counter doesn't count up from
    // zero when the shop opens.
    gems = ShopData::gemsToDisplay;
    gemVelocity = 0;
    ShowGems();
}

// Reads the flag at the moment of enabling; setting it later does not bring the button up until
// the next enable.
void Shop::OnEnable() {
    if (engine::GameObject* ready = readyButton.Get()) ready->SetActive(isBackButtonRedirectingToMap);
}

void Shop::Start() {
    instance = this;
    // Every panel is made once, so each has set itself up before it is first shown.
    for (engine::GameObject* panel : {gemShop.Get(), skinMenu.Get(), chestsMenu.Get(), itemMenu.Get()})
        SetActive(panel, true);
    // The item tab is left out on purpose of the loop: it stays active and so lies under the gem
    // panel when that is what opens.
    for (engine::GameObject* panel : {gemShop.Get(), skinMenu.Get(), chestsMenu.Get()}) SetActive(panel, false);
    // If several flags are set, gems win over skins and skins over chests. The flags not honoured
    // are dropped below with the one that was.
    if (shouldOpenGemShop) OpenGemShop();
    else if (shouldOpenSkinShop) OpenSkins();
    else if (shouldOpenChestsShop) OpenChests();
    else OpenItems();
    // The flags are static and outlive this shop, so one left set would also steer the next
    // opening.
    shouldOpenGemShop = false;
    shouldOpenSkinShop = false;
    shouldOpenChestsShop = false;
    // Canvases below the shop draw through the main camera; without one they keep the target they
    // have.
    if (engine::Camera* camera = engine::Camera::Main())
        for (engine::Canvas* canvas : Owner().GetComponentsInChildren<engine::Canvas>(true)) canvas->camera.target.Reset(camera);
    // Comes after the panels are arranged, so a loading screen that is still up covers the moment
    // when they are switched on and off.
    LoadingScreen::HideLoadingScreen();
    AnalyticsController::LogScene(StringConfig::Scene_Shop);
}

void Shop::FrameStep() {
    if (engine::Input::BackKeyDown()) {
        // Over a match the overlay goes with its back action.
        BackButton();
        // BackButton may have destroyed the owner or begun loading a scene, so the rest of the
        // frame is skipped.
        return;
    }
    if (engine::Application::IsEditor()) DevelopmentKeys();
    gems = SmoothDamp(gems, ShopData::gemsToDisplay, gemVelocity, COUNTER_SMOOTH_TIME, COUNTER_MAX_SPEED,
                      engine::Time::DeltaTime());
    ShowGems();
    // Worked out anew each frame, so the buttons are right however a panel was opened or closed.
    UpdateTabButtons();
}

void Shop::DevelopmentKeys() {
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) ShopData::GiveGems(DEVELOPMENT_GEMS, "", true, GEMS_EVENT);
    if (engine::Input::GetKeyDown(engine::KeyCode::G))
        ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, DEVELOPMENT_CHESTS, true);
}

// With the skins tab shown and the gem panel closed, the item, chest and gem buttons can be
// pressed and the skin button cannot. Once the gem panel opens, the three tab buttons are free and
// the gem button is not.
void Shop::UpdateTabButtons() {
    const engine::GameObject* panel = gemShop.Get();
    const bool gemPanelOpen = panel && panel->ActiveSelf();
    auto tabFree = [gemPanelOpen](const engine::ObjectRef<engine::GameObject>& tab) {
        return gemPanelOpen || !tab.Get() || !tab.Get()->ActiveSelf();
    };
    const bool items = tabFree(itemMenu), skins = tabFree(skinMenu), chests = tabFree(chestsMenu);
    SetInteractable(shopButton.Get(), items);
    SetInteractable(shopButtonLocalized.Get(), items);
    SetInteractable(skinButton.Get(), skins);
    SetInteractable(skinButtonLocalized.Get(), skins);
    SetInteractable(chestsButton.Get(), chests);
    SetInteractable(chestButtonLocalized.Get(), chests);
    SetInteractable(gemButton.Get(), !gemPanelOpen);
    SetInteractable(gemButtonLocalized.Get(), !gemPanelOpen);
}

// Compares pointers in one pass, turning the wanted tab on and the other two off whatever was
// shown before.
void Shop::OpenTab(engine::GameObject* tab) {
    for (engine::GameObject* each : {itemMenu.Get(), skinMenu.Get(), chestsMenu.Get()}) SetActive(each, each == tab);
}

void Shop::OpenItems() { OpenTab(itemMenu.Get()); }
void Shop::OpenSkins() { OpenTab(skinMenu.Get()); }
void Shop::OpenChests() { OpenTab(chestsMenu.Get()); }
void Shop::OpenGemShop() { SetActive(gemShop.Get(), true); }
void Shop::CloseGemShop() { SetActive(gemShop.Get(), false); }

void Shop::ShowGems() {
    // The eased value is fractional and is rounded to the nearest whole: 99.6 reads as 100.
    if (engine::Text* text = gemsText.Get()) text->SetText(std::to_string(static_cast<long long>(std::lround(gems))));
}

void Shop::OnDestroy() {
    isBackButtonRedirectingToMap = false;
    // Another shop may have put itself here since, in its OnCreate; its pointer must survive the
    // end of this one.
    if (instance == this) instance = nullptr;
}

// The order decides: an open chest screen swallows the action, then the way to the map is tried,
// then a running match, and last the previous scene.
void Shop::BackButton() {
    if (OpenLootBoxScreen::IsShowing()) return;
    if (isBackButtonRedirectingToMap) {
        isBackButtonRedirectingToMap = false;
        StartRoutine(LoadingScreen::LoadLevel(MAP_SCENE, false, MINIMUM_LOADING_TIME));
        return;
    }
    if (Game::instance) {
        // Over a match: the spell bar shows what was bought, then the match goes on.
        if (HudInventory::instance) HudInventory::instance->UpdateInventory();
        Game::instance->CloseShop();
        // Comes last and is followed by a return, because this component belongs to the object
        // being destroyed.
        engine::GameObject::Destroy(&Owner());
        return;
    }
    const std::string scene = LoadingScreen::previousLevel.empty() ? FALLBACK_SCENE : LoadingScreen::previousLevel;
    StartRoutine(LoadingScreen::LoadLevel(scene, false, MINIMUM_LOADING_TIME));
}

// Leaves the redirect flag as it is; OnDestroy clears it when the shop goes.
void Shop::ReadyButton() { StartRoutine(LoadingScreen::LoadLevel(MAP_SCENE, false, MINIMUM_LOADING_TIME)); }

void Shop::ResetProcessState() {
    instance = nullptr;
    shouldOpenGemShop = false;
    shouldOpenSkinShop = false;
    shouldOpenChestsShop = false;
    isBackButtonRedirectingToMap = false;
}

// The method names are what bindings refer to, so both names of the back action are registered.
void Shop::Register(engine::TypeRegistry& registry) {
    registry.Add<Shop>("Shop")
        .Field("gemsText", &Shop::gemsText, "the gem counter")
        .Field("readyButton", &Shop::readyButton, "shown only while the back action leads to the map")
        .Field("gemShop", &Shop::gemShop, "the gem panel")
        .Field("itemMenu", &Shop::itemMenu, "the item tab")
        .Field("skinMenu", &Shop::skinMenu, "the skins tab")
        .Field("chestsMenu", &Shop::chestsMenu, "the chests tab")
        .Field("openLootBoxScreen", &Shop::openLootBoxScreen, "the chest screen placed inside the shop")
        .Field("shopButton", &Shop::shopButton, "the item tab's button")
        .Field("skinButton", &Shop::skinButton, "the skins tab's button")
        .Field("chestsButton", &Shop::chestsButton, "the chests tab's button")
        .Field("gemButton", &Shop::gemButton, "the gem panel's button")
        .Field("shopButtonLocalized", &Shop::shopButtonLocalized, "the item tab's labelled button")
        .Field("skinButtonLocalized", &Shop::skinButtonLocalized, "the skins tab's labelled button")
        .Field("chestButtonLocalized", &Shop::chestButtonLocalized, "the chests tab's labelled button")
        .Field("gemButtonLocalized", &Shop::gemButtonLocalized, "the gem panel's labelled button")
        .Method("BackButton", &Shop::BackButton)
        .Method("Back", &Shop::Back)
        .Method("ReadyButton", &Shop::ReadyButton)
        .Method("OpenItems", &Shop::OpenItems)
        .Method("OpenSkins", &Shop::OpenSkins)
        .Method("OpenChests", &Shop::OpenChests)
        .Method("OpenGemShop", &Shop::OpenGemShop)
        .Method("CloseGemShop", &Shop::CloseGemShop);
}

} // namespace game
