// Web GET against a loopback cpp-httplib server on a free port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/web/Web.h"
#include "engine/web/WebSystem.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// The size routes are built from the service's own limit, so they keep testing its edge if the
// limit changes.
constexpr size_t kMiB = WebRequestOptions::kMaxBodyBytes;

// A loopback port nothing listens on: bound once by the system's choice, then released.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-filled, so the port stays 0, which asks the system to pick a free one. getsockname then
    // reads back which one it chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The socket address keeps the port in network byte order, so it is converted before it goes
    // into a URL.
    return ntohs(a.sin_port);
}

// A template so that the plain server and the TLS server share the same routes.
template <class Server>
void AddRoutes(Server& s) {
    s.Get("/config", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"MenuAd":"true"})", "application/json");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("not here", "text/plain");
    });
    s.Get("/exact", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(kMiB, 'a'), "text/plain");
    });
    // One byte over the limit, the smallest body that must be refused.
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(kMiB + 1, 'a'), "text/plain");
    });
    // No length announced: the limit is found while the body streams in.
    s.Get("/stream", [](const httplib::Request&, httplib::Response& r) {
        // The provider is called again and again with the number of bytes sent so far. It adds 64
        // KiB each time and ends at twice the limit, well past the point where the client should
        // give up.
        r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // Static, so the chunk is built once rather than on each call.
            static const std::string chunk(64 * 1024, 'b');
            if (offset >= 2 * kMiB) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), chunk.size());
        });
    });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        // Long enough to outlast the 0.05 s timeout case, and to leave a request unanswered while
        // its owner is destroyed or it is aborted.
        std::this_thread::sleep_for(300ms);
        r.set_content("late", "text/plain");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/config"); });
}

// A server on its own thread plus a runtime with the web service.
class WebTest : public ::testing::Test {
protected:
    // Routes are added before the server listens, and the port is bound here rather than on the
    // thread, so it is known before a test builds a URL. The wait for is_running keeps tests from
    // starting ahead of the accept loop.
    void SetUp() override {
        AddRoutes(server);
        server.set_keep_alive_max_count(
            1);  // close after each answer so stop() does not wait on idle connections
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
        web = runtime.AddSubsystem(std::make_unique<WebSystem>());
    }
    // stop() makes listen_after_bind return, which lets join() finish. The thread must be joined,
    // as destroying a joinable std::thread ends the program.
    void TearDown() override {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Frames until the request is done (or 5 s of real time).
    void Await(const std::shared_ptr<WebRequest>& r) {
        // The limit is in real time because the server answers in real time. The frames' 1/60 s
        // steps say nothing about how long the answer takes, so each frame is followed by a short
        // sleep.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!r->Done() && std::chrono::steady_clock::now() < deadline) {
            runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(r->Done()) << r->Url();
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    Runtime runtime;
    WebSystem* web = nullptr;
};

// Makes a request from a routine and copies the result into its fields once the wait is over, so a
// test can see whether the routine resumed.
class Fetcher : public Component {
public:
    std::shared_ptr<WebRequest> request;
    std::string body;
    // Neither an HTTP status nor the 0 of a failed request, so it shows that the routine has not
    // got past its wait.
    int status = -1;
    // Takes the URL by value: a coroutine keeps its own copy of such a parameter, while a
    // reference could outlive the caller's string.
    Routine Fetch(std::string url) {
        request = Web::Get(std::move(url), {.owner = this});
        co_await request->Wait();
        status = request->Status();
        body = request->Body();
    }
};

}  // namespace

TEST_F(WebTest, SuccessDeliversStatusAndBodyOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    auto r = Web::Get(Url("/config"), {.onDone = [&](WebRequest& req) {
                          ++calls;
                          EXPECT_EQ(std::this_thread::get_id(), mainThread);
                          EXPECT_TRUE(req.Done());
                      }});
    // No frame has run yet, so the request cannot count as done even if the server has already
    // answered.
    EXPECT_FALSE(r->Done());
    Await(r);
    EXPECT_TRUE(r->Succeeded());
    EXPECT_FALSE(r->NetworkError());
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Body(), R"({"MenuAd":"true"})");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(web->PendingCount(), 0u);

    auto moved = Web::Get(Url("/moved"));
    Await(moved);
    // The redirect is followed, so the caller sees the final 200 and the body of /config, not the
    // 3xx answer.
    EXPECT_EQ(moved->Status(), 200);
    EXPECT_EQ(moved->Body(), R"({"MenuAd":"true"})");
}

// A 404 is still an answer from the server: it is not a success, but not a network error either,
// and its status and body are kept.
TEST_F(WebTest, ErrorStatusStillDeliversTheBody) {
    auto r = Web::Get(Url("/missing"));
    Await(r);
    EXPECT_FALSE(r->NetworkError());
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Status(), 404);
    EXPECT_EQ(r->Body(), "not here");
}

