/*
 * Raises the shop's static flag before starting the load routine, so the request is already in
 * place when the shop scene opens.
 */
#include "menus/GemShopButton.h"

#include "core/LoadingScreen.h"
#include "engine/object/TypeRegistry.h"
#include "menus/Shop.h"

namespace game {

void GemShopButton::GoToGemShop() {
    Shop::shouldOpenGemShop = true;
    StartRoutine(LoadingScreen::LoadLevel("Shop", true, 0.25f));
}

void GemShopButton::Register(engine::TypeRegistry& registry) {
    registry.Add<GemShopButton>("GemShopButton").Method("GoToGemShop", &GemShopButton::GoToGemShop);
}

} // namespace game
