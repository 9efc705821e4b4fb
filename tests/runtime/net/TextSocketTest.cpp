#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "runtime/net/TextSocket.hpp"
#include "support/HttpTestServer.hpp"

namespace {

class Socket : public nettest::NetFixture {
protected:
    void watch(rt::TextSocket& s) {
        for (const char* type : {rt::TextSocket::CONNECT, rt::Event::CLOSE, rt::IOErrorEvent::IO_ERROR}) {
            s.addEventListener(type, rt::Callback::fromFunction([this](rt::Event& e) {
                std::string entry = e.type();
                if (auto* err = dynamic_cast<rt::IOErrorEvent*>(&e)) entry += ":" + std::to_string(err->errorID());
                events.push_back(entry);
            }));
        }
    }
    testsupport::TcpTestListener listener;
    std::vector<std::string> events;
};

TEST_F(Socket, MessagesQueuedBeforeConnectArriveZeroTerminated) {
    ASSERT_TRUE(listener.start());
    rt::TextSocket socket;
    watch(socket);
    socket.send("a");
    socket.connect("127.0.0.1", listener.port());
    socket.send(std::string("b\0c", 3));  // an inner zero byte would split the message
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(loop.settle(2000));
    EXPECT_EQ(events, (std::vector<std::string>{"connect"}));
    EXPECT_TRUE(socket.connected());
    socket.send("trace line");
    ASSERT_TRUE(loop.settle(2000));
    const std::string expected("a\0bc\0trace line\0", 16);
    ASSERT_TRUE(listener.waitForReceived(expected.size(), 2000));
    EXPECT_EQ(listener.received(), expected);
    EXPECT_EQ(socket.pendingBytes(), 0u);
}

TEST_F(Socket, AbsentPeerOrBadAddressGivesOneIoError) {
    ASSERT_TRUE(listener.start());
    const int port = listener.port();
    listener.stop();
    struct Case {
        std::string host;
        int port;
        int errorID;
    };
    for (const Case& c : {Case{"127.0.0.1", port, rt::NetErrorID::SocketConnect},
                          Case{"console.example.com", 4444, rt::NetErrorID::SocketAddress},
                          Case{"127.0.0.1", 0, rt::NetErrorID::SocketAddress}}) {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        events.clear();
        rt::TextSocket socket;
        watch(socket);
        socket.send("queued");
        socket.connect(c.host, c.port);
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(loop.settle(2000));
        runFor(20);
        EXPECT_EQ(events, (std::vector<std::string>{"ioError:" + std::to_string(c.errorID)}));
        EXPECT_FALSE(socket.connected());
        socket.send("still fine");
        EXPECT_EQ(loop.holds(), 0);
    }
}

TEST_F(Socket, PeerClosingGivesCloseAndCloseIsSilent) {
    ASSERT_TRUE(listener.start());
    rt::TextSocket socket;
    watch(socket);
    socket.connect("localhost", listener.port());
    ASSERT_TRUE(loop.settle(2000));
    ASSERT_TRUE(listener.waitForConnections(1, 2000));
    listener.dropConnections();
    ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "close"}));
    EXPECT_FALSE(socket.connected());

    // Reconnect, then close before the connect event is delivered.
    events.clear();
    socket.connect("127.0.0.1", listener.port());
    socket.close();
    runFor(30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(loop.holds(), 0);
}

}  // namespace
