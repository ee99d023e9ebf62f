#pragma once
// The tuning values of the engine's remote-settings service, with their defaults.
// The first copy becomes `instance` and lives for the whole process;
// callers test `instance` before use and take the default without it.
//
// Known limit: reading the remote-settings keys and telling listeners of an update
// are not built yet; until then the fields keep their template values.
#include <cstdint>
#include <string>

#include "engine/object/PersistentSingleton.h"

namespace engine { class TypeRegistry; }

namespace game {

class RemoteTuningVariables : public engine::PersistentSingleton<RemoteTuningVariables> {
public:

    int32_t endessDeadsAdFrequency = 2;
    bool isChristmas = false;
    bool deadsThemeOnMainMenu = false;
    bool isShowingPindrelFullScreenAd = false;
    bool isShowingPindrelPopupAd = false;
    /// The campaign's way from the armory to the map leads through the shop.
    bool isForcingsUsersThroughShopInCampaign = true;
    std::string amazonLink = "None";

    /// The value of isForcingsUsersThroughShopInCampaign, its default without an instance.
    static bool IsForcingUsersThroughShopInCampaign();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
