#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "NetFixture.hpp"
#include "runtime/net/HttpTransfer.hpp"
#include "runtime/net/URLLoader.hpp"
#include "support/HttpTestServer.hpp"

namespace {

using nettest::LoadLog;
using Events = std::vector<std::string>;

std::string patterned(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return s;
}

std::string id(int errorID) { return std::to_string(errorID); }

class LocalLoad : public nettest::NetFixture {};

TEST_F(LocalLoad, TextInChunksWithProgressAndNothingInsideLoad) {
    const std::string body = std::string(150000, 'x') + "end";
    writeFile("services/list.xml", "\xEF\xBB\xBF" + body);
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);

    loader.load("./services/list.xml");
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(loader.loading());
    EXPECT_EQ(loop.holds(), 1);
    loop.drain();  // local reads need no waiting: the posted steps run through

    EXPECT_EQ(log.events, (Events{"open", "progress", "complete"}));
    ASSERT_GE(log.progress.size(), 3u);  // 64 KiB chunks
    for (std::size_t i = 1; i < log.progress.size(); ++i) EXPECT_GT(log.progress[i].first, log.progress[i - 1].first);
    const std::int64_t size = static_cast<std::int64_t>(body.size() + 3);
    EXPECT_EQ(log.progress.back(), std::make_pair(size, size));
    EXPECT_EQ(loader.data(), body);  // the byte order mark is dropped from text
    EXPECT_EQ(loader.bytesLoaded(), size);
    EXPECT_FALSE(loader.loading());
    EXPECT_EQ(loop.holds(), 0);
}