TEST_F(WebTest, NetworkFailures) {
    const int refusedPort = FreePort();
    struct Case {
        std::string url;
        WebRequestOptions options;
        // Some texts leave out the first letter, such as "onnect", so the match does not depend on
        // whether the word is capitalised.
        std::string error;  // part of the message
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusedPort) + "/", {}, "onnect"},
        {Url("/big"), {}, "body too large"},
        {Url("/stream"), {}, "body too large"},
        {Url("/config"), {.maxBodyBytes = 4}, "body too large (more than 4 bytes)"},
        {Url("/slow"), {.timeoutSeconds = 0.05}, "imed out"},
        {"file:///etc/hostname", {}, "rotocol"},
        {"", {}, "the URL is empty"},
    };
    for (Case& c : cases) {
        // A new sink for each case, so the count of one warning belongs to this request alone.
        CaptureSink log;
        bool called = false;
        c.options.onDone = [&](WebRequest&) { called = true; };
        auto r = Web::Get(c.url, c.options);
        Await(r);
        EXPECT_TRUE(r->NetworkError()) << c.url;
        // A failed request reports status 0 and no body, even for /big, where the server did send
        // an answer.
        EXPECT_EQ(r->Status(), 0) << c.url;
        EXPECT_TRUE(r->Body().empty()) << c.url;
        EXPECT_NE(r->Error().find(c.error), std::string::npos) << c.url << ": " << r->Error();
        EXPECT_TRUE(called) << c.url;
        EXPECT_EQ(log.CountSeverity(Severity::Warning), 1u) << c.url;
    }
}

// The limit itself is allowed; the /big route shows that one more byte is not.
TEST_F(WebTest, ExactlyTheLimitIsAccepted) {
    auto r = Web::Get(Url("/exact"));
    Await(r);
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Body().size(), kMiB);
}

TEST_F(WebTest, TimedRoutineAwaitsTheAnswer) {
    auto* f = runtime.GetWorld().CreateObject("Fetcher")->AddComponent<Fetcher>();
    f->StartRoutine(f->Fetch(Url("/missing")));
    // No frame runs after StartRoutine, so the routine must have reached its first co_await within
    // that call, with the request already stored.
    ASSERT_TRUE(f->request);
    Await(f->request);
    runtime.Frame(1.0f / 60);  // routines resume in the frame the answer arrives, after phase 1
    EXPECT_EQ(f->status, 404);
    EXPECT_EQ(f->body, "not here");
}

// The owner is destroyed while two requests are open, one slow and one quick. Both must end with
// the same error, however soon the server replies.
TEST_F(WebTest, RequestEndsWhenItsOwnerIsGoneAndTheCallbackIsSkipped) {
    SceneObject* o = runtime.GetWorld().CreateObject("Owner");
    auto* owner = o->AddComponent<Fetcher>();
    bool called = false;
    auto slow = Web::Get(Url("/slow"), {.owner = owner, .onDone = [&](WebRequest&) { called = true; }});
    auto fast = Web::Get(Url("/config"), {.owner = owner, .onDone = [&](WebRequest&) { called = true; }});
    runtime.GetWorld().Destroy(o);
    runtime.Frame(1.0f / 60);
    Await(slow);  // ends without waiting for the slow server
    Await(fast);
    for (const auto& r : {slow, fast}) {
        EXPECT_TRUE(r->NetworkError());
        EXPECT_EQ(r->Error(), "the object that made the request is gone");
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(web->PendingCount(), 0u);
}

TEST_F(WebTest, AbortEndsAtOnce) {
    bool called = false;
    auto r = Web::Get(Url("/slow"), {.onDone = [&](WebRequest&) { called = true; }});
    r->Abort();
    // Checked before a frame runs, so Abort has to finish the request within the call itself.
    EXPECT_TRUE(r->NetworkError());
    EXPECT_EQ(r->Error(), "aborted");
    // These frames would give a callback left in the queue its chance to run.
    for (int i = 0; i < 5; ++i) runtime.Frame(1.0f / 60);
    EXPECT_FALSE(called);
}

TEST(WebTls, PeersAreVerified) {
    // The paths are relative, so the test must run from a directory where they resolve.
    const std::string cert = "tests/engine/web/fixtures/test-cert.pem";
    httplib::SSLServer server(cert.c_str(), "tests/engine/web/fixtures/test-key.pem");
    // Comes before the thread starts, since leaving the test later would skip the join.
    ASSERT_TRUE(server.is_valid());
    AddRoutes(server);
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    // Each call builds its own runtime, so the two certificate settings do not mix. The request is
    // held by a shared pointer and can still be read after that runtime is gone.
    auto fetch = [&](WebSystemDef def, const std::string& host) {
        Runtime runtime;
        runtime.AddSubsystem(std::make_unique<WebSystem>(def));
        auto r = Web::Get("https://" + host + ":" + std::to_string(port) + "/config");
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!r->Done() && std::chrono::steady_clock::now() < deadline) {
            runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
        return r;
    };
    auto untrusted = fetch({}, "127.0.0.1");  // self-signed: refused by the system's roots
    EXPECT_TRUE(untrusted->NetworkError());
    // The server's own certificate is passed as the root to check against, so the same connection
    // that failed above now succeeds.
    auto trusted = fetch({.caBundle = cert}, "127.0.0.1");
    EXPECT_EQ(trusted->Status(), 200) << trusted->Error();
    server.stop();
    thread.join();
}

// The runtime has no web service. Get must still return a request that can be read, already
// failed, without a frame.
TEST(WebWithoutService, FailsAtOnceWithOneErrorLine) {
    CaptureSink log;
    Runtime runtime;
    auto r = Web::Get("http://127.0.0.1/");
    EXPECT_TRUE(r->NetworkError());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
}
