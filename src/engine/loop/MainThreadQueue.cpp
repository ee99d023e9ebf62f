/*
 * Collects functions from other threads and runs them in Drain, outside the lock, so work may
 * itself call Post without deadlock.
 */
#include "engine/loop/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) return;
        // running is empty here, so the swap also empties pending.
        running.swap(pending);
    }
    for (auto& work : running) work();
    running.clear();
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

} // namespace engine
