#pragma once
// HTTP requests on a worker thread (libcurl), answered on the main thread: the reply
// is handed over through the engine's main-thread queue, so a request is an
// AsyncOperation a routine can wait for (`co_await WaitFor(request)`) and whose
// completion callback runs on the main thread, never inside the call that sent it.
// Rules: https only, with certificate checks on; plain http only to 127.0.0.1 or
// localhost (tests); a timeout; a cap on the reply's size. A refused address fails
// later like any other failure (no answer inside the call). Redirects are not
// followed (a 3xx reply is answered as it is). Only the method, the host and the
// outcome are logged, never the path, headers or bodies.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/AsyncOperation.h"

namespace engine {

struct HttpRequest {
    std::string method = "POST"; ///< "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 15;
    size_t maxReplyBytes = 1 << 20;
    /// What the log calls the target in place of its host (a host kept private); empty: the host.
    std::string logName;
};

struct HttpReply {
    bool ok = false;      ///< the transfer finished and the status is 2xx
    int status = 0;       ///< HTTP status, 0 when no reply came
    std::string error;    ///< why it failed ("timeout", "reply too large", "refused: plain http", …); empty when ok
    std::map<std::string, std::string> headers; ///< names in lower case
    std::string body;
};

class HttpOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    const HttpReply& Reply() const { return reply; }

private:
    friend class HttpClient;
    bool done = false;
    HttpReply reply;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpReply&)>;
    /// Sends the request; `done` (optional) runs on the main thread with the reply.
    /// Needs a running Engine (its main-thread queue).
    static std::shared_ptr<HttpOperation> Send(HttpRequest request, Callback done = nullptr);
    /// Waits until every request in flight has posted its reply (application shutdown,
    /// tests); the replies are handed over at the next drain of the queue. A request
    /// answers the engine that was running when it was sent, so call this before that
    /// engine goes away. Main thread.
    static void WaitForAll();
};

} // namespace engine
