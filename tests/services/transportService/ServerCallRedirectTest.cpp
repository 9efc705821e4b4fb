// Server calls over the runtime's HTTP client against loopback: a remote-
// object call (the connection the transport service and the SDK share) and
// a form post follow a redirect only on the same server, never send their
// body twice, and a refused redirect is a failed call that says why.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "runtime/remoting/NetConnection.hpp"
#include "services/transportService/proxies/ServerProxies.hpp"
#include "support/HttpTestServer.hpp"

namespace {

namespace remoting = rt::remoting;
using testsupport::HttpResponse;

class ServerCallRedirect : public ::testing::Test {
protected:
    void SetUp() override {
        rt::EventLoop::install(&loop);
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(elsewhere.start());
        elsewhere.route("/gw", HttpResponse(200, "stolen"));
        // The final answer: an envelope for remote objects, form variables for posts.
        server.route("POST", "/final", [](const testsupport::HttpRequest&) {
            remoting::Envelope env;
            env.version = 3;
            env.messages.push_back({"/1/onResult", "null", remoting::Value(std::string("ok"))});
            return HttpResponse(200, remoting::encodeEnvelope(env));
        });
        server.route("GET", "/final", HttpResponse(200, "status=ok"));
        server.route("/same", HttpResponse(302).withHeader("Location", "/final"));
        server.route("/keep", HttpResponse(307).withHeader("Location", "/final"));
        server.route("/away", HttpResponse(302).withHeader("Location", elsewhere.url("/gw")));
    }
    void TearDown() override { rt::EventLoop::install(nullptr); }

    // The outcome of one remote-object call: "result", or the status text.
    std::string remoteObjectCall(const std::string& path) {
        remoting::NetConnection connection;
        connection.connect(server.url(path));
        std::optional<std::string> outcome;
        connection.setStatusHandler([&](const remoting::NetStatus& s) { outcome = s.description; });
        connection.call("API.event", {[&](const remoting::Value&) { outcome = "result"; }, nullptr},
                        {remoting::Value(std::string("token"))});
        EXPECT_TRUE(loop.settle(3000));
        loop.drain();
        return outcome.value_or("no end");
    }
    // The outcome of one form post: "status=ok" style text, or the failure.
    std::string formPost(const std::string& path) {
        services::transportHTTPService::proxies::HttpServerProxy proxy(server.url("/"));
        std::optional<std::string> outcome;
        proxy.call(path.substr(1), {{{"QUERY_STRING", "secret"}}, {}},
                   [&](bool ok, const services::transportHTTPService::ProxyReply& reply, const std::string& text) {
                       outcome = ok ? reply.json.dump() : text;
                   });
        EXPECT_TRUE(loop.settle(3000));
        loop.drain();
        return outcome.value_or("no end");
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    testsupport::HttpTestServer server, elsewhere;
};

TEST_F(ServerCallRedirect, OnlyTheSameServerAndNeverTheBodyAgain) {
    struct Case {
        std::string path;
        bool remoteObject;
        std::string outcome;  // a part of it
        std::size_t requests; // that reached this server
    };
    const std::vector<Case> cases = {
        // Followed as a GET, without the body: the gateway gets no second call.
        {"/same", false, "\"status\":\"ok\"", 2},
        {"/same", true, "not a remoting envelope", 2},
        {"/keep", true, "Redirect 307 from http://127.0.0.1:", 1},
        {"/keep", false, "refused: it would send the request's body again", 1},
        {"/away", true, "refused: it leads to another server (http://127.0.0.1:" + std::to_string(elsewhere.port()), 1},
        {"/away", false, "refused: it leads to another server", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.remoteObject ? " remote object" : " form post"));
        server.clearRequests();
        elsewhere.clearRequests();
        const std::string outcome = c.remoteObject ? remoteObjectCall(c.path) : formPost(c.path);
        EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
        EXPECT_EQ(server.requestCount(), c.requests);
        EXPECT_EQ(elsewhere.requestCount(), 0u) << "nothing reaches another server";
        for (const auto& r : server.requests())
            if (r.path == "/final") EXPECT_EQ(r.body, "") << "the body went out once";
    }
}

} // namespace
