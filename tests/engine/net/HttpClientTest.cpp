// The HTTP client against a server of the test's own on loopback: replies, failures,
// refusals, and when the answer reaches the main thread.
#include "engine/net/HttpClient.h"

#include <thread>

#include "engine/loop/Routine.h"
#include "engine/net/LoopbackHttpServer.h"
#include "support/EngineTest.h"

using engine::HttpClient;
using engine::HttpOperation;
using engine::HttpReply;
using engine::HttpRequest;
using engine::LogCapture;
using testsupport::LoopbackHttpServer;
using testsupport::ScriptedReply;

namespace {

// Shared by the HTTP tests, including the parameterised ones below. Replies need two things to
// arrive, a finished worker and an engine frame, and the helpers here keep those in order.
class HttpClientTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // Must come before the base TearDown: a request still under way would otherwise finish
        // while the engine is being taken down, or during the next test.
        HttpClient::WaitForAll();
        EngineTest::TearDown();
    }

    // Leaves the method at its default, which the first test sees arrive as POST. Tests that need
    // another method, header or limit change the returned request before sending it.
    static HttpRequest Post(const std::string& url, std::string body = "{}") {
        HttpRequest request;
        request.url = url;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::move(body);
        request.timeoutSeconds = 5; // a broken test fails instead of hanging
        return request;
    }

    /// Sends, lets the worker finish, and hands the reply over with one frame.
    HttpReply Exchange(HttpRequest request) {
        auto operation = HttpClient::Send(std::move(request));
        // Order matters: the wait puts the reply in the queue and the frame takes it out. A frame
        // run first could find the queue empty, and IsDone would still be false.
        HttpClient::WaitForAll();
        engine->Frame();
        EXPECT_TRUE(operation->IsDone());
        // Returned by value, because the operation that holds the reply may go away with the local
        // pointer.
        return operation->Reply();
    }
};

TEST_F(HttpClientTest, PostsHeadersAndBodyAndAnswersOnTheMainThreadAtTheNextFrame) {
    LoopbackHttpServer server({{200, "OK", {{"Content-Type", "application/json"}, {"X-Request-Id", "r-17"}},
                                R"({"confirmation_id":"c-1"})"}});
    HttpRequest request = Post(server.Url("/reward/add"), R"({"email":"a@b.c"})");
    request.headers.push_back({"X-Client", "test"});

    int calls = 0;
    std::thread::id callbackThread;
    HttpReply seen;
    // The callback only records what it sees. The counter shows whether it ran too early or twice,
    // and the thread id shows where it ran.
    auto operation = HttpClient::Send(request, [&](const HttpReply& reply) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        seen = reply;
    });
    // No race with a fast server here: even a reply that has already arrived does not mark the
    // operation done until a frame hands it over.
    EXPECT_FALSE(operation->IsDone());
    HttpClient::WaitForAll();
    EXPECT_FALSE(operation->IsDone()) << "the reply waits in the main-thread queue";
    EXPECT_EQ(calls, 0);

    engine->Frame();
    // An assertion that stops the test, since the lines after it read the reply.
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    const HttpReply& reply = operation->Reply();
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.body, R"({"confirmation_id":"c-1"})");
    // The server sent this name as X-Request-Id; reply headers are looked up in lower case. A
    // missing name makes at() throw, which fails the test as well.
    EXPECT_EQ(reply.headers.at("x-request-id"), "r-17");
    EXPECT_EQ(reply.headers.at("content-type"), "application/json");
    EXPECT_EQ(seen.body, reply.body);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/reward/add");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(requests[0].headers.at("x-client"), "test");
    EXPECT_EQ(requests[0].body, R"({"email":"a@b.c"})");

    // Further frames would call the callback again if the delivered reply had stayed in the queue.
    engine->RunFrames(3);
    EXPECT_EQ(calls, 1) << "answered once";
}

TEST_F(HttpClientTest, GetSendsNoBody) {
    LoopbackHttpServer server({{200, "OK", {}, "hello"}});
    // Post fills in a body on purpose, so the empty body seen by the server shows that GET dropped
    // it. The query string must stay part of the target.
    HttpRequest request = Post(server.Url("/config?v=2"), "ignored");
    request.method = "GET";
    const HttpReply reply = Exchange(request);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body, "hello");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/config?v=2");
    EXPECT_EQ(requests[0].body, "");
}

// The operation is taken by value, so the coroutine keeps it alive while suspended. The result is
// a reference and must outlive the routine; here it is a local of the test that waits for the end.
engine::Routine AwaitReply(std::shared_ptr<HttpOperation> operation, std::string& result) {
    result = "waiting";
    co_await engine::WaitFor{operation};
    result = std::to_string(operation->Reply().status) + " " + operation->Reply().body;
}

