/*
 * Polls the gem and upgrade-point totals on every physics step and copies them into the counters
 * and notices, so whatever changes a total need not tell this screen. Start loads the gem store
 * that the gem counter reads. The buttons and the back key all leave through Load, which runs the
 * loading routine on this component.
 */
#include "menus/MapMenu.h"

#include <string>

#include "core/LoadingScreen.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "menus/ArmoryMenu.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

namespace {
constexpr float MINIMUM_LOADING_TIME = 0.25f;

// Compares before writing, so a step in which the total has not moved leaves the text component
// untouched. An unset text is skipped.
void ShowCount(engine::Text* text, int32_t value) {
    if (!text) return;
    std::string shown = std::to_string(value);
    if (text->text != shown) text->SetText(std::move(shown));
}

// Acts only on a real change of state, since this runs on every physics step and would otherwise
// switch the notice again each time.
void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
} // namespace

void MapMenu::Start() {
    AnalyticsController::LogScene(StringConfig::Scene_Map);
    ShopData::Load();
}

void MapMenu::PhysicsStep() {
    ShowCount(gemsText.Get(), ShopData::gems);
    ShowCount(upgradePointsText.Get(), CampaignData::upgradePoints);
    SetActive(gemsToSpendNotification.Get(), ShopData::gems >= GEMS_TO_SPEND);
    SetActive(upgradePointsToSpendNotification.Get(), CampaignData::upgradePoints > 0);
}

void MapMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) Back();
}

void MapMenu::Load(const std::string& scene) { StartRoutine(LoadingScreen::LoadLevel(scene, false, MINIMUM_LOADING_TIME)); }

void MapMenu::LoadArmory() {
    // A static flag, so it outlives this scene; it is set before the load starts.
    ArmoryMenu::justCameFromMap = true;
    Load(StringConfig::Scene_Armory);
}

void MapMenu::LoadShop() { Load(StringConfig::Scene_Shop); }

void MapMenu::Back() { Load(StringConfig::Scene_MainMenu); }

void MapMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<MapMenu>("MapMenu")
        .Field("gemsText", &MapMenu::gemsText, "the gem counter")
        .Field("upgradePointsText", &MapMenu::upgradePointsText, "the upgrade-point counter")
        .Field("gemsToSpendNotification", &MapMenu::gemsToSpendNotification, "shown from 20 gems")
        .Field("upgradePointsToSpendNotification", &MapMenu::upgradePointsToSpendNotification,
               "shown while points remain")
        .Method("LoadArmory", &MapMenu::LoadArmory)
        .Method("LoadShop", &MapMenu::LoadShop)
        .Method("Back", &MapMenu::Back);
}

} // namespace game
