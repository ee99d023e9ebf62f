/*
 * Holds the provider-independent half of the app backend: choosing the provider, and the
 * bookkeeping of remote configuration. Values pass through three lists of key and text: a
 * provider's fetch ends in CompleteFetch, which fills the fetched list, Activate copies that to
 * the active list, and GetValue looks there before it falls back to the defaults. A provider is
 * expected to call QueueFetch first and CompleteFetch once per fetch in flight, since the PENDING
 * status between them is what lets later requests share one answer.
 */
#include "engine/platform/AppBackend.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/loop/Log.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/NullAppBackend.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* SOURCE_KEY = "services.remoteConfig.source";
constexpr const char* THROTTLE_KEY = "services.remoteConfig.throttleSeconds";

std::string TextOf(const Json& value) {
    switch (value.type()) {
    // Taken as it is, because dump would wrap a string in quotes and a text "12" could then not be
    // read as a number.
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::null: return "";
    // Gives true as "true" and a list as compact JSON; the replace handler substitutes invalid
    // UTF-8 where dump would otherwise throw.
    default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}
} // namespace

std::unique_ptr<AppBackend> AppBackend::Create(const Settings& settings) {
    if (ServiceProvider::Choose(settings, "backend") != ServiceProvider::Kind::LOCAL)
        return std::make_unique<NullAppBackend>();
    LocalAppBackend::Options options;
    options.source = settings.GetString(SOURCE_KEY);
    options.sourceIsSecret = settings.IsSecret(SOURCE_KEY);
    const double throttle = settings.GetFloat(THROTTLE_KEY, 0);
    if (throttle >= 0) options.throttleSeconds = throttle;
    else Log::Warning("Setting ", THROTTLE_KEY, " must be 0 or more; using 0");
    return std::make_unique<LocalAppBackend>(std::move(options));
}

bool AppBackend::Value::ReadText(std::string& out, std::string* error) const {
    if (source == Source::NONE) {
        if (error) *error = "no such key";
        return false;
    }
    out = text;
    return true;
}

// Leaves `out` untouched on failure, so a caller can preset its fallback value.
bool AppBackend::Value::ReadDouble(double& out, std::string* error) const {
    if (source == Source::NONE) {
        if (error) *error = "no such key";
        return false;
    }
    double number = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character it cannot use, so "12px" is caught by stop != end.
    // It also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || failure != std::errc() || stop != end || !std::isfinite(number)) {
        if (error) *error = "'" + text + "' is not a number";
        return false;
    }
    out = number;
    return true;
}

bool AppBackend::Value::ReadInt64(int64_t& out, std::string* error) const {
    if (source == Source::NONE) {
        if (error) *error = "no such key";
        return false;
    }
    int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, number);
    // Tested first so that a well-formed but too large number, such as 9223372036854775808, gets
    // its own message.
    if (failure == std::errc::result_out_of_range) {
        if (error) *error = "'" + text + "' is out of the 64-bit integer range";
        return false;
    }
    // "0.5" parses as 0 and stops at the point, so it is refused here rather than cut to 0.
    if (text.empty() || failure != std::errc() || stop != end) {
        if (error) *error = "'" + text + "' is not a 64-bit integer";
        return false;
    }
    out = number;
    return true;
}

bool AppBackend::EntriesFrom(const Json& object, Entries& out, std::string* error) {
    if (!object.is_object()) {
        if (error) *error = "not a JSON object of keys to values";
        return false;
    }
    out.clear();
    for (auto it = object.begin(); it != object.end(); ++it) out.emplace_back(it.key(), TextOf(it.value()));
    return true;
}

void AppBackend::SetDefaults(const Json& values) {
    Entries entries;
    std::string error;
    if (!EntriesFrom(values, entries, &error)) {
        Log::Warning("Remote configuration defaults ignored: ", error);
        return;
    }
    // Replaces the whole list, without merging, and at once: defaults need no Activate. Rejected
    // input has returned above, leaving the old ones.
    defaults = std::move(entries);
    Note({{"call", "SetDefaults"}, {"keys", defaults.size()}});
}

