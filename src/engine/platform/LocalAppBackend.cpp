/*
 * Answers dependency checks and journals analytics events, and fetches the remote configuration
 * from a file or an address. Fetch first tries the cache, then the throttle, and only then reads
 * the source; a text that was read goes to Succeed, failures go to Fail, and both end in
 * CompleteFetch. Answers that need no HTTP are put off to the next frame, so their callbacks do
 * not run inside the caller's own call.
 */
#include "engine/platform/LocalAppBackend.h"

#include <fstream>
#include <sstream>

#include "engine/loop/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {
constexpr const char* SOURCE_KEY = "services.remoteConfig.source";
constexpr double DEFAULT_RETRY_SECONDS = 60;

// Takes the wait from the header when it starts with a number: "120" gives 120 seconds. A negative
// number, a date, junk or a missing header gives the default of 60.
std::chrono::seconds RetryAfter(const HttpReply& reply) {
    auto header = reply.headers.find("retry-after");
    if (header != reply.headers.end()) {
        try {
            const long seconds = std::stol(header->second);
            if (seconds >= 0) return std::chrono::seconds(seconds);
        } catch (const std::exception&) {
            // A date or junk: fall back to the default wait.
        }
    }
    return std::chrono::seconds(static_cast<long>(DEFAULT_RETRY_SECONDS));
}
} // namespace

LocalAppBackend::LocalAppBackend() : LocalAppBackend(Options{}) {}

LocalAppBackend::LocalAppBackend(Options options) : options(std::move(options)) {}

// The deferred calls capture this object and use its journal and options. The queue belongs to the
// base class and outlives those members, so it is emptied here while they still exist.
LocalAppBackend::~LocalAppBackend() { later.CancelAll(); }

AppBackend::TimePoint LocalAppBackend::Now() const { return options.clock ? options.clock() : Clock::now(); }

std::string LocalAppBackend::SourceName() const { return options.sourceIsSecret ? "(secret)" : options.source; }

void LocalAppBackend::Note(const Json& line) { journal.Append(line); }

void LocalAppBackend::CheckDependencies(DependencyCallback done) {
    Note({{"call", "CheckDependencies"}});
    later.NextFrame([this, done = std::move(done)] {
        Note({{"event", "DependenciesChecked"}, {"status", DependencyStatusName(DependencyStatus::AVAILABLE)}});
        if (done) done(DependencyStatus::AVAILABLE);
    });
}

void LocalAppBackend::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Built before the name is checked, so that a dropped event is journalled with its parameters
    // too. Of two parameters with the same name, the later one wins.
    Json values = Json::object();
    for (const Parameter& parameter : parameters)
        std::visit([&](const auto& value) { values[parameter.name] = value; }, parameter.value);
    if (name.empty()) {
        Log::Warning("Backend analytics: an event without a name is dropped");
        Note({{"call", "LogEvent"}, {"dropped", "no name"}, {"parameters", values}});
        return;
    }
    Log::Debug("Backend analytics event ", name);
    Note({{"call", "LogEvent"}, {"name", name}, {"parameters", values}});
}

void LocalAppBackend::Fetch(double cacheAgeSeconds, FetchCallback done) {
    Note({{"call", "Fetch"}, {"cacheAgeSeconds", cacheAgeSeconds}});
    // When QueueFetch answers true, this call reads nothing and gives no answer of its own; the
    // request is already in the journal.
    if (QueueFetch(std::move(done))) return;
    const TimePoint now = Now();

    const auto age = std::chrono::duration<double>(now - LastFetch().fetchTime).count();
    // A cache age of 0 or less skips the cache. With a success 30 seconds ago, an age of 60 is
    // answered from the cache, while an age of 20 goes on to the throttle and the source.
    if (HasFetched() && cacheAgeSeconds > 0 && age < cacheAgeSeconds) {
        later.NextFrame([this] {
            FetchInfo cached;
            cached.status = FetchStatus::SUCCESS;
            cached.fromCache = true;
            CompleteFetch(std::move(cached), nullptr);
        });
        return;
    }
    // With a throttle of 300 and the last read at 12:00:00, a fetch at 12:03:00 is refused with
    // 12:05:00 as its end. A refused fetch does not move lastSourceRead, so asking again does not
    // lengthen the wait.
    if (options.throttleSeconds > 0 && lastSourceRead) {
        const TimePoint end =
            *lastSourceRead + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.throttleSeconds));
        if (now < end) {
            later.NextFrame([this, end] { Fail(FailureReason::THROTTLED, "throttled until " + FormatUtc(end), end); });
            return;
        }
    }

    // Stamped when the read starts, so a read that fails, or an empty source, counts for the
    // throttle as much as a success.
    lastSourceRead = now;
    if (options.source.empty()) {
        later.NextFrame([this] {
            Fail(FailureReason::ERROR, std::string("no remote configuration source is set (") + SOURCE_KEY + ")");
        });
    } else if (ServiceProvider::IsAddress(options.source)) {
        FetchOver(options.source);
    } else {
        later.NextFrame([this] { ReadFile(); });
    }
}

