#pragma once
// The game's custom analytics events, sent to the engine's analytics service. Static
// and stateless for callers: usable from anywhere at any time. An event without a
// name sends nothing (some match code passes only a game-services identifier). The
// game-services event identifier is accepted for the call sites' sake and has no
// effect. A refused event logs "Analytics fail: <name> - <result>"; the caller is
// never told.
//
// The service is made from the current settings on first use (the null provider
// unless the settings choose another); SetService replaces it (tests, the app).
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/platform/Analytics.h"

namespace game {

class KorrathAnalytics {
public:
    using Values = engine::Analytics::Values;

    /// The event with `data` (in its order).
    static void ReportEvent(std::string_view name, const Values& data, std::string_view gameServicesId = {});
    /// The event with the data {"increment": amount}.
    static void ReportEvent(std::string_view name, std::string_view gameServicesId, int32_t amount);
    /// The event without data.
    static void ReportEvent(std::string_view name, std::string_view gameServicesId = {});

    /// The service in use, made from engine::Settings::Current() when none is set.
    static engine::Analytics& Service();
    /// Replaces the service; null makes the next report build one from the settings again.
    static void SetService(std::unique_ptr<engine::Analytics> service);
};

} // namespace game
