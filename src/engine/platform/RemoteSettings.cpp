/*
 * Chooses a provider and answers typed reads from one JSON object. The reads go through Find, and
 * what does not fit becomes the caller's fallback without a log line. Apply swaps the whole object
 * before it raises the event, so a listener that reads at once gets the new values, and keys
 * absent from the new object are gone.
 */
#include "engine/platform/RemoteSettings.h"

#include <cmath>

#include "engine/loop/Log.h"
#include "engine/platform/LocalRemoteSettings.h"
#include "engine/platform/NullRemoteSettings.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* SOURCE_KEY = "services.remoteSettings.source";
constexpr const char* CHECK_KEY = "services.remoteSettings.checkSeconds";
constexpr const char* REFRESH_KEY = "services.remoteSettings.refreshSeconds";

double PositiveSetting(const Settings& settings, const char* key, double fallback) {
    // Zero, negative numbers, NaN and infinity all end in the fallback, which Create takes from
    // the defaults in Options.
    const double value = settings.GetFloat(key, fallback);
    if (value > 0 && std::isfinite(value)) return value;
    Log::Warning("Setting ", key, " must be above 0; using ", fallback);
    return fallback;
}
} // namespace

std::unique_ptr<RemoteSettings> RemoteSettings::Create(const Settings& settings) {
    // Any kind other than LOCAL ends in the null provider.
    if (ServiceProvider::Choose(settings, "remoteSettings") != ServiceProvider::Kind::LOCAL)
        return std::make_unique<NullRemoteSettings>();
    LocalRemoteSettings::Options options;
    options.source = settings.GetString(SOURCE_KEY);
    options.checkSeconds = PositiveSetting(settings, CHECK_KEY, options.checkSeconds);
    options.refreshSeconds = PositiveSetting(settings, REFRESH_KEY, options.refreshSeconds);
    // The config folder is read at this moment, so Paths::SetCurrent has to run before Create.
    return std::make_unique<LocalRemoteSettings>(options, Paths::Current().config);
}

// The pointer leads into the current values and must not be kept across an Apply.
const Json* RemoteSettings::Find(std::string_view key) const {
    auto found = values.find(std::string(key));
    return found == values.end() ? nullptr : &*found;
}

int64_t RemoteSettings::GetInt(std::string_view key, int64_t fallback) const {
    const Json* value = Find(key);
    if (!value) return fallback;
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number_unsigned()) {
        const uint64_t n = value->get<uint64_t>();
        return n <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(n) : fallback;
    }
    if (value->is_number_float()) {
        // 3.0 answers 3 and 3.5 the fallback. NaN fails the equality and infinity the range, so
        // neither reaches the cast.
        const double d = value->get<double>();
        // Whole numbers inside the range only; 2^63 itself is out.
        if (std::trunc(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
            return static_cast<int64_t>(d);
    }
    return fallback;
}

bool RemoteSettings::GetBool(std::string_view key, bool fallback) const {
    const Json* value = Find(key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

double RemoteSettings::GetFloat(std::string_view key, double fallback) const {
    const Json* value = Find(key);
    // Whole numbers count too: a stored 5 reads as 5.0.
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view fallback) const {
    const Json* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

bool RemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::string> RemoteSettings::Keys() const {
    std::vector<std::string> keys;
    // Asking an iterator for its key works only on a JSON object, which is why Apply must be given
    // one.
    for (auto it = values.begin(); it != values.end(); ++it) keys.push_back(it.key());
    return keys;
}

void RemoteSettings::Apply(Json object) {
    values = std::move(object);
    updated.Invoke();
}

} // namespace engine
