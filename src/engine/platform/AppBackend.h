#pragma once
// The mobile app backend: a dependency check before first use, analytics events
// with typed parameters, and the remote configuration (defaults, fetch with a cache
// age, activate, keys, typed reads, the last fetch's status). Every answer arrives
// later on the main thread (at the start of a frame), never inside the call.
//
// Providers, chosen by Create from the settings ("services.backend.provider", or
// "services.provider" when that is empty):
//   null   the default and CI's: the dependency check answers UNAVAILABLE (so the
//          game never uses the backend); events are dropped; a fetch, if made all the
//          same, fails honestly (FAILURE, ERROR); defaults stay readable;
//   local  desktop stand-in (LocalAppBackend.h): configuration from a file or an
//          https address, a journal of every call.
//
// Remote configuration: values are kept as texts, as a backend sends them. Fetching
// stores values without changing what GetValue reads; Activate makes the last
// fetched values the active ones. GetValue answers an active value, else a default.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/content/Json.h"
#include "engine/platform/DeferredCalls.h"

namespace engine {

class Settings;

class AppBackend {
public:
    using Clock = std::chrono::system_clock; ///< UTC
    using TimePoint = Clock::time_point;

    enum class DependencyStatus {
        AVAILABLE,   ///< the backend may be used
        UNAVAILABLE, ///< it may not (absent, or its dependencies cannot be repaired)
    };

    /// An analytics parameter: a name and a text, 64-bit integer or double.
    struct Parameter {
        std::string name;
        std::variant<std::string, int64_t, double> value;

        Parameter(std::string name, std::string text) : name(std::move(name)), value(std::move(text)) {}
        Parameter(std::string name, const char* text) : name(std::move(name)), value(std::string(text)) {}
        Parameter(std::string name, int64_t number) : name(std::move(name)), value(number) {}
        Parameter(std::string name, int number) : name(std::move(name)), value(int64_t{number}) {}
        Parameter(std::string name, double number) : name(std::move(name)), value(number) {}
    };

    enum class FetchStatus {
        NONE,    ///< no fetch yet
        SUCCESS, ///< the last fetch brought values (from the source or the cache)
        FAILURE, ///< the last fetch failed; see the reason
        PENDING, ///< a fetch is in flight
    };
    enum class FailureReason {
        NONE,      ///< not failed
        ERROR,     ///< the source could not be read or held no valid configuration
        THROTTLED, ///< too soon after the last fetch that reached the source
    };

    struct FetchInfo {
        FetchStatus status = FetchStatus::NONE;
        FailureReason failureReason = FailureReason::NONE;
        std::string failureText;  ///< why, for the log; empty unless failed
        TimePoint throttledEnd{}; ///< when THROTTLED: the first moment the source may be asked again
        TimePoint fetchTime{};    ///< the last successful fetch from the source (the epoch when none)
        bool fromCache = false;   ///< the last answer came from the cache, not the source
    };

    /// A configuration value. Each read says whether it succeeded and, when it did
    /// not and `error` is given, why. Text always reads for a known key; a number
    /// reads only when the whole text is one ("12" is a 64-bit integer and a double,
    /// "0.5" only a double, "true" neither).
    struct Value {
        enum class Source { NONE, DEFAULT, REMOTE };
        Source source = Source::NONE; ///< NONE: the key is unknown
        std::string text;

        bool ReadText(std::string& out, std::string* error = nullptr) const;
        bool ReadDouble(double& out, std::string* error = nullptr) const;
        bool ReadInt64(int64_t& out, std::string* error = nullptr) const;
    };

    using DependencyCallback = std::function<void(DependencyStatus)>;
    using FetchCallback = std::function<void(const FetchInfo&)>;
    /// True when fetched values became active; false when nothing new was fetched.
    using ActivateCallback = std::function<void(bool activated)>;

    virtual ~AppBackend() = default;

    /// The provider the settings ask for; an unknown name is logged and gives null.
    static std::unique_ptr<AppBackend> Create(const Settings& settings);

    /// Checks (and where it can repairs) what the backend needs; answered later.
    virtual void CheckDependencies(DependencyCallback done) = 0;
    /// An analytics event; one without a name is logged and dropped.
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) = 0;

    /// Replaces the defaults with a JSON object of keys to values (scalars become
    /// their text, objects and arrays their JSON text); anything else is logged and ignored.
    void SetDefaults(const Json& defaults);
    /// Fetches the configuration; a success within `cacheAgeSeconds` of the last one
    /// is answered from the cache. A fetch asked for while one is in flight is
    /// answered with it. Status is PENDING until the answer.
    virtual void Fetch(double cacheAgeSeconds, FetchCallback done) = 0;
    /// Makes the last fetched values active; answered later.
    void Activate(ActivateCallback done);
    /// The active keys in the fetched order, then the other defaults in theirs.
    std::vector<std::string> Keys() const;
    Value GetValue(std::string_view key) const;
    const FetchInfo& LastFetch() const { return info; }

    static const char* DependencyStatusName(DependencyStatus status);
    static const char* FetchStatusName(FetchStatus status);
    static const char* FailureReasonName(FailureReason reason);
    /// "2024-05-01 12:30:00 UTC".
    static std::string FormatUtc(TimePoint time);

protected:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    /// A JSON object's members as texts, in order; false (with `error`) for anything else.
    static bool EntriesFrom(const Json& object, Entries& out, std::string* error = nullptr);

    /// Queues `done` for the fetch in flight, starting one (PENDING) when there is
    /// none; true when one was already in flight (it answers this call too).
    bool QueueFetch(FetchCallback done);
    /// Ends the fetch in flight: `values` (null on failure or a cache answer) become
    /// the fetched set; the outcome is recorded and every queued callback answered.
    void CompleteFetch(FetchInfo outcome, Entries* values);
    bool HasFetched() const { return hasFetched; }

    /// One journal line per call or event (local providers).
    virtual void Note(const Json& /*line*/) {}

    DeferredCalls later;

private:
    Entries defaults;
    Entries fetched;
    Entries active;
    bool hasFetched = false;
    bool fetchedPending = false; ///< fetched values not yet activated
    FetchInfo info;
    std::vector<FetchCallback> waiting;
};

} // namespace engine
