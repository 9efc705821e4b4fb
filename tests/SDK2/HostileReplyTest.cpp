// A gateway that answers an SDK call with a reply that costs far more to
// hold or write out than its size (each hostile shape, over loopback HTTP):
// the call ends through its failure path with the refusal, and nothing
// else happens.

#include <gtest/gtest.h>

#include "SDK2/transportLayer/ServerProxy.hpp"
#include "SdkTestSupport.hpp"
#include "support/HostileAmf.hpp"
#include "support/HttpTestServer.hpp"

namespace sdktest {
namespace {

namespace amf = rt::remoting;

TEST(HostileReply, EachShapeEndsTheCallWithTheRefusal) {
    const amf::AmfBudget saved = amf::amfBudget();
    amf::setAmfBudget({8, 1000, 20000});
    LoopScope scope;
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    for (const auto& [name, value] : testsupport::hostile::shapes(30000)) {
        SCOPED_TRACE(name);
        const std::string reply = testsupport::hostile::replyEnvelope(value);
        server.route("POST", "/amf",
                     testsupport::HttpResponse(200, reply).withHeader("Content-Type", "application/x-amf"));
        sdk::AMFServerProxy proxy(server.url("/amf"));
        int calls = 0;
        Json answer;
        proxy.call("AccountService.login", {Json("session"), Json("login"), Json::object()}, [&](bool, const Json& r) {
            ++calls;
            answer = r;
        });
        ASSERT_TRUE(scope.runUntil([&] { return calls > 0; }));
        scope.runFor(50);
        EXPECT_EQ(calls, 1);
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find("too many values"), std::string::npos) << rt::json::stringify(answer);
        EXPECT_NE(error.find(std::to_string(reply.size()) + " bytes"), std::string::npos) << error;
        EXPECT_NE(error.find("at most " + std::to_string(amf::amfValueLimit(reply.size()))), std::string::npos)
            << error;
    }
    amf::setAmfBudget(saved);
}

} // namespace
} // namespace sdktest