TEST_F(HttpClientTest, ARoutineWaitingForTheRequestResumesInTheFrameTheReplyArrives) {
    LoopbackHttpServer server({{201, "Created", {}, "made"}});
    testsupport::Recorder* host = MakeRecorder("Panel");
    std::string result;
    auto operation = HttpClient::Send(Post(server.Url("/reward/add")));
    host->StartRoutine(AwaitReply(operation, result));
    // Already set before any frame: starting the routine runs it up to its first co_await.
    EXPECT_EQ(result, "waiting");
    engine->Frame();
    HttpClient::WaitForAll();
    EXPECT_EQ(result, "waiting");
    // One frame both delivers the reply and resumes the routine, so the wait costs no extra frame
    // after the reply arrives.
    engine->Frame();
    EXPECT_EQ(result, "201 made");
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAreAllAnswered) {
    // One scripted reply is enough for ten requests because the last one repeats. The server takes
    // connections one at a time, and those not yet accepted wait in its listen backlog.
    LoopbackHttpServer server({{200, "OK", {}, "ok"}});
    std::vector<std::shared_ptr<HttpOperation>> operations;
    for (int i = 0; i < 10; ++i) operations.push_back(HttpClient::Send(Post(server.Url("/n"), std::to_string(i))));
    HttpClient::WaitForAll();
    // A single frame has to empty the whole queue, not hand over one reply per frame.
    engine->Frame();
    for (const auto& operation : operations) {
        ASSERT_TRUE(operation->IsDone());
        EXPECT_TRUE(operation->Reply().ok) << operation->Reply().error;
    }
    EXPECT_EQ(server.Requests().size(), 10u);
}

TEST_F(HttpClientTest, LogsMethodHostAndOutcomeButNeverThePathHeadersOrBody) {
    // Path, query, request header, request body, reply header and reply body each contain the word
    // "secret", so one search of the log at the end covers all six.
    LoopbackHttpServer server({{200, "OK", {{"X-Echo", "reply-secret"}}, "body-secret"}});
    LogCapture log;
    HttpRequest request = Post(server.Url("/path-secret?token=query-secret"), R"({"authtoken":"token-secret"})");
    request.headers.push_back({"Authorization", "Bearer header-secret"});
    EXPECT_TRUE(Exchange(request).ok);
    EXPECT_TRUE(log.Contains("POST 127.0.0.1")) << log.Text();
    EXPECT_TRUE(log.Contains("200")) << log.Text();
    EXPECT_FALSE(log.Contains("secret")) << log.Text();
}

// One failing exchange: what the server answers, the limits set on the request, and the reply
// expected from them. An expected status of 0 means that no usable reply came, even if the server
// sent a 200.
struct FailureCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    ScriptedReply reply;
    double timeoutSeconds;
    size_t maxReplyBytes;
    int status;
    // Compared as a whole with the reply's error, and also looked for in the log after "failed: ".
    const char* error;
    const char* body; ///< what the reply keeps
};

class HttpFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, FailsWithTheReason) {
    const FailureCase& c = GetParam();
    LoopbackHttpServer server({c.reply});
    HttpRequest request = Post(server.Url("/reward/add"));
    request.timeoutSeconds = c.timeoutSeconds;
    request.maxReplyBytes = c.maxReplyBytes;
    // Created before the exchange, so that the messages written during it are captured.
    LogCapture log;
    const HttpReply reply = Exchange(request);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.error, c.error);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_TRUE(log.Contains(std::string("failed: ") + c.error)) << log.Text();
    EXPECT_EQ(server.Connections(), 1) << "no retry, no redirect followed";
}

// 64 KiB against a cap of 1024 bytes, so the reply is far over the limit whichever way its length
// is made known.
const std::string BIG(64 * 1024, 'x');

ScriptedReply Hang() {
    ScriptedReply reply;
    reply.hang = true;
    return reply;
}

