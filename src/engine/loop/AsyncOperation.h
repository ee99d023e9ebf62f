#pragma once
// Work that finishes on a later frame (a scene load, a web request). Routines wait
// for one with `co_await WaitFor(operation)`; callers may also poll IsDone.
#include <functional>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    /// 0..1; what "done" means for progress is the operation's own.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

/// An operation finished by whoever holds it (tests, thread hand-offs).
class ManualOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    void Finish() { done = true; }

private:
    bool done = false;
};

} // namespace engine
