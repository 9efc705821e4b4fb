#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "runtime/net/URLMonitor.hpp"
#include "support/HttpTestServer.hpp"

namespace {

class Monitor : public nettest::NetFixture {
protected:
    void watch(rt::URLMonitor& m) {
        m.addEventListener(rt::StatusEvent::STATUS, rt::Callback::fromFunction([this](rt::Event& e) {
            auto& s = dynamic_cast<rt::StatusEvent&>(e);
            notices.push_back(s.available());
            codes.push_back(s.code());
        }));
    }
    rt::URLRequest probe(const std::string& url) { return rt::URLRequest(url, rt::URLRequestMethod::HEAD); }

    testsupport::HttpTestServer server;
    std::vector<bool> notices;
    std::vector<std::string> codes;
};

TEST_F(Monitor, ReportsFirstCheckAndEveryChangeOnly) {
    ASSERT_TRUE(server.start());
    const int port = server.port();
    server.route("/amfp", testsupport::HttpResponse());
    rt::URLMonitor monitor(probe(server.url("/amfp")), 1000);
    watch(monitor);

    monitor.start();
    EXPECT_TRUE(notices.empty());  // checks run on the loop, not inside start()
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{true}));
    EXPECT_TRUE(monitor.available());
    EXPECT_EQ(server.requests().front().method, "HEAD");

    loop.advance(1000);  // a timed check that changes nothing stays quiet
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(notices.size(), 1u);

    server.stop();
    loop.advance(1000);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
    EXPECT_FALSE(monitor.available());

    // With no polling only a network change makes it look again.
    monitor.setPollInterval(0);
    ASSERT_TRUE(server.start(port));
    loop.advance(60000);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices.size(), 2u);
    rt::URLMonitor::notifyNetworkChange();
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(codes, (std::vector<std::string>{"Service.available", "Service.unavailable", "Service.available"}));
}

TEST_F(Monitor, AnyHttpAnswerCountsAsAvailable) {
    ASSERT_TRUE(server.start());
    server.route("/missing", testsupport::HttpResponse(404));
    server.route("/busy", testsupport::HttpResponse(503));
    server.route("/hangup", testsupport::HttpResponse::dropped());
    struct Case {
        std::string path;
        bool available;
    };
    for (const Case& c : {Case{"/missing", true}, Case{"/busy", true}, Case{"/hangup", false}}) {
        SCOPED_TRACE(c.path);
        notices.clear();
        rt::URLMonitor monitor(probe(server.url(c.path)));
        watch(monitor);
        monitor.start();
        ASSERT_TRUE(loop.settle(3000));
        EXPECT_EQ(notices, (std::vector<bool>{c.available}));
    }
}

TEST_F(Monitor, UnreachablePollsAtItsIntervalUntilStopped) {
    ASSERT_TRUE(server.start());
    server.route("/p", testsupport::HttpResponse::dropped());  // never an HTTP answer
    rt::URLMonitor monitor(probe(server.url("/p")), 0);
    watch(monitor);
    // The device pattern: poll every ten seconds while unreachable.
    monitor.addEventListener(rt::StatusEvent::STATUS, rt::Callback::fromFunction([&](rt::Event&) {
        monitor.setPollInterval(monitor.available() ? 0 : 10000);
    }));
    monitor.start();
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{false}));

    loop.advance(9999);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 1u);
    loop.advance(1);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 2u);

    server.route("/p", testsupport::HttpResponse());
    loop.advance(10000);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{false, true}));
    loop.advance(50000);  // available again: no more polling
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 3u);

    monitor.stop();
    rt::URLMonitor::notifyNetworkChange();
    loop.advance(50000);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(Monitor, RefusedConnectionIsUnavailableAndDestructionMidCheckIsSafe) {
    ASSERT_TRUE(server.start());
    const std::string url = server.url("/p");
    server.stop();
    rt::URLMonitor monitor(probe(url));
    watch(monitor);
    monitor.start();
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(notices, (std::vector<bool>{false}));

    auto doomed = std::make_unique<rt::URLMonitor>(probe(url), 10);
    doomed->start();
    loop.runOnce(0);
    doomed.reset();
    rt::URLMonitor::notifyNetworkChange();  // only the live monitor checks
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(loop.holds(), 0);
}

}  // namespace
