#pragma once
// A client socket that carries text messages, each sent as its text
// followed by one zero byte (the framing of a socket log console).
//
// connect() works asynchronously on the loop. Events, on later loop rounds:
//   "connect"  the connection stands; queued messages are on their way
//   "close"    the peer closed or dropped the connection
//   "ioError"  IOErrorEvent: bad address (NetErrorID::SocketAddress), the
//              connection could not be made (SocketConnect), or an
//              established connection failed (SocketFailed)
// Messages sent before the connection stands are queued and go out once it
// does. close() ends the connection without an event and drops the queue.
// Whatever the peer sends is read and ignored. The virtual clock is held
// while connecting and while queued bytes wait to go out on an open
// connection.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/PostGuard.hpp"

namespace rt {

class TextSocket : public EventDispatcher {
public:
    static constexpr const char* CONNECT = "connect";

    explicit TextSocket(EventLoop* loop = nullptr);
    ~TextSocket() override;

    // host: a numeric IPv4 or IPv6 address, or "localhost". No name lookup.
    void connect(const std::string& host, int port);
    // A zero byte inside text would end the message early; such bytes are
    // left out.
    void send(std::string_view text);
    void close();

    bool connected() const { return state_ == State::Connected; }
    bool connecting() const { return state_ == State::Connecting; }
    // Bytes queued and not yet handed to the system.
    std::size_t pendingBytes() const { return out_.size() - sent_; }

private:
    enum class State { Idle, Connecting, Connected };

    void onReady(short revents);
    void finishConnect();
    void flush();
    void readAndDiscard();
    // Drops the connection, then posts the event (if any).
    void lose(const char* eventType, int errorID = 0, std::string text = {});
    void closeFd();
    void updateWatch();

    EventLoop* loop_;
    State state_ = State::Idle;
    int fd_ = -1;
    EventLoop::WatchId watch_ = 0;
    EventLoop::Hold hold_;
    detail::PostGuard guard_;
    std::string peer_;
    std::string out_;
    std::size_t sent_ = 0;
};

}  // namespace rt
