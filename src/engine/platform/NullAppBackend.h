#pragma once
// The app backend of CI and of builds without one: the dependency check answers
// UNAVAILABLE, analytics events are dropped, and a fetch made all the same fails
// honestly (FAILURE, ERROR, NO_BACKEND_TEXT). Defaults stay readable. No journal.
#include "engine/platform/AppBackend.h"

namespace engine {

class NullAppBackend : public AppBackend {
public:
    static constexpr const char* NO_BACKEND_TEXT = "no app backend in this build (null provider)";

    void CheckDependencies(DependencyCallback done) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) override;
    void Fetch(double cacheAgeSeconds, FetchCallback done) override;
};

} // namespace engine
