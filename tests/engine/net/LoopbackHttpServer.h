/*
 * Runs a scripted HTTP peer on a background thread, so a test can send real requests and then
 * inspect what arrived. The constructor opens the socket and starts the thread, which accepts a
 * connection, reads a request, records it, answers and closes before taking the next. The lists
 * read by the test thread and filled by the server thread share one mutex. A pipe carries the stop
 * signal: each wait for input also watches it, so the destructor can end a wait that has no
 * timeout.
 */
#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1 (a free port): it accepts
// connections one at a time on its own thread, records each request and answers it
// with the next scripted reply (the last one repeats). Never reachable from outside
// the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// Tests fill this by position, as in {200, "OK", {}, "body", false}, so the order of the members
// is part of its use.
struct ScriptedReply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool declareLength = true; ///< false: no Content-Length, the body ends when the connection closes
    bool hang = false;         ///< read the request and never answer (until the client hangs up)
};

// The map keeps one value per name, so when a header is repeated the last one wins.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; ///< names in lower case
    std::string body;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<ScriptedReply> replies) : script(std::move(replies)) {
        // With at least one reply in the script, the index script.size() - 1 used when answering
        // cannot wrap below zero.
        if (script.empty()) script.push_back({});
        if (pipe(wake) != 0) throw std::runtime_error("pipe failed");
        listener = socket(AF_INET, SOCK_STREAM, 0);
        if (listener < 0) throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname then reads the chosen port back into
        // the same structure.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 32) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port = ntohs(address.sin_port);
        // Started last, because Run uses the listener and the pipe at once.
        thread = std::thread([this] { Run(); });
    }

    ~LoopbackHttpServer() {
        const char byte = 0;
        // The byte is never read, so the pipe stays readable and later waits also return false.
        // That ends first a wait inside Serve and then the loop in Run.
        [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
        // Joined before the descriptors are closed, since the thread still polls them until it
        // ends.
        thread.join();
        close(listener);
        close(wake[0]);
        close(wake[1]);
    }

    // The thread holds a pointer to this object and the destructor closes its descriptors, so a
    // copy would close them twice.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Returns a copy made under the lock, so the caller can read it while the server goes on
    // recording.
    std::vector<ReceivedRequest> Requests() const {
        std::lock_guard lock(mutex);
        return received;
    }
    /// Connections accepted, whether or not a whole request came.
    int Connections() const {
        std::lock_guard lock(mutex);
        return connections;
    }

private:
    /// Waits until `fd` is readable; false when the server is stopping.
    bool WaitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) return false;
            // Checked first, so a stop wins over input that is waiting. A closed connection also
            // counts as readable, and recv then reports the end.
            if (fds[1].revents) return false;
            if (fds[0].revents) return true;
        }
    }

    void Run() {
        while (WaitReadable(listener)) {
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            {
                // The lock is released before Serve, which takes the same non-recursive mutex.
                // Counting first means that a connection which sends no full request is counted
                // too.
                std::lock_guard lock(mutex);
                ++connections;
            }
            Serve(connection);
            close(connection);
        }
    }

    void Serve(int connection) {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buffer[4096];
        // The head may arrive in several pieces, so the search is repeated over all data so far
        // until the blank line is found.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(connection)) return;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<size_t>(got));
        }
        ReceivedRequest request = ParseHead(data.substr(0, headerEnd));
        // The last read may have taken some or all of the body along with the head; 4 is the
        // length of the blank-line marker. If the whole body is already here, the loop below does
        // not run.
        std::string body = data.substr(headerEnd + 4);
        const auto length = request.headers.find("content-length");
        const size_t wanted = length == request.headers.end() ? 0 : std::stoul(length->second);
        while (body.size() < wanted) {
            if (!WaitReadable(connection)) return;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            body.append(buffer, static_cast<size_t>(got));
        }
        request.body = std::move(body);

        ScriptedReply reply;
        {
            std::lock_guard lock(mutex);
            // The index is the number of requests recorded before this one. With two scripted
            // replies the first three requests get 0, 1 and min(2, 1) = 1.
            reply = script[std::min(received.size(), script.size() - 1)];
            // Recorded before the answer is sent, so a client that has its reply will find the
            // request in Requests().
            received.push_back(std::move(request));
        }
        if (reply.hang) {
            // Readable again only when the client gives up and closes.
            while (WaitReadable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {}
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        if (reply.declareLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n" + reply.body;
        size_t sent = 0;
        // send may take only part of the data, so the loop goes on from the first unsent byte.
        while (sent < out.size()) {
            // Without MSG_NOSIGNAL, writing to a connection closed by the client would raise
            // SIGPIPE and by default end the test process.
            const ssize_t n = send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return; // the client stopped reading (a capped reply)
            sent += static_cast<size_t>(n);
        }
        // Marks the end of the data for the client, which is how a body without a declared length
        // finishes.
        shutdown(connection, SHUT_WR);
    }

    static ReceivedRequest ParseHead(const std::string& head) {
        ReceivedRequest request;
        size_t lineStart = 0;
        bool first = true;
        while (lineStart <= head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart);
            if (lineEnd == std::string::npos) lineEnd = head.size();
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            if (first) {
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                // For "GET /config?v=2 HTTP/1.1" the spaces are at 3 and 15, so the target starts
                // at 4 and is 15 - 3 - 1 = 11 characters long.
                request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                first = false;
            } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string value = line.substr(colon + 1);
                // A value made of spaces alone gives npos here, which erases it all and leaves an
                // empty string.
                value.erase(0, value.find_first_not_of(' '));
                request.headers[name] = value;
            }
            // Steps over the line break. The last line has none, so its end is head.size() and the
            // step goes past it, ending the loop.
            lineStart = lineEnd + 2;
        }
        return request;
    }

    std::vector<ScriptedReply> script;
    // Index 0 is the end that is polled, index 1 the end the destructor writes to.
    int wake[2] = {-1, -1};
    int listener = -1;
    int port = 0;
    // Guards received and connections; mutable so that the const getters can lock it.
    mutable std::mutex mutex;
    std::vector<ReceivedRequest> received;
    int connections = 0;
    std::thread thread;
};

} // namespace testsupport
