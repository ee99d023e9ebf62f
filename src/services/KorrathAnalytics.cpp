/*
 * Sends named events to one analytics service and logs those it refuses. The two shorter
 * ReportEvent overloads only build the data and pass on to the full one, which holds the
 * empty-name check and the logging.
 */
#include "services/KorrathAnalytics.h"

#include <string>

#include "engine/loop/Log.h"
#include "engine/platform/Settings.h"

namespace game {

namespace {

std::unique_ptr<engine::Analytics>& Held() {
    static std::unique_ptr<engine::Analytics> service;
    return service;
}

} // namespace

engine::Analytics& KorrathAnalytics::Service() {
    auto& service = Held();
    if (!service) service = engine::Analytics::Create(engine::Settings::Current());
    return *service;
}

void KorrathAnalytics::SetService(std::unique_ptr<engine::Analytics> service) {
    Held() = std::move(service);
}

void KorrathAnalytics::ReportEvent(std::string_view name, const Values& data, std::string_view /*gameServicesId*/) {
    // Returning before Service() means that an event without a name does not even create the
    // service.
    if (name.empty()) return;
    const engine::Analytics::Result result = Service().CustomEvent(name, data);
    if (result != engine::Analytics::Result::OK)
        engine::Log::Debug("Analytics fail: ", name, " - ", engine::Analytics::ResultName(result));
}

void KorrathAnalytics::ReportEvent(std::string_view name, std::string_view gameServicesId, int32_t amount) {
    // An amount of 5 is sent as {"increment": 5}, widened to 64 bits.
    ReportEvent(name, Values{{"increment", int64_t{amount}}}, gameServicesId);
}

void KorrathAnalytics::ReportEvent(std::string_view name, std::string_view gameServicesId) {
    ReportEvent(name, Values{}, gameServicesId);
}

} // namespace game
