#pragma once
// Calls that the outside-service stand-ins make later, on the main thread: in the
// next frame, or in the first frame at least N seconds of real time from now. Real
// time (Time::UnscaledTime) keeps answers coming while the game is paused. Work is
// run from the engine's main-thread queue at the start of a frame, so an answer is
// never given inside the call that asked for it.
//
// The owner's destruction cancels everything pending, even from inside a call it
// made (a listener that destroys the service). Needs a running Engine; without one
// the work is logged once and dropped.
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class DeferredCalls {
public:
    DeferredCalls();
    ~DeferredCalls();
    DeferredCalls(const DeferredCalls&) = delete;
    DeferredCalls& operator=(const DeferredCalls&) = delete;

    /// Runs `work` at the start of the next frame.
    void NextFrame(std::function<void()> work);
    /// Runs `work` in the first frame whose real time is at least `seconds` from now
    /// (the next frame at the earliest). Calls due in the same frame run in the order
    /// of their due times, then of scheduling.
    void After(double seconds, std::function<void()> work);
    /// Drops every pending call.
    void CancelAll();
    size_t Pending() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};

} // namespace engine
