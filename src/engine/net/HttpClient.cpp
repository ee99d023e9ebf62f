/*
 * Sends HTTP requests through libcurl on up to four worker threads and answers them through the
 * engine's main-thread queue. Send checks the address, method and headers, wraps the operation and
 * the callback in one finish function, and adds a Job to the shared workers. A worker takes jobs
 * in order of arrival, runs the transfer while curl's callbacks fill a Transfer, and posts finish
 * with the reply. One mutex guards the queue, the thread list and the counters; it is released
 * during a transfer so that others can run. Curl's global set-up must come before the first
 * transfer, so Send does it before it reaches the workers.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

constexpr size_t MAX_WORKERS = 4;
constexpr long MAX_CONNECT_TIMEOUT_MS = 10000;
constexpr double DEFAULT_TIMEOUT_SECONDS = 15;
constexpr double MAX_TIMEOUT_SECONDS = 3600;
// curl caps one header line itself; this caps all of them together.
constexpr size_t MAX_HEADER_BYTES = 64 * 1024;

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Drops blanks and line ends from both ends; the header value " gzip\r\n" becomes "gzip", and text
// made of blanks alone becomes empty.
std::string Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// What an address is allowed to be: the scheme and host when it may be fetched,
/// else why not.
struct Target {
    std::string scheme;
    std::string host;
    std::string refusal; ///< empty when allowed
};

Target CheckAddress(const std::string& url) {
    Target target;
    if (url.find_first_of(" \t\r\n") != std::string::npos) {
        target.refusal = "refused: malformed address";
        return target;
    }
    CURLU* parsed = curl_url();
    if (!parsed) {
        target.refusal = "refused: out of memory";
        return target;
    }
    // Without CURLU_NON_SUPPORT_SCHEME a scheme this curl cannot fetch fails here too.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        curl_url_cleanup(parsed);
        target.refusal = "refused: malformed address";
        return target;
    }
    char* part = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) target.scheme = Lower(part);
    curl_free(part);
    // Cleared so that a failed second lookup cannot leave the freed scheme string here to be freed
    // again.
    part = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) target.host = Lower(part);
    curl_free(part);
    curl_url_cleanup(parsed);

    if (target.scheme == "https") {
        if (target.host.empty()) target.refusal = "refused: malformed address";
    } else if (target.scheme == "http") {
        // An exact match on two spellings: "localhost.example.com" is refused, and so is the IPv6
        // loopback "[::1]".
        if (target.host != "127.0.0.1" && target.host != "localhost") target.refusal = "refused: plain http";
    } else {
        target.refusal = "refused: scheme " + (target.scheme.empty() ? std::string("(none)") : target.scheme);
    }
    return target;
}

// Returns the reason for refusing, or an empty string when the request may go out. Methods are
// compared exactly, so "get" is refused.
std::string CheckRequest(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "POST") return "refused: method " + request.method;
    for (const auto& [name, value] : request.headers) {
        // Name and value are later joined as "name: value". A line break in either could start
        // another header line, and a colon in the name would move the point where the value
        // begins.
        const bool badName = name.empty() || name.find_first_of(":\r\n \t") != std::string::npos;
        if (badName || value.find_first_of("\r\n") != std::string::npos) return "refused: bad header";
    }
    return {};
}

// What curl's callbacks build up during one transfer. It lives on the worker's stack in Perform,
// so the callbacks need no lock.
struct Transfer {
    HttpReply reply;
    size_t maxBody = 0;
    size_t headerBytes = 0;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The test comes before the append, so the body never grows past the cap. With a cap of 10 and
    // 8 bytes held, a chunk of 2 is kept and a chunk of 4 aborts. A cap of 0 refuses any non-empty
    // body.
    if (transfer.reply.body.size() + bytes > transfer.maxBody) {
        transfer.tooLarge = true;
        return 0; // aborts the transfer
    }
    transfer.reply.body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Not reset at a new status line, so interim replies count towards the cap as well.
    transfer.headerBytes += bytes;
    if (transfer.headerBytes > MAX_HEADER_BYTES) {
        transfer.tooLarge = true;
        return 0;
    }
    const std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after an interim 1xx reply): only the last reply's headers count.
        transfer.reply.headers.clear();
        return bytes;
    }
    const size_t colon = line.find(':');
    // Lines without a name, such as the blank one that ends the headers, are skipped. The full
    // byte count is still returned, because curl takes any other number as an error.
    if (colon == std::string_view::npos || colon == 0) return bytes;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    auto [it, added] = transfer.reply.headers.emplace(name, value);
    // "X-Tag: a" followed by "x-tag: b" is stored as "x-tag" with the value "a, b".
    if (!added) it->second += ", " + value; // repeated headers fold into one list
    return bytes;
}

/// A request waiting for or held by a worker, and how to hand its reply back.
struct Job {
    HttpRequest request;
    std::string userAgent;
    bool loopback = false;
    // Not owned: it belongs to the engine that was running at Send, and the worker posts to it
    // after the transfer.
    MainThreadQueue* queue = nullptr;
    std::function<void(HttpReply)> finish; // runs on the main thread
};

/// The workers: up to MAX_WORKERS threads made on demand, joined by WaitForAll and
/// at exit. At exit, transfers still running are aborted and their replies dropped
/// (the engine they would answer is gone).
class Workers {
public:
    ~Workers() {
        // Set before Join, so that running transfers stop at their next progress call and woken
        // workers drop the queue instead of draining it. Curl's global clean-up has to wait until
        // no thread uses curl.
        abort = true;
        Join();
        curl_global_cleanup();
    }

    void Add(Job job) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(job));
        ++inFlight;
        // Compares with the whole queue, since a notified worker counts as idle until it wakes.
        // With one idle worker, the first job gives 1 < 1 and a notify; a second job added before
        // it wakes gives 1 < 2 and a new thread.
        if (threads.size() < MAX_WORKERS && idle < queue.size()) threads.emplace_back([this] { Run(); });
        else wake.notify_one();
    }

    /// Waits until every request has been answered (its reply posted), then joins.
    void WaitForAll() {
        {
            std::unique_lock lock(mutex);
            // inFlight covers queued and running jobs, and drops after Perform has posted the
            // reply, so zero means that no answer is still on its way.
            finished.wait(lock, [this] { return inFlight == 0; });
        }
        Join();
    }

    bool Aborting() const { return abort; }

private:
    void Join() {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex);
            stop = true;
            // Taken out under the lock but joined outside it, because a worker needs the mutex to
            // see stop and leave.
            joining.swap(threads);
        }
        wake.notify_all();
        for (std::thread& thread : joining) thread.join();
        std::lock_guard lock(mutex);
        // Lets a later Add start fresh threads; left true, they would exit as soon as the queue
        // was empty instead of waiting for work.
        stop = false;
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            // stop alone does not end a worker: with jobs still queued it carries on until the
            // queue is empty.
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            --idle;
            if (abort) queue.clear(); // exiting: nobody is left to answer
            if (queue.empty()) return; // stopping, nothing left
            Job job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            Perform(job);
            lock.lock();
            if (--inFlight == 0) finished.notify_all();
        }
    }

    void Perform(Job& job);

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Job> queue;
    std::vector<std::thread> threads;
    size_t idle = 0;
    size_t inFlight = 0;
    bool stop = false;
    std::atomic<bool> abort{false};
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

// Curl calls this during a transfer; a nonzero result aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Workers*>(user)->Aborting() ? 1 : 0;
}

void Workers::Perform(Job& job) {
    const HttpRequest& request = job.request;
    Transfer transfer;
    transfer.maxBody = request.maxReplyBytes;

    CURL* curl = curl_easy_init();
    if (!curl) {
        transfer.reply.error = "curl unavailable";
    } else {
        const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0);
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        // Without this, curl waits for a "100 Continue" before sending a larger body.
        headers = curl_slist_append(headers, "Expect:");

        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        // Holds curl to the scheme that CheckAddress accepted for this job.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, job.loopback ? "http" : "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (job.loopback) curl_easy_setopt(curl, CURLOPT_PROXY, ""); // loopback never goes through a proxy
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from worker threads
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        // The connect phase gets the smaller limit: a 15 s timeout allows 10 s to connect, a 3 s
        // timeout allows 3 s.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, MAX_CONNECT_TIMEOUT_MS));
        // Lets curl stop at once on a declared length over the cap (0 would mean no cap).
        if (request.maxReplyBytes > 0)
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxReplyBytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, job.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        // Curl skips the progress callback unless this is 0, and exit relies on that callback to
        // abort transfers.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // Curl keeps this pointer without copying the body, which stays alive in job until the
            // transfer ends. The explicit size below lets a body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);

        HttpReply& reply = transfer.reply;
        // Tested first, because a callback that returned 0 reaches us as a general write error
        // that would hide the real cause.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            reply.error = "reply too large";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            reply.error = "timeout";
        } else if (code != CURLE_OK) {
            reply.error = curl_easy_strerror(code);
        } else if (status < 200 || status > 299) {
            reply.error = "status " + std::to_string(status);
        }
        // A completed exchange keeps its status, headers and body even when it counts as failed: a
        // 404 gives ok false, status 404 and the error "status 404".
        if (code == CURLE_OK) reply.status = static_cast<int>(status);
        if (!reply.error.empty() && code != CURLE_OK) {
            // A broken transfer has no trustworthy reply.
            reply.status = 0;
            reply.headers.clear();
            reply.body.clear();
        }
        reply.ok = reply.error.empty();
    }

    // At exit the reply is dropped, as the queue it would go to may no longer exist.
    if (abort) return;
    auto finish = std::move(job.finish);
    job.queue->Post([finish = std::move(finish), reply = std::move(transfer.reply)]() mutable {
        finish(std::move(reply));
    });
}

} // namespace

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Callback done) {
    auto operation = std::make_shared<HttpOperation>();
    Engine* engine = Engine::Current();
    assert(engine && "HttpClient::Send needs a running engine");
    if (!engine) {
        Log::Error("HTTP ", request.method, " refused: no running engine");
        // Without an engine there is no queue to post to, so the operation is returned already
        // finished and the callback is not run.
        operation->reply.error = "no running engine";
        operation->done = true;
        return operation;
    }
    InitCurlOnce();

    const Target target = CheckAddress(request.url);
    std::string refusal = target.refusal.empty() ? CheckRequest(request) : target.refusal;
    // Method and host are copied out because request is moved into the job further down, while
    // finish still needs them for the log.
    const std::string method = request.method;
    const std::string host = !request.logName.empty() ? request.logName
                             : target.host.empty()     ? std::string("(no host)")
                                                       : target.host;

    // Only the method, the host and the outcome are ever logged: the address's path
    // and query, the headers and the body may carry a token.
    auto finish = [operation, done = std::move(done), method, host](HttpReply reply) {
        if (reply.ok) Log::Info("HTTP ", method, " ", host, ": ", reply.status);
        else Log::Warning("HTTP ", method, " ", host, " failed: ", reply.error);
        operation->reply = std::move(reply);
        operation->done = true;
        if (done) done(operation->reply);
    };

    if (!refusal.empty()) {
        HttpReply reply;
        reply.error = std::move(refusal);
        engine->MainThread().Post([finish = std::move(finish), reply = std::move(reply)]() mutable {
            finish(std::move(reply));
        });
        return operation;
    }

    // The negated test also catches NaN. Values such as 0, -1 or 7200 are replaced by 15 s, not
    // clamped to the nearest limit.
    if (!(request.timeoutSeconds > 0) || request.timeoutSeconds > MAX_TIMEOUT_SECONDS) {
        Log::Warning("HTTP ", method, " ", host, ": timeout ", request.timeoutSeconds, " s is out of range; using ",
                     DEFAULT_TIMEOUT_SECONDS, " s");
        request.timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    }
    Job job;
    // CheckAddress lets http through for loopback hosts alone, so the scheme is enough to tell.
    job.loopback = target.scheme == "http";
    job.userAgent = "statuefall/" + Application::Version();
    job.request = std::move(request);
    job.queue = &engine->MainThread();
    job.finish = std::move(finish);
    TheWorkers().Add(std::move(job));
    return operation;
}

void HttpClient::WaitForAll() { TheWorkers().WaitForAll(); }

} // namespace engine