TEST_F(LocalLoad, BinaryKeepsEveryByte) {
    const std::string raw = "\xEF\xBB\xBF" + patterned(70000);
    writeFile("assets/a.bin", raw);
    rt::URLLoader loader;
    loader.setDataFormat(rt::URLLoaderDataFormat::Binary);
    LoadLog log;
    log.attach(loader);
    loader.load("assets/a.bin");
    loop.drain();
    ASSERT_EQ(log.events.back(), "complete");
    ASSERT_EQ(loader.bytes().size(), raw.size());
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), loader.bytes().begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST_F(LocalLoad, FailuresAndRefusalsEndInExactlyOneEvent) {
    writeFile("adir/inner.txt", "x");
    std::filesystem::create_symlink("/etc", app / "escape");
    struct Case {
        std::string url;
        std::string event;
    };
    const std::vector<Case> cases = {
        {"./missing.xml", "ioError:" + id(rt::NetErrorID::MissingFile)},
        {"adir/nope/deeper.txt", "ioError:" + id(rt::NetErrorID::MissingFile)},
        {"./adir", "ioError:" + id(rt::NetErrorID::ReadFailed)},
        {"../outside.txt", "securityError:" + id(rt::NetErrorID::PathRefused)},
        {"/etc/hostname", "securityError:" + id(rt::NetErrorID::PathRefused)},
        {"escape/hostname", "securityError:" + id(rt::NetErrorID::PathRefused)},
        {"", "securityError:" + id(rt::NetErrorID::PathRefused)},
        {"file:///etc/hostname", "securityError:" + id(rt::NetErrorID::SchemeRefused)},
        {"ftp://127.0.0.1/x", "securityError:" + id(rt::NetErrorID::SchemeRefused)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        rt::URLLoader loader;
        LoadLog log;
        log.attach(loader);
        loader.load(c.url);
        EXPECT_TRUE(log.events.empty());
        loop.drain();
        loop.advance(1000);
        EXPECT_EQ(log.events, (Events{c.event}));
        EXPECT_FALSE(log.errorText.empty());
        EXPECT_TRUE(loader.data().empty());
        EXPECT_EQ(loop.holds(), 0);
    }
}

TEST_F(LocalLoad, AServerCallNeverReadsAFile) {
    writeFile("gateway.amf", "a file, not a server");
    for (const char* address : {"gateway.amf", "./gateway.amf"}) {
        rt::URLRequest request(address, rt::URLRequestMethod::POST);
        request.remoteOnly = true;
        rt::URLLoader loader;
        LoadLog log;
        log.attach(loader);
        loader.load(request);
        loop.drain();
        EXPECT_EQ(log.events, (Events{"securityError:" + id(rt::NetErrorID::SchemeRefused)})) << address;
        EXPECT_TRUE(loader.data().empty());
    }
}

TEST_F(LocalLoad, CloseAndDestructionCancelSilently) {
    writeFile("big.bin", patterned(300000));
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load("big.bin");
    loop.drain();
    ASSERT_EQ(log.events.back(), "complete");

    // Close from inside the first progress event: nothing more follows.
    LoadLog after;
    after.attach(loader);
    loader.addEventListener(rt::ProgressEvent::PROGRESS, rt::Callback::fromFunction([&](rt::Event&) { loader.close(); }));
    loader.load("big.bin");
    loop.drain();
    EXPECT_EQ(after.events, (Events{"open", "progress"}));
    EXPECT_EQ(loop.holds(), 0);

    auto doomed = std::make_unique<rt::URLLoader>();
    doomed->load("big.bin");
    loop.post([] {});
    loop.runOnce(0);
    doomed.reset();
    loop.drain();
    EXPECT_EQ(loop.holds(), 0);
}

TEST_F(LocalLoad, ALoadStartedFromCompleteRunsNormally) {
    writeFile("first.txt", "one");
    writeFile("second.txt", "two");
    rt::URLLoader loader;
    std::vector<std::string> seen;
    loader.addEventListener(rt::Event::COMPLETE, rt::Callback::fromFunction([&](rt::Event&) {
        seen.push_back(loader.data());
        if (seen.size() == 1) loader.load("second.txt");
    }));
    loader.load("first.txt");
    loop.drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

class HttpLoad : public nettest::NetFixture {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    testsupport::HttpTestServer server;
};

TEST_F(HttpLoad, TextAndBytesFollowingRedirects) {
    server.route("/hello", testsupport::HttpResponse(200, "h\xC3\xA9llo").withHeader("Content-Type", "text/plain; charset=utf-8"));
    server.route("/old", testsupport::HttpResponse(302, "moved").withHeader("Location", "/bin"));
    const std::string binary = patterned(1000);
    server.route("/bin", testsupport::HttpResponse(200, binary));

    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load(server.url("/hello"));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(loop.holds(), 1);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(log.events, (Events{"open", "httpStatus:200", "progress", "complete"}));
    EXPECT_EQ(loader.data(), "h\xC3\xA9llo");
    EXPECT_EQ(loader.status(), 200);
    EXPECT_NE(std::find(log.headers.begin(), log.headers.end(),
                        std::make_pair(std::string("Content-Type"), std::string("text/plain; charset=utf-8"))),
              log.headers.end());

    LoadLog after;
    after.attach(loader);
    loader.setDataFormat(rt::URLLoaderDataFormat::Binary);
    loader.load(server.url("/old"));
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(after.events, (Events{"open", "httpStatus:200", "progress", "complete"}));
    EXPECT_EQ(after.responseURL, server.url("/bin"));
    EXPECT_EQ(std::string(loader.bytes().begin(), loader.bytes().end()), binary);
    EXPECT_EQ(loader.bytesTotal(), 1000);
}

TEST_F(HttpLoad, LargeBodyReportsGrowingProgress) {
    const std::string big = patterned(4 * 1024 * 1024);
    server.route("/big", testsupport::HttpResponse(200, big));
    rt::URLLoader loader;
    loader.setDataFormat(rt::URLLoaderDataFormat::Binary);
    LoadLog log;
    log.attach(loader);
    loader.load(server.url("/big"));
    ASSERT_TRUE(loop.settle(5000));
    ASSERT_EQ(log.events.back(), "complete");
    ASSERT_GE(log.progress.size(), 2u);
    for (std::size_t i = 1; i < log.progress.size(); ++i) EXPECT_GT(log.progress[i].first, log.progress[i - 1].first);
    const auto size = static_cast<std::int64_t>(big.size());
    EXPECT_EQ(log.progress.front().second, size);
    EXPECT_EQ(log.progress.back(), std::make_pair(size, size));
    EXPECT_TRUE(loader.data() == big);
}

TEST_F(HttpLoad, PostSendsBodyTypeAndHeaders) {
    server.route("POST", "/sindex.php", [](const testsupport::HttpRequest& r) {
        return testsupport::HttpResponse(200, "a=" + std::to_string(r.body.size()));
    });
    rt::URLRequest request(server.url("/sindex.php?x=1"), rt::URLRequestMethod::POST);
    request.body = std::string("QUERY_STRING=abc\0def", 20);
    request.requestHeaders = {{"X-Client", "quarklab"}};
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load(request);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(log.events.back(), "complete");
    EXPECT_EQ(loader.data(), "a=20");
    ASSERT_EQ(server.requestCount(), 1u);
    const auto got = server.requests().front();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/sindex.php");
    EXPECT_EQ(got.query, "x=1");
    EXPECT_EQ(got.body, request.body);
    EXPECT_EQ(got.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.header("X-Client"), "quarklab");
}

TEST_F(HttpLoad, HeadProbeGetsStatusAndNoBody) {
    server.route("/p", testsupport::HttpResponse(200, "body that HEAD must not get"));
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load(rt::URLRequest(server.url("/p"), rt::URLRequestMethod::HEAD));
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(log.events, (Events{"open", "httpStatus:200", "complete"}));
    EXPECT_TRUE(loader.data().empty());
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().front().method, "HEAD");
}

TEST_F(HttpLoad, FailuresAreDistinctAndEndInOneIoError) {
    server.route("/missing-page", testsupport::HttpResponse(404, "no such page"));
    server.route("/boom", testsupport::HttpResponse(503, "down"));
    server.route("/slow", testsupport::HttpResponse(200, "late").withDelay(3000));
    server.route("/hangup", testsupport::HttpResponse::dropped());
    testsupport::HttpTestServer gone;
    ASSERT_TRUE(gone.start());
    const std::string refusedUrl = gone.url("/x");
    gone.stop();

    struct Case {
        std::string url;
        Events events;
    };
    const std::string io = "ioError:";
    const std::vector<Case> cases = {
        {server.url("/missing-page"), {"open", "httpStatus:404", "progress", io + id(rt::NetErrorID::HttpStatus)}},
        {server.url("/boom"), {"open", "httpStatus:503", "progress", io + id(rt::NetErrorID::HttpStatus)}},
        {refusedUrl, {io + id(rt::NetErrorID::ConnectFailed)}},
        {server.url("/slow"), {io + id(rt::NetErrorID::Timeout)}},
        {server.url("/hangup"), {io + id(rt::NetErrorID::TransferFailed)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        rt::URLRequest request(c.url);
        request.idleTimeoutMs = 150;
        rt::URLLoader loader;
        LoadLog log;
        log.attach(loader);
        loader.load(request);
        EXPECT_TRUE(log.events.empty());
        ASSERT_TRUE(loop.settle(3000));
        runFor(30);  // nothing arrives after the failure
        EXPECT_EQ(log.events, c.events);
        EXPECT_NE(log.errorText.find("127.0.0.1"), std::string::npos) << log.errorText;
    }
}

TEST_F(HttpLoad, RepliesPastTheLimitFailLikeABrokenTransfer) {
    // 2 GB announced: refused at its first bytes, far from the whole.
    server.route("/huge", testsupport::HttpResponse(200).streamed(std::int64_t(2) << 30, true));
    server.route("/drip", testsupport::HttpResponse(200).streamed(200000, false));
    server.route("/fits", testsupport::HttpResponse(200).streamed(100000, false));
    struct Case {
        std::string path;
        std::int64_t limit;
        bool completes;
        std::string sizeText;  // the size the error names
    };
    const std::vector<Case> cases = {
        {"/huge", 0, false, "announced 2147483648 bytes, the limit is 33554432 bytes"},
        {"/drip", 100000, false, "the limit is 100000 bytes"},
        {"/fits", 100000, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        rt::URLRequest request(server.url(c.path));
        if (c.limit) request.maxReplyBytes = c.limit;
        rt::URLLoader loader;
        loader.setDataFormat(rt::URLLoaderDataFormat::Binary);
        LoadLog log;
        log.attach(loader);
        loader.load(request);
        ASSERT_TRUE(loop.settle(10000));
        runFor(20);
        ASSERT_FALSE(log.events.empty());
        if (c.completes) {
            EXPECT_EQ(log.events.back(), "complete");
            EXPECT_EQ(loader.data().size(), 100000u);
            continue;
        }
        EXPECT_EQ(log.events.back(), "ioError:" + id(rt::NetErrorID::TransferFailed));
        EXPECT_EQ(std::count(log.events.begin(), log.events.end(), log.events.back()), 1);
        EXPECT_NE(log.errorText.find(c.sizeText), std::string::npos) << log.errorText;
        EXPECT_LE(loader.bytesLoaded(), c.limit ? c.limit : rt::kDefaultMaxReplyBytes);
    }

    // The process-wide setting is the default of new requests.
    rt::setDefaultMaxReplyBytes(50000);
    rt::URLRequest request(server.url("/fits"));
    rt::setDefaultMaxReplyBytes(0);
    EXPECT_EQ(request.maxReplyBytes, 50000);
    EXPECT_EQ(rt::URLRequest().maxReplyBytes, rt::kDefaultMaxReplyBytes);
}

TEST_F(HttpLoad, RefusedRequestsNeverReachTheServer) {
    server.route("/x", testsupport::HttpResponse());
    std::vector<rt::URLRequest> requests(3, rt::URLRequest(server.url("/x")));
    requests[0].requestHeaders = {{"X-Injected", "a\r\nHost: elsewhere"}};
    requests[1].requestHeaders = {{"Bad Name", "v"}};
    requests[2].method = rt::URLRequestMethod::POST;
    requests[2].contentType = "text/plain\r\nX-Other: 1";
    for (const auto& r : requests) {
        rt::URLLoader loader;
        LoadLog log;
        log.attach(loader);
        loader.load(r);
        ASSERT_TRUE(loop.settle(3000));
        EXPECT_EQ(log.events, (Events{"securityError:" + id(rt::NetErrorID::HeaderRefused)}));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpLoad, ErrorTextsHideCredentialsAndQueries) {
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load("gopher://user:secret@127.0.0.1/?token=abc");
    loop.drain();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.errorText.find("secret"), std::string::npos) << log.errorText;
    EXPECT_EQ(log.errorText.find("abc"), std::string::npos) << log.errorText;

    server.route("/gone", testsupport::HttpResponse(404));
    LoadLog after;
    after.attach(loader);
    std::string url = server.url("/gone?session=abc");
    url.insert(url.find("127."), "player:secret@");
    loader.load(url);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(after.events.back(), "ioError:" + id(rt::NetErrorID::HttpStatus));
    EXPECT_EQ(after.errorText.find("secret"), std::string::npos) << after.errorText;
    EXPECT_EQ(after.errorText.find("abc"), std::string::npos) << after.errorText;
}

TEST_F(HttpLoad, CloseReloadAndDestructionCancelWithoutEvents) {
    server.route("/slow", testsupport::HttpResponse(200, "late").withDelay(100));
    server.route("/fast", testsupport::HttpResponse(200, "fast"));
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);

    loader.load(server.url("/slow"));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    loader.close();
    EXPECT_EQ(loop.holds(), 0);
    runFor(150);  // the answer comes and goes unseen
    EXPECT_TRUE(log.events.empty());

    // A second load replaces the first.
    loader.load(server.url("/slow"));
    loader.load(server.url("/fast"));
    ASSERT_TRUE(loop.settle(3000));
    runFor(150);
    EXPECT_EQ(log.events, (Events{"open", "httpStatus:200", "progress", "complete"}));
    EXPECT_EQ(loader.data(), "fast");

    // Closing inside "open" drops what already arrived with it.
    rt::URLLoader closer;
    LoadLog closed;
    closed.attach(closer);
    closer.addEventListener(rt::Event::OPEN, rt::Callback::fromFunction([&](rt::Event&) { closer.close(); }));
    closer.load(server.url("/fast"));
    ASSERT_TRUE(runUntil([&] { return !closed.events.empty(); }));
    runFor(50);
    EXPECT_EQ(closed.events, (Events{"open"}));

    auto doomed = std::make_unique<rt::URLLoader>();
    doomed->load(server.url("/slow"));
    loop.runOnce(20);
    doomed.reset();
    EXPECT_EQ(loop.holds(), 0);
    runFor(150);
}

TEST_F(HttpLoad, RealClockLoopDrivesTransfersToo) {
    server.route("/data", testsupport::HttpResponse(200, "real").withDelay(20));
    rt::EventLoop realLoop(rt::ClockMode::Real);
    rt::URLLoader loader(&realLoop);
    LoadLog log;
    log.attach(loader);
    loader.addEventListener(rt::Event::COMPLETE, rt::Callback::fromFunction([&](rt::Event&) { realLoop.quit(); }));
    realLoop.callLater(3000, [&] { realLoop.quit(); });  // a limit, should the load hang
    loader.load(server.url("/data"));
    realLoop.run();
    EXPECT_EQ(log.events, (Events{"open", "httpStatus:200", "progress", "complete"}));
    EXPECT_EQ(loader.data(), "real");
}

TEST_F(HttpLoad, ATricklingAnswerEndsAtTheDeadlineLikeASilentOne) {
    // A byte every 20 ms keeps the idle timeout from ever firing.
    server.route("/drip", testsupport::HttpResponse(200, "x").dripped(20));

    rt::URLRequest bounded(server.url("/drip"));
    bounded.idleTimeoutMs = 5000;
    bounded.deadlineMs = 300;
    rt::URLLoader loader;
    LoadLog log;
    log.attach(loader);
    loader.load(bounded);
    ASSERT_TRUE(loop.settle(5000)) << "the deadline ends the load";
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "ioError:" + id(rt::NetErrorID::Timeout));
    EXPECT_NE(log.errorText.find("within 300 ms"), std::string::npos) << log.errorText;
    EXPECT_GT(loader.bytesLoaded(), 0) << "bytes did arrive before the end";
    EXPECT_EQ(loop.now(), 0) << "the load held the virtual clock throughout";
    runFor(60);
    EXPECT_EQ(log.events.back(), "ioError:" + id(rt::NetErrorID::Timeout)) << "nothing arrives after the end";

    // Without a deadline the same answer outlasts an idle timeout many times over.
    rt::URLRequest unbounded(server.url("/drip"));
    unbounded.idleTimeoutMs = 150;
    unbounded.deadlineMs = 0;
    rt::URLLoader open;
    LoadLog openLog;
    openLog.attach(open);
    open.load(unbounded);
    EXPECT_FALSE(loop.settle(700));
    EXPECT_TRUE(openLog.events.empty() || openLog.events.back() == "progress");
    open.close();
}

TEST(SameOriginRedirects, OnlyTheSameSchemeHostAndPortAndNoBodySentAgain) {
    struct Case {
        std::string current, location;
        long status;
        bool sendsBody;
        std::string refusal; // empty: followed
    };
    const std::string a = "http://game.example:8080/amf/";
    const std::vector<Case> cases = {
        {a, "/amf/next", 302, false, ""},
        {a, "next", 301, true, ""}, // a POST turned into a GET, without its body
        {a, "http://GAME.example:8080/x", 303, true, ""},
        {"https://game.example/amf/", "https://game.example:443/x", 302, false, ""},
        {a, "http://game.example:8081/x", 302, false, "another server (http://game.example:8081)"},
        {a, "http://elsewhere.example:8080/x", 302, false, "another server (http://elsewhere.example:8080)"},
        {"https://game.example/amf/", "http://game.example/amf/", 302, false,
         "another server (http://game.example:80)"},
        {a, "https://game.example:8080/x", 302, false, "another server"},
        {a, "/amf/again", 307, true, "send the request's body again"},
        {a, "/amf/again", 308, true, "send the request's body again"},
        {a, "/amf/again", 307, false, ""},
        {a, "ftp://game.example:8080/x", 302, false, "another server"},
        {a, "http://[::1", 302, false, "cannot be read"},
        {a, "http://elsewhere.example/", 200, false, ""}, // not a redirect
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current + " -> " + c.location + " " + std::to_string(c.status));
        const std::string refusal =
            rt::detail::sameOriginRefusal(c.current, c.current, c.location, c.status, c.sendsBody);
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("Redirect " + std::to_string(c.status)), std::string::npos) << refusal;
        }
    }
}

