#include "services/RegisterServicesTypes.h"

#include "engine/object/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/GoogleAnalyticsKorrath.h"

namespace game {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
    registry.Add<AnalyticsController>("AnalyticsController");
    AdsManager::Register(registry);
    GoogleAnalyticsKorrath::Register(registry);
}

} // namespace game