void AppBackend::Activate(ActivateCallback done) {
    Note({{"call", "Activate"}});
    later.NextFrame([this, done = std::move(done)] {
        // Read when the deferred call runs, so a fetch that completes between the call and that
        // moment is activated too.
        const bool activated = fetchedPending;
        // Copied, not moved: CompleteFetch still reports the size of the fetched list when an
        // answer comes from the cache.
        if (activated) active = fetched;
        fetchedPending = false;
        Note({{"event", "Activated"}, {"activated", activated}, {"keys", active.size()}});
        if (done) done(activated);
    });
}

// Active [a, b] with defaults [b, c] gives a, b, c: a default is listed only when no active key
// has its name.
std::vector<std::string> AppBackend::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(active.size() + defaults.size());
    for (const auto& entry : active) keys.push_back(entry.first);
    for (const auto& entry : defaults) {
        bool seen = false;
        for (const auto& activeEntry : active) seen = seen || activeEntry.first == entry.first;
        if (!seen) keys.push_back(entry.first);
    }
    return keys;
}

AppBackend::Value AppBackend::GetValue(std::string_view key) const {
    // An active entry wins even when its text is empty; only a missing key reaches the defaults.
    for (const auto& entry : active)
        if (entry.first == key) return Value{Value::Source::REMOTE, entry.second};
    for (const auto& entry : defaults)
        if (entry.first == key) return Value{Value::Source::DEFAULT, entry.second};
    return Value{};
}

bool AppBackend::QueueFetch(FetchCallback done) {
    // Must be read before the status changes below, or each call would look like a joined one and
    // no provider would start a fetch.
    const bool inFlight = info.status == FetchStatus::PENDING;
    waiting.push_back(std::move(done));
    if (!inFlight) info.status = FetchStatus::PENDING;
    return inFlight;
}

void AppBackend::CompleteFetch(FetchInfo outcome, Entries* values) {
    // Failures and cache answers leave the time of the last fetch from the source.
    if (!values) outcome.fetchTime = info.fetchTime;
    if (values) {
        // Only stored here; GetValue keeps answering the old values until Activate runs.
        fetched = std::move(*values);
        hasFetched = true;
        fetchedPending = true;
    }
    info = std::move(outcome);
    Json line = {{"event", "FetchAnswered"}, {"status", FetchStatusName(info.status)},
                 {"fromCache", info.fromCache}};
    if (info.status == FetchStatus::FAILURE) {
        line["reason"] = FailureReasonName(info.failureReason);
        line["failure"] = info.failureText;
        if (info.failureReason == FailureReason::THROTTLED) line["throttledEnd"] = FormatUtc(info.throttledEnd);
    } else {
        line["fetchTime"] = FormatUtc(info.fetchTime);
        line["keys"] = fetched.size();
    }
    // Written before the callbacks run, so the journal shows the answer ahead of whatever they
    // trigger.
    Note(line);
    // Callbacks may fetch again: that starts a new fetch with its own queue.
    std::vector<FetchCallback> answering = std::move(waiting);
    waiting.clear();
    // A copy, because a callback that fetches again sets info to PENDING while the remaining
    // callbacks still have to see this outcome.
    const FetchInfo answer = info;
    for (FetchCallback& callback : answering)
        if (callback) callback(answer);
}

const char* AppBackend::DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::AVAILABLE: return "AVAILABLE";
    case DependencyStatus::UNAVAILABLE: return "UNAVAILABLE";
    }
    return "UNKNOWN";
}

const char* AppBackend::FetchStatusName(FetchStatus status) {
    switch (status) {
    case FetchStatus::NONE: return "NONE";
    case FetchStatus::SUCCESS: return "SUCCESS";
    case FetchStatus::FAILURE: return "FAILURE";
    case FetchStatus::PENDING: return "PENDING";
    }
    return "UNKNOWN";
}

const char* AppBackend::FailureReasonName(FailureReason reason) {
    switch (reason) {
    case FailureReason::NONE: return "NONE";
    case FailureReason::ERROR: return "ERROR";
    case FailureReason::THROTTLED: return "THROTTLED";
    }
    return "UNKNOWN";
}

std::string AppBackend::FormatUtc(TimePoint time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm utc{};
    // Fills the caller's own struct, unlike gmtime, which shares a static one. A default TimePoint
    // prints as 1970-01-01 00:00:00 UTC.
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

} // namespace engine
