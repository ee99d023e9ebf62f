#include "interface/InstantRewardEffects.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void InstantRewardEffects::GemReward(int32_t before, int32_t after, engine::GameObject* /*origin*/) {
    ShopData::gemsToDisplay += static_cast<float>(after - before);
}

void InstantRewardEffects::MatchGemReward(int32_t reward) {
    // Looked up now: the win screen is shown only while the reward is granted.
    engine::GameObject* counter = engine::GameObject::FindWithTag(GEMS_TEXT_TAG);
    gemsText.Reset(counter ? counter->GetComponent<engine::Text>() : nullptr);
    amount = reward;
    landing = true;
}

void InstantRewardEffects::ItemReward(ShopData::Item /*item*/, float /*delay*/, bool /*isPurchase*/) {}

void InstantRewardEffects::Land() {
    if (!landing) return;
    landing = false;
    if (engine::Text* text = gemsText.Get()) text->SetText(std::to_string(amount));
}

} // namespace game
