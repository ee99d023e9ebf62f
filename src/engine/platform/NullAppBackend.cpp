/*
 * Nothing is contacted here: a dependency check and a fetch are answered from the next frame.
 */
#include "engine/platform/NullAppBackend.h"

namespace engine {

void NullAppBackend::CheckDependencies(DependencyCallback done) {
    later.NextFrame([done = std::move(done)] {
        if (done) done(DependencyStatus::UNAVAILABLE);
    });
}

void NullAppBackend::LogEvent(const std::string&, const std::vector<Parameter>&) {}

void NullAppBackend::Fetch(double, FetchCallback done) {
    // When QueueFetch answers true the call ends here, so no second failure is scheduled for it.
    if (QueueFetch(std::move(done))) return;
    later.NextFrame([this] {
        FetchInfo failed;
        failed.status = FetchStatus::FAILURE;
        failed.failureReason = FailureReason::ERROR;
        failed.failureText = NO_BACKEND_TEXT;
        CompleteFetch(std::move(failed), nullptr);
    });
}

} // namespace engine
