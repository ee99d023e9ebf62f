#pragma once
// The reward animations of the shop's store: each gem rise or item gift starts its
// own effect from the templates "Effects/GemRewardEffect" and "Effects/ItemRewardEffect"
// as a root of the active scene (GemRewardEffect, ItemRewardEffect). The display
// installs one for the life of its match.
//
// A missing or broken gem template is logged once and replaced by a bare effect
// without icons, so the shown counters and the win screen's text still get there;
// a missing item template is logged once and shows nothing.
#include <cstdint>

#include "progress/ShopData.h"

namespace game {

class GemRewardEffect;

class FlyingRewardEffects : public ShopData::RewardEffects {
public:
    void GemReward(int32_t before, int32_t after, engine::GameObject* origin) override;
    /// Flies from 0 to `amount` into the win screen's pad; the screen must be active now.
    void MatchGemReward(int32_t amount) override;
    void ItemReward(ShopData::Item item, float delay, bool isPurchase) override;

private:
    GemRewardEffect* CreateGemEffect();
    bool reportedGemTemplate = false;
    bool reportedItemTemplate = false;
};

} // namespace game
