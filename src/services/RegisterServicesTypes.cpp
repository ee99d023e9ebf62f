/*
 * Gathers the registration of the service components behind one function, so that start-up code
 * needs a single call to make them known to the type registry. The registry reference is handed
 * from class to class, and each adds its own entry under a text name.
 */
#include "services/RegisterServicesTypes.h"

#include "engine/object/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/GemBonusForWatchingAdMenu.h"
#include "services/GoogleAnalyticsKorrath.h"
#include "services/GooglePlayManager.h"
#include "services/RateMenu.h"
#include "services/AndroidLeaderboardButton.h"
#include "services/GooglePlayMainMenu.h"
#include "services/GooglePlayQuest.h"
#include "services/IOSMainMenu.h"
#include "services/OpenUrl.h"
#include "services/PopupAd.h"
#include "services/VelmoraAd.h"
#include "services/VersionDisplay.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteTuningVariables.h"
#include "services/ShowForcedAd.h"
#include "services/ShowTournamentAd.h"

namespace game {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
    // Added directly, with no fields or methods. The classes below go through their own static
    // Register instead, which can chain Field and Method entries onto the type, so a change to
    // such a class's exposed members belongs in its own source and not here.
    registry.Add<AnalyticsController>("AnalyticsController");
    AdsManager::Register(registry);
    GoogleAnalyticsKorrath::Register(registry);
    RemoteConfigController::Register(registry);
    RemoteTuningVariables::Register(registry);
    GooglePlayManager::Register(registry);
    RateMenu::Register(registry);
    GooglePlayMainMenu::Register(registry);
    IOSMainMenu::Register(registry);
    AndroidLeaderboardButton::Register(registry);
    GooglePlayQuest::Register(registry);
    PopupAd::Register(registry);
    VelmoraAd::Register(registry);
    OpenUrl::Register(registry);
    VersionDisplay::Register(registry);
    ShowForcedAd::Register(registry);
    ShowTournamentAd::Register(registry);
    GemBonusForWatchingAdMenu::Register(registry);
}

} // namespace game
