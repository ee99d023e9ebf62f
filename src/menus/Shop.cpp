#include "menus/Shop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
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

/// A critically damped spring toward `target` (the counter's easing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = limitedTarget + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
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
    ShopData::Load();
    gems = ShopData::gemsToDisplay;
    gemVelocity = 0;
    ShowGems();
}

void Shop::OnEnable() {
    if (engine::GameObject* ready = readyButton.Get()) ready->SetActive(isBackButtonRedirectingToMap);
}

void Shop::Start() {
    instance = this;
    shouldOpenGemShop = false;
    shouldOpenSkinShop = false;
    shouldOpenChestsShop = false;
    if (engine::Camera* camera = engine::Camera::Main())
        for (engine::Canvas* canvas : Owner().GetComponentsInChildren<engine::Canvas>(true)) canvas->camera.target.Reset(camera);
    LoadingScreen::HideLoadingScreen();
    AnalyticsController::LogScene(StringConfig::Scene_Shop);
}

void Shop::FrameStep() {
    if (engine::Input::BackKeyDown()) {
        // Over a match the overlay goes with its back action.
        BackButton();
        return;
    }
    gems = SmoothDamp(gems, ShopData::gemsToDisplay, gemVelocity, COUNTER_SMOOTH_TIME, COUNTER_MAX_SPEED,
                      engine::Time::DeltaTime());
    ShowGems();
}

void Shop::ShowGems() {
    if (engine::Text* text = gemsText.Get()) text->SetText(std::to_string(static_cast<long long>(std::lround(gems))));
}

void Shop::OnDestroy() {
    isBackButtonRedirectingToMap = false;
    if (instance == this) instance = nullptr;
}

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
        engine::GameObject::Destroy(&Owner());
        return;
    }
    const std::string scene = LoadingScreen::previousLevel.empty() ? FALLBACK_SCENE : LoadingScreen::previousLevel;
    StartRoutine(LoadingScreen::LoadLevel(scene, false, MINIMUM_LOADING_TIME));
}

void Shop::ReadyButton() { StartRoutine(LoadingScreen::LoadLevel(MAP_SCENE, false, MINIMUM_LOADING_TIME)); }

void Shop::ResetProcessState() {
    instance = nullptr;
    shouldOpenGemShop = false;
    shouldOpenSkinShop = false;
    shouldOpenChestsShop = false;
    isBackButtonRedirectingToMap = false;
}

void Shop::Register(engine::TypeRegistry& registry) {
    registry.Add<Shop>("Shop")
        .Field("gemsText", &Shop::gemsText, "the gem counter")
        .Field("readyButton", &Shop::readyButton, "shown only while the back action leads to the map")
        .Field("gemShop", &Shop::gemShop, "the gem panel")
        .Field("itemMenu", &Shop::itemMenu, "the item tab")
        .Field("skinMenu", &Shop::skinMenu, "the skins tab")
        .Field("chestsMenu", &Shop::chestsMenu, "the chests tab")
        .Field("openLootBoxScreen", &Shop::openLootBoxScreen, "the chest screen placed inside the shop")
        .Method("BackButton", &Shop::BackButton)
        .Method("Back", &Shop::Back)
        .Method("ReadyButton", &Shop::ReadyButton);
}

} // namespace game
