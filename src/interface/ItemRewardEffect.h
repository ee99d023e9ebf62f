#pragma once
// One flying item icon (template "Effects/ItemRewardEffect": a screen canvas whose
// first image is the icon): it shows the item's catalogue picture, waits hidden for
// its delay, bursts out and flies into the item's card on an open shop's item tab,
// or else into the active object tagged "gemsLandingPad". A bought item flies at
// double pace. Landing plays "GemDestroy" and removes the effect; no counter moves
// (the item was counted by its giver). Runs on unscaled time.
#include "interface/RewardIcon.h"
#include "progress/ShopData.h"

namespace engine { class TypeRegistry; }

namespace game {

class ItemRewardEffect : public RewardIcon {
public:
    static constexpr const char* TEMPLATE_PATH = "Effects/ItemRewardEffect";
    static constexpr const char* LANDING_PAD_TAG = "gemsLandingPad";

    engine::Vec3 itemsLandingPad{};
    bool isForItemBuy = false;

    /// Starts a freshly made effect for `item`, hidden for `wait` seconds;
    /// `isForItemBuy` marks a purchase (double pace).
    void Init(ShopData::Item item, float wait, bool isForItemBuy);

    static void Register(engine::TypeRegistry& registry);

protected:
    engine::Vec3 LandingPad() const override { return itemsLandingPad; }
    float Pace() const override { return isForItemBuy ? 2.0f : 1.0f; }
    engine::Image* Picture() const override;

private:
    engine::Handle<engine::Image> picture;
};

} // namespace game
