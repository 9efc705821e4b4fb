/*
 * Runs the socket publisher against a real local TCP listener and compares the messages that
 * arrive. Until the connection is up, log messages and level additions are held; once it is, the
 * greeting goes out first, then the held messages, then the default colours. The event loop runs
 * on virtual time and drives the connection through settle, while the bytes reach the listener in
 * real time, so tests settle the loop first and then wait for a message count. Messages end with a
 * zero byte, which is how the fixture splits the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "services/logService/formatters/DefaultFormatter.hpp"
#include "services/logService/publishers/SosMaxPublisher.hpp"
#include "services/logService/utils/ColorUtility.hpp"
#include "support/HttpTestServer.hpp"

namespace {

using services::logService::interfaces::LogEntry;
using services::logService::publishers::SosMaxPublisher;
using services::logService::utils::ColorUtility;

// The colour is written in decimal, so 0x00FF00 goes out as 65280. The line break at the end
// belongs to the message.
std::string colorMessage(const std::string& level, std::int32_t color) {
    return "<setKey><name>" + level + "</name><color>" + std::to_string(color) + "</color></setKey>\n";
}

class SocketConsole : public ::testing::Test {
protected:
    SocketConsole() {
        // The publisher works through the installed loop, so this must happen before a test
        // creates one. The members are already constructed when this body runs.
        rt::EventLoop::install(&loop);
        services::logService::formatters::DefaultFormatter::resetSharedState();
    }
    ~SocketConsole() override {
        // The installed pointer refers to a member of this fixture and has to be taken back before
        // that member is destroyed.
        rt::EventLoop::install(nullptr);
        services::logService::formatters::DefaultFormatter::resetSharedState();
    }
    LogEntry entry(std::string level, base::ReportValues values) {
        return LogEntry{std::move(level), "pkg.a", "Cls", std::nullopt, std::nullopt, ++number_, std::move(values)};
    }
    // What the console received, as messages.
    std::vector<std::string> receivedMessages() {
        // A message counts once its zero byte has arrived. Text after the last zero byte is left
        // out, so a half-received message is neither counted nor compared.
        std::vector<std::string> messages;
        std::string current;
        for (char c : listener.received()) {
            if (c == '\0') {
                messages.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        return messages;
    }

    // Waits (in real time) until the console holds that many messages.
    bool runUntilMessages(std::size_t count) {
        // The byte count is out of reach, so the time limit ends each wait. After 500 rounds the
        // loop gives up and the result is false, which fails the test instead of hanging it.
        for (int i = 0; i < 500 && receivedMessages().size() < count; ++i) listener.waitForReceived(SIZE_MAX, 10);
        return receivedMessages().size() >= count;
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    testsupport::TcpTestListener listener;
    int number_ = 0;
};

TEST_F(SocketConsole, HoldsMessagesUntilConnectedThenSendsThemAfterTheGreeting) {
    ASSERT_TRUE(listener.start());
    // The last option decides whether the console is cleared on connecting. With false the
    // greeting is the first message; with true, as in the next test, the clear message precedes
    // it.
    SosMaxPublisher console({"127.0.0.1", listener.port(), false});
    console.addLevel("INFO_Mod");
    console.setColorForLevel("INFO", 0x123456);  // not connected: lost
    console.write(entry("INFO", {"line one\nline two"}));
    console.write(entry("DEBUG_Unknown", {"not an enabled level"}));
    EXPECT_FALSE(console.connected());
    // Nothing has been sent up to here; settling the loop lets the connection complete and the
    // held messages leave.
    ASSERT_TRUE(loop.settle(5000));
    ASSERT_TRUE(console.connected());

    // The held level comes before the held log message because it was added first. 0xFFFF95 is
    // 16777109, the default INFO colour, and INFO_Mod gets that colour moved by one step of -1.
    const std::vector<std::string> expected{
        SosMaxPublisher::logMessage("null", {SosMaxPublisher::greeting()}),
        colorMessage("INFO_Mod", ColorUtility::getNextBrightnessColor(0xFFFF95, -1)),
        "",  // the held log message, checked below
        colorMessage("VERSION", 13562016),
        colorMessage("INFO", 16777109),
        colorMessage("DEBUG", 10933503),
    };
    ASSERT_TRUE(runUntilMessages(expected.size()));
    auto messages = receivedMessages();
    // The exact count comes before the indexed checks: it guards the access and shows that the
    // lost INFO colour did not turn up as an extra message.
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(messages[i], expected[i]) << i;
    // A formatted entry of several lines arrives as one line.
    EXPECT_TRUE(messages[2].starts_with("<showMessage key=\"INFO\"><![CDATA[")) << messages[2];
    EXPECT_NE(messages[2].find("line one line two]]></showMessage>"), std::string::npos) << messages[2];
    EXPECT_EQ(messages[0].find('\n'), std::string::npos);
    EXPECT_NE(messages[0].find("I am Log Service - "), std::string::npos);
}

TEST_F(SocketConsole, OnceConnectedColoursGoOutAtOnce) {
    ASSERT_TRUE(listener.start());
    SosMaxPublisher console({"127.0.0.1", listener.port(), true});
    ASSERT_TRUE(loop.settle(5000));
    ASSERT_TRUE(console.connected());
    console.write(entry("WARN", {"now"}));
    console.setColorForLevel("WARN", 255);
    // The given 5 is ignored. The level gets 0xA6D4FC, close to the DEBUG colour 10933503, which
    // is 0xA6D4FF.
    console.addLevel("DEBUG_Mod", 5);        // a debug level always gets the debug shade
    console.addLevel("OTHER");               // the default colour, one shade down
    console.addLevel("CUSTOM", 0x00FF00);    // any other colour as given
    ASSERT_TRUE(loop.settle(5000));

    const std::vector<std::string> tail{
        colorMessage("WARN", 255),
        colorMessage("DEBUG_Mod", 0xA6D4FC),
        colorMessage("OTHER", 0xEDEDED),
        colorMessage("CUSTOM", 0x00FF00),
    };
    // The clear message, the greeting and the three default colours came
    // first; the log message goes before the colours, so once they are in,
    // everything is.
    const std::vector<std::string> head{SosMaxPublisher::clearMessage(),
                                        SosMaxPublisher::logMessage("null", {SosMaxPublisher::greeting()}),
                                        colorMessage("VERSION", 13562016), colorMessage("INFO", 16777109),
                                        colorMessage("DEBUG", 10933503)};
    // Ten messages are five from connecting, one log entry and four colours.
    ASSERT_TRUE(runUntilMessages(10));
    auto messages = receivedMessages();
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 5), head);
    EXPECT_TRUE(messages[5].starts_with("<showMessage key=\"WARN\">")) << messages[5];
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 6, messages.end()), tail);
}

TEST_F(SocketConsole, RefusedConnectionIsIgnored) {
    ASSERT_TRUE(listener.start());
    // Starting and stopping the listener yields a port number on which nobody listens any more, so
    // the connection is refused.
    const int port = listener.port();
    listener.stop();
    SosMaxPublisher console({"127.0.0.1", port, false});
    console.write(entry("INFO", {"held"}));
    loop.settle(5000);
    EXPECT_FALSE(console.connected());
    // Both calls must be harmless after the failure too: the publisher stays unconnected and
    // leaves no hold on the loop.
    console.write(entry("INFO", {"still held"}));
    console.setColorForLevel("INFO", 1);
    EXPECT_EQ(loop.holds(), 0);
}

TEST(SocketConsoleMessages, TextCannotEndTheMessageEarly) {
    // Values are joined with a comma. The angle brackets of the inner CDATA marks are replaced, so
    // the value cannot close the outer section. The explicit length 5 keeps the zero byte in the
    // second value; it is dropped with the line break, since a zero byte would split the message
    // in the stream.
    EXPECT_EQ(SosMaxPublisher::logMessage("L", {"a<![CDATA[b]]>c", std::string("d\ne\0f", 5)}),
              "<showMessage key=\"L\"><![CDATA[a&lt![CDATA[b]]&gtc,def]]></showMessage>");
    EXPECT_EQ(SosMaxPublisher::clearMessage(), "<clear/>\n");
}

} // namespace
