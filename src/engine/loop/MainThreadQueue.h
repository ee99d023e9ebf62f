#pragma once
// Work finished on another thread (an HTTP reply, a remote fetch) is posted here and
// run on the main thread at the start of the next frame. Nothing on another thread
// touches an object; it posts a function that does.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    /// Thread-safe.
    void Post(std::function<void()> work);
    /// Main thread: runs everything posted before the call, in order; work posted
    /// while draining waits for the next drain.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
};

} // namespace engine
