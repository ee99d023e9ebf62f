/*
 * Offers a rewarded video that pays the level's gem reward once more. Start shows the offer only
 * if a video is ready, and WatchAd passes DoubleGems as the reward callback. DoubleGems hides the
 * offer, updates the win screen, pays the store and then plays the icon effect.
 */
#include "services/GemBonusForWatchingAdMenu.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Game.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "interface/GemRewardEffect.h"
#include "interface/Hud.h"
#include "interface/WinMenu.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/ShowForcedAd.h"

namespace game {

namespace {

// Null when the HUD, its win screen or the component is absent; the caller then skips the text but
// still pays.
WinMenu* CurrentWinMenu() {
    if (!Hud::instance) return nullptr;
    engine::GameObject* screen = Hud::instance->winScreen.Get();
    return screen ? screen->GetComponent<WinMenu>() : nullptr;
}

} // namespace

void GemBonusForWatchingAdMenu::Start() {
    Owner().SetActive(AdsManager::adcontrol && AdsManager::adcontrol->IsLoadedVideo());
}

void GemBonusForWatchingAdMenu::WatchAd() {
    AdsManager* ads = AdsManager::adcontrol;
    // Checked again because availability may have changed since Start.
    if (!ads || !ads->IsLoadedVideo()) return;
    ads->ShowRewardedAd<GemBonusForWatchingAdMenu>(*this, [](GemBonusForWatchingAdMenu& menu) { menu.DoubleGems(); });
}

void GemBonusForWatchingAdMenu::DoubleGems() {
    engine::Log::Debug("Ad finished so double our gem reward");
    Owner().SetActive(false);
    ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd = true;
    const int32_t reward = Game::instance ? std::max(0, Game::instance->gemReward) : 0;
    // Doubled in 64 bits and capped: 1,500,000,000 would give 3,000,000,000 and becomes
    // 2,147,483,647.
    const auto doubled = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(reward) * 2, INT32_MAX));
    if (WinMenu* menu = CurrentWinMenu())
        if (engine::Text* text = menu->gemsText.Get()) text->SetText(std::to_string(doubled));
    // Gives the bonus alone: with a reward of 20 the text shows 40 and the store receives 20.
    // Paying before the effect is made means a missing template costs no gems.
    ShopData::GiveGems(reward, "", false, "Gems");
    if (reward <= 0) return;

    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(GemRewardEffect::TEMPLATE_PATH) : nullptr;
    GemRewardEffect* effect = object ? object->GetComponent<GemRewardEffect>() : nullptr;
    if (!effect) {
        // An instance without the effect component is removed so that it does not stay in the
        // scene.
        if (object) engine::GameObject::Destroy(object);
        engine::Log::Warning("Couldn't make \"", GemRewardEffect::TEMPLATE_PATH, "\": the bonus gems are given without icons");
        return;
    }
    // The store has already moved the shown balance; the icons must not move it again.
    effect->movesShownBalance = false;
    effect->Init(reward, doubled, nullptr);
}

void GemBonusForWatchingAdMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<GemBonusForWatchingAdMenu>("GemBonusForWatchingAdMenu")
        .Method("WatchAd", &GemBonusForWatchingAdMenu::WatchAd)
        .Method("DoubleGems", &GemBonusForWatchingAdMenu::DoubleGems);
}

} // namespace game