void LocalAppBackend::ReadFile() {
    std::filesystem::path file = options.source;
    // With no config folder known, a relative path is left to the working directory.
    if (file.is_relative() && !Paths::Current().config.empty()) file = Paths::Current().config / file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(FailureReason::ERROR, "cannot read the remote configuration file " +
                                       (options.sourceIsSecret ? SourceName() : file.string()));
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Succeed(text.str());
}

void LocalAppBackend::FetchOver(const std::string& url) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.headers.emplace_back("Accept", "application/json");
    // The CancelAll in the destructor does not reach HttpClient, so a reply may come after this
    // object is gone. The weak pointer expires with `alive`, and the reply is then dropped before
    // any member is touched.
    std::weak_ptr<bool> guard = alive;
    HttpClient::Send(std::move(request), [this, guard](const HttpReply& reply) {
        if (guard.expired()) return;
        if (reply.ok) {
            Succeed(reply.body);
        } else if (reply.status == 429) {
            Fail(FailureReason::THROTTLED, "the remote configuration server asks to wait (HTTP 429)",
                 Now() + RetryAfter(reply));
        } else if (reply.status != 0) {
            Fail(FailureReason::ERROR, "HTTP " + std::to_string(reply.status) + " from " + SourceName());
        } else {
            // Status 0 means there was no HTTP answer at all, so the client's own error text is
            // the reason, if it gave one.
            Fail(FailureReason::ERROR, (reply.error.empty() ? std::string("no reply") : reply.error) + " (" +
                                           SourceName() + ")");
        }
    });
}

// The text must parse and then convert to entries; either step can still turn a completed read
// into a failure. The fetch time is taken here, when the answer has arrived, whereas the throttle
// counts from the start of the read.
void LocalAppBackend::Succeed(const std::string& text) {
    std::string error;
    std::optional<Json> document = ParseJson(text, JSON_MAX_DEPTH, &error);
    if (!document) {
        Fail(FailureReason::ERROR, "malformed JSON in the remote configuration " + SourceName() + ": " + error);
        return;
    }
    Entries values;
    if (!EntriesFrom(*document, values, &error)) {
        Fail(FailureReason::ERROR, "the remote configuration " + SourceName() + " is " + error);
        return;
    }
    FetchInfo outcome;
    outcome.status = FetchStatus::SUCCESS;
    outcome.fetchTime = Now();
    Log::Info("Remote configuration fetched: ", values.size(), " keys");
    CompleteFetch(std::move(outcome), &values);
}

// The text goes into the log and the outcome unchanged, so callers name the source through
// SourceName. Without a given end, throttledEnd stays at its default value.
void LocalAppBackend::Fail(FailureReason reason, std::string text, TimePoint throttledEnd) {
    Log::Warning("Remote configuration fetch failed: ", text);
    FetchInfo outcome;
    outcome.status = FetchStatus::FAILURE;
    outcome.failureReason = reason;
    outcome.failureText = std::move(text);
    outcome.throttledEnd = throttledEnd;
    CompleteFetch(std::move(outcome), nullptr);
}

} // namespace engine
