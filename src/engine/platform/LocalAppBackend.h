#pragma once
// The desktop stand-in for the app backend. The dependency check answers AVAILABLE;
// analytics events and every other call and answer are journaled, one JSON line
// each, to "backend.jsonl" in the state folder. The remote configuration comes from
// the source setting ("services.remoteConfig.source"):
//   an https address (plain http only to 127.0.0.1 or localhost, for tests): fetched
//     with GET through HttpClient;
//   anything else: a file path, relative paths from the config folder.
// It must hold a JSON object of keys to values; member order is kept. An empty
// source, a missing file, an HTTP error or bad JSON fails honestly (FAILURE, ERROR,
// with the reason). HTTP 429 counts as THROTTLED (until its Retry-After).
//
// Cache and throttle: a fetch within its cache age of the last success is answered
// from the cache without reading the source; with throttleSeconds above 0, a fetch
// that would read the source within that time of the last read is THROTTLED, with
// the throttle's end. A secret source setting never appears in a log or journal.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AppBackend.h"
#include "engine/platform/ServiceJournal.h"

namespace engine {

class LocalAppBackend : public AppBackend {
public:
    struct Options {
        std::string source;
        bool sourceIsSecret = false;
        double throttleSeconds = 0;
        /// The UTC wall clock (tests inject one); null: the system clock.
        std::function<TimePoint()> clock;
    };

    static constexpr const char* JOURNAL = "backend.jsonl";

    LocalAppBackend();
    explicit LocalAppBackend(Options options);
    ~LocalAppBackend() override;

    void CheckDependencies(DependencyCallback done) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) override;
    void Fetch(double cacheAgeSeconds, FetchCallback done) override;

protected:
    void Note(const Json& line) override;

private:
    TimePoint Now() const;
    std::string SourceName() const;
    void ReadFile();
    void FetchOver(const std::string& url);
    void Succeed(const std::string& text);
    void Fail(FailureReason reason, std::string text, TimePoint throttledEnd = {});

    Options options;
    ServiceJournal journal{JOURNAL};
    std::optional<TimePoint> lastSourceRead;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // guards HTTP answers
};

} // namespace engine
