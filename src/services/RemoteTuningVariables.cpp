#include "services/RemoteTuningVariables.h"

#include "engine/object/TypeRegistry.h"

namespace game {

bool RemoteTuningVariables::IsForcingUsersThroughShopInCampaign() {
    return instance ? instance->isForcingsUsersThroughShopInCampaign : RemoteTuningVariables().isForcingsUsersThroughShopInCampaign;
}

void RemoteTuningVariables::Register(engine::TypeRegistry& registry) {
    using R = RemoteTuningVariables;
    registry.Add<R>("RemoteTuningVariables")
        .Field("endessDeadsAdFrequency", &R::endessDeadsAdFrequency)
        .Field("isChristmas", &R::isChristmas)
        .Field("deadsThemeOnMainMenu", &R::deadsThemeOnMainMenu)
        .Field("isShowingPindrelFullScreenAd", &R::isShowingPindrelFullScreenAd)
        .Field("isShowingPindrelPopupAd", &R::isShowingPindrelPopupAd)
        .Field("isForcingsUsersThroughShopInCampaign", &R::isForcingsUsersThroughShopInCampaign,
               "the campaign's way from the armory to the map leads through the shop")
        .Field("amazonLink", &R::amazonLink);
}

} // namespace game
