// The arcade game base's initial server call on the real transport service,
// against the stand-in game server on loopback: the game starts only after
// the reply; a failed call is traced and leaves the game unstarted.

#include <memory>
#include <string>
#include <vector>

#include "TransportTestRig.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "gameBase/GameBase.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "support/GameServerProcess.hpp"

namespace transporttest {
namespace {

// This key and the token below go both into the server's tables and into the client's flash vars.
// The two sides have to agree, so change them only here.
const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "00112233445566778899aabbccddeeff";

// The function name and the one argument come back in the expected request text as
// "Bounce.start",{"mode":"easy"}.
class StartConfig : public gameBase::GameFrameworkConfig {
public:
    StartConfig() {
        setInitialCall_phpFunction("Bounce.start");
        setInitialCall_args(gameBase::RpcArgs{{"mode", std::string("easy")}});
    }
};

// Logs the two steps that follow a good reply, in the order in which they happen. After a failed
// call the journal has to stay empty.
class BounceGame : public gameBase::GameBase {
public:
    void initialCall() { makeInitialRPCCall(); }
    std::vector<std::string> journal;

protected:
    void userInit() override { setGameFrameworkConfig(std::make_shared<StartConfig>()); }
    void initCallSuccessHandler_qstate(ReplyEvent& reply) override {
        // Logs the query that the reply belongs to, or "-" when the reply carries no request, so a
        // missing one shows up as a mismatch and not as a crash.
        journal.push_back("reply " + (reply.request() ? reply.request()->requestQuery() : std::string("-")));
    }
    void startLevel() override {
        journal.push_back("startLevel");
        // The only place where this game starts its timer, so timerRunning() tells the tests
        // whether the start was reached.
        startTimer();
    }
};

class ArcadeStart : public TransportTest {
protected:
    // The order matters: the scenario is set before the server starts, the tables are filled while
    // it runs, and the client starts last. A failed ASSERT leaves only this helper, possibly
    // before the game exists.
    void start(const std::string& scenario = "") {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = std::make_unique<testsupport::GameServerProcess>("arcade-start-" + name);
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(server->sql("INSERT INTO users (id, userName, password, token, worldId) VALUES (7, 'ann', 'pw1', '" +
                                std::string(kToken) + "', 2);"
                                "INSERT INTO settings (name, value) VALUES ('key', '" + kKey + "');"
                                "INSERT INTO form_replies (command, reply) VALUES ('RPC', '<ok/>');"));
        // userId and token match the user row inserted above. The addresses can be filled in only
        // now, after the server has started and its port is known.
        core.flashVars = {{"userName", "ann"},
                          {"userId", "7"},
                          {"AMFdomain", server->base() + "/amf"},
                          {"NAPIdomain", "127.0.0.1:" + std::to_string(server->port())},
                          {"key", kKey},
                          {"token", kToken}};
        startTransport();
        // The transport becomes ready some time after its start. The game must wait for that,
        // because its init() picks up the service, as the last check here confirms.
        ASSERT_TRUE(waitFor([this] { return ready > 0; }));
        game = std::make_shared<BounceGame>();
        game->setBaseProperties(&core, "Bounce", 7100);
        game->init();
        ASSERT_TRUE(game->serviceAggregation()->transportHTTPService());
    }
    void TearDown() override {
        // The game is null when start() stopped early. Otherwise it is cleaned up and released
        // before the base class takes down the transport and the core that it uses.
        if (game) {
            core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
            game->cleanup(unloaded);
        }
        game.reset();
        TransportTest::TearDown();
    }

    std::unique_ptr<testsupport::GameServerProcess> server;
    std::shared_ptr<BounceGame> game;
    base::DebugCapture debug;
};

TEST_F(ArcadeStart, TheGameStartsOnlyAfterTheInitialReply) {
    start();
    game->initialCall();
    // makeInitialRPCCall() returns before the reply is handled, so at this point neither the reply
    // handler nor startLevel() may have run.
    EXPECT_TRUE(game->journal.empty());
    EXPECT_FALSE(game->timerRunning());
    ASSERT_TRUE(waitFor([&] { return game->journal.size() == 2; }));
    // The 7 after RPC( is the userId from the flash vars. The reply is logged before startLevel,
    // which proves the order and not just that both happened.
    EXPECT_EQ(game->journal, (std::vector<std::string>{R"(reply 1,RPC(7,"Bounce.start",{"mode":"easy"}))",
                                                       "startLevel"}));
    EXPECT_TRUE(game->timerRunning());
}

TEST_F(ArcadeStart, AFailedInitialCallIsTracedAndTheGameDoesNotStart) {
    // The rule answers a request matching RPC with an error, once.
    start(R"({"rules":[{"match":"RPC","action":"error","severity":"1","message":"Closed","times":1}]})");
    game->initialCall();
    auto traced = [&] {
        for (const auto& line : debug.lines())
            if (line.find("initCallErrorHandler(), init call: Bounce.start has failed.") != std::string::npos)
                return true;
        return false;
    };
    // An empty journal would also be seen before any answer arrived. Waiting for the trace first
    // makes the two checks below say something about the failure.
    ASSERT_TRUE(waitFor(traced));
    EXPECT_TRUE(game->journal.empty());
    EXPECT_FALSE(game->timerRunning());
}

} // namespace
} // namespace transporttest
