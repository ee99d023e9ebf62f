/*
 * Adds gems to the stored balance, but only when the application reports itself as the editor;
 * otherwise it logs a warning naming the refused action and changes nothing.
 */
#include "menus/HackGems.h"

#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "progress/ShopData.h"

namespace game {

bool HackGems::InDevelopment(const char* what) {
    if (engine::Application::IsEditor()) return true;
    engine::Log::Warning("Debug: ", what, " is for development runs only (--dev); nothing done");
    return false;
}

void HackGems::GiveInDevelopment(int32_t amount, const char* what) {
    if (!InDevelopment(what)) return;
    // Loading first makes the amount add to the stored balance; Save then keeps the new total.
    ShopData::Load();
    ShopData::gems += amount;
    ShopData::Save();
    engine::Log::Info("Debug: ", amount, " gems given, ", ShopData::gems, " now");
}

void HackGems::Give() { GiveInDevelopment(GEMS_PER_PRESS, "HackGems"); }

void HackGems::Register(engine::TypeRegistry& registry) {
    registry.Add<HackGems>("HackGems").Method("Give", &HackGems::Give);
}

} // namespace game