TEST_F(HttpLoad, ServerCallsFollowNoRedirectToAnotherServerAndSendNoBodyTwice) {
    testsupport::HttpTestServer other;
    ASSERT_TRUE(other.start());
    other.route("/steal", testsupport::HttpResponse(200, "stolen"));
    server.route("/target", [](const testsupport::HttpRequest& r) {
        return testsupport::HttpResponse(200, r.method + ":" + r.body);
    });
    server.route("/same", testsupport::HttpResponse(302, "").withHeader("Location", "/target"));
    server.route("/port", testsupport::HttpResponse(302, "").withHeader("Location", other.url("/steal")));
    const std::string byName = "http://localhost:" + std::to_string(server.port()) + "/target";
    server.route("/name", testsupport::HttpResponse(302, "").withHeader("Location", byName));
    server.route("/keep", testsupport::HttpResponse(307, "").withHeader("Location", "/target"));

    struct Case {
        std::string path;
        rt::URLRequestMethod method;
        rt::RedirectPolicy policy;
        std::string data;    // the answer of a followed redirect
        std::string refusal; // part of the error text of a refused one
    };
    using M = rt::URLRequestMethod;
    using P = rt::RedirectPolicy;
    const std::vector<Case> cases = {
        {"/same", M::GET, P::SameOrigin, "GET:", ""},
        {"/same", M::POST, P::SameOrigin, "GET:", ""},
        {"/port", M::POST, P::SameOrigin, "", "another server"},
        {"/name", M::GET, P::SameOrigin, "", "another server (http://localhost:"},
        {"/keep", M::POST, P::SameOrigin, "", "body again"},
        {"/port", M::GET, P::Any, "stolen", ""}, // loads of anything else follow as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.method == M::POST ? " POST" : " GET"));
        server.clearRequests();
        other.clearRequests();
        rt::URLRequest request(server.url(c.path), c.method);
        request.body = "token=secret";
        request.redirects = c.policy;
        rt::URLLoader loader;
        LoadLog log;
        log.attach(loader);
        loader.load(request);
        ASSERT_TRUE(loop.settle(3000));
        ASSERT_FALSE(log.events.empty());
        if (c.refusal.empty()) {
            EXPECT_EQ(log.events.back(), "complete");
            EXPECT_EQ(loader.data(), c.data);
        } else {
            EXPECT_EQ(log.events.back(), "ioError:" + id(rt::NetErrorID::RedirectRefused));
            EXPECT_NE(log.errorText.find(c.refusal), std::string::npos) << log.errorText;
            EXPECT_EQ(other.requestCount(), 0u);
            EXPECT_EQ(server.requestCount(), 1u) << "only the first request went out";
        }
    }
}

}  // namespace
