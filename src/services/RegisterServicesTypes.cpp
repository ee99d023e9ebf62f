#include "services/RegisterServicesTypes.h"

#include "engine/object/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/GoogleAnalyticsKorrath.h"
#include "services/GooglePlayManager.h"
#include "services/RateMenu.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteTuningVariables.h"

namespace game {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
    registry.Add<AnalyticsController>("AnalyticsController");
    AdsManager::Register(registry);
    GoogleAnalyticsKorrath::Register(registry);
    RemoteConfigController::Register(registry);
    RemoteTuningVariables::Register(registry);
    GooglePlayManager::Register(registry);
    RateMenu::Register(registry);
}

} // namespace game
