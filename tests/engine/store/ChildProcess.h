#pragma once
// For tests that kill a process in the middle of its writes: a forked child that is
// killed and reaped on every way out of the test, and a bounded read of what the
// child reports over a pipe.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

namespace storetest {

/// How long a test waits for one report of its child.
inline constexpr int CHILD_TIMEOUT_MS = 10000;

class Child {
public:
    explicit Child(pid_t pid) : pid(pid) {}
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Kills with SIGKILL and reaps; true when the signal is what ended it.
    bool Kill() {
        if (pid <= 0) return false;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid;
};

/// Reads exactly `size` bytes, waiting at most `timeoutMs` for each part; false on
/// timeout or end of file.
inline bool ReadFully(int fd, void* buffer, size_t size, int timeoutMs) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1) return false;
        ssize_t got = read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace storetest