// A reply with an error status keeps its status and body, while a timeout or an oversized reply
// gives status 0 and an empty body, with nothing of a partial body kept. The two oversize cases
// differ in what can be known: a declared 65536 can be refused from the headers, but without
// Content-Length the excess shows only as bytes arrive. The timeout case uses 0.2 seconds to keep
// the run short.
INSTANTIATE_TEST_SUITE_P(
    HttpClient, HttpFailureTest,
    ::testing::Values(
        FailureCase{"ServerError", {500, "Internal Server Error", {}, "oops"}, 5, 1024, 500, "status 500", "oops"},
        FailureCase{"NotFound", {404, "Not Found", {}, ""}, 5, 1024, 404, "status 404", ""},
        FailureCase{"RedirectNotFollowed", {302, "Found", {{"Location", "http://example.com/"}}, ""}, 5, 1024, 302,
                    "status 302", ""},
        FailureCase{"Timeout", Hang(), 0.2, 1024, 0, "timeout", ""},
        FailureCase{"DeclaredOversize", {200, "OK", {}, BIG}, 5, 1024, 0, "reply too large", ""},
        FailureCase{"UndeclaredOversize", {200, "OK", {}, BIG, false}, 5, 1024, 0, "reply too large", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AReplyExactlyAtTheCapIsKept) {
    // 1024 bytes with a cap of 1024: the limit is inclusive. No length is declared, so the end is
    // known only when the connection closes, and the client must not give up on reaching the cap.
    LoopbackHttpServer server({{200, "OK", {}, std::string(1024, 'y'), false}});
    HttpRequest request = Post(server.Url("/"));
    request.maxReplyBytes = 1024;
    const HttpReply reply = Exchange(request);
    EXPECT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.body.size(), 1024u);
}

struct RefusalCase {
    const char* name;
    std::string url; ///< "{port}" stands for the loopback server's port
    const char* error;
};

class HttpRefusalTest : public HttpClientTest, public ::testing::WithParamInterface<RefusalCase> {};

// The loopback server is there to be left alone: its connection count shows whether a refused
// address was contacted after all.
TEST_P(HttpRefusalTest, RefusesBeforeAnyNetworkUseAndAnswersLater) {
    const RefusalCase& c = GetParam();
    LoopbackHttpServer server({});
    std::string url = c.url;
    // Cases without the placeholder keep their address as it is; the 6 below is the length of
    // "{port}".
    if (const size_t at = url.find("{port}"); at != std::string::npos)
        url.replace(at, 6, std::to_string(server.Port()));
    LogCapture log;
    int calls = 0;
    HttpReply seen;
    auto operation = HttpClient::Send(Post(url), [&](const HttpReply& reply) {
        ++calls;
        seen = reply;
    });
    EXPECT_FALSE(operation->IsDone()) << "never answered inside the call";
    EXPECT_EQ(calls, 0);
    // No worker is involved: the refusal is already queued.
    engine->Frame();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen.ok);
    EXPECT_EQ(seen.status, 0);
    EXPECT_EQ(seen.error, c.error);
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    // Checked after a wait, so that a worker started by mistake would have had time to connect and
    // be counted.
    HttpClient::WaitForAll();
    EXPECT_EQ(server.Connections(), 0);
}

// The lookalike host begins with the loopback address but is a different name, so comparing a
// prefix is not enough. Plain http to the IPv6 loopback is refused too, although it is the same
// machine. Cases with a port name the live server, where a wrong connection would be counted.
INSTANTIATE_TEST_SUITE_P(
    HttpClient, HttpRefusalTest,
    ::testing::Values(RefusalCase{"PlainHttpToAnotherHost", "http://example.com/reward/add", "refused: plain http"},
                      RefusalCase{"PlainHttpToALookalikeHost", "http://127.0.0.1.example.com/", "refused: plain http"},
                      RefusalCase{"PlainHttpToIpv6Loopback", "http://[::1]:{port}/", "refused: plain http"},
                      RefusalCase{"Ftp", "ftp://127.0.0.1:{port}/file", "refused: scheme ftp"},
                      RefusalCase{"File", "file:///etc/passwd", "refused: scheme file"},
                      RefusalCase{"Gopher", "gopher://127.0.0.1:{port}/", "refused: scheme gopher"},
                      RefusalCase{"NoScheme", "127.0.0.1:{port}/x", "refused: malformed address"},
                      RefusalCase{"HttpsWithoutHost", "https://", "refused: malformed address"},
                      RefusalCase{"Spaces", "https://exa mple.com/", "refused: malformed address"},
                      RefusalCase{"Empty", "", "refused: malformed address"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each request has exactly one fault and is otherwise like the ones accepted above, so each error
// can come only from that fault.
TEST_F(HttpClientTest, RefusesOtherMethodsAndHeadersThatWouldSplitTheRequest) {
    LoopbackHttpServer server({});
    HttpRequest method = Post(server.Url("/"));
    method.method = "DELETE";
    HttpRequest value = Post(server.Url("/"));
    // The line break would end this header and make the rest of the value a header of its own.
    value.headers.push_back({"X-Note", "a\r\nX-Injected: 1"});
    HttpRequest name = Post(server.Url("/"));
    // A header name may not contain a space in HTTP.
    name.headers.push_back({"Bad Name", "1"});
    LogCapture log;
    auto a = HttpClient::Send(method);
    auto b = HttpClient::Send(value);
    auto c = HttpClient::Send(name);
    // No wait for workers is needed, as refusals are queued by Send itself; one frame delivers all
    // three.
    engine->Frame();
    EXPECT_EQ(a->Reply().error, "refused: method DELETE");
    EXPECT_EQ(b->Reply().error, "refused: bad header");
    EXPECT_EQ(c->Reply().error, "refused: bad header");
    EXPECT_EQ(server.Connections(), 0);
}

} // namespace
