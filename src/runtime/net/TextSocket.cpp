/*
 * Sends zero-terminated text messages over a non-blocking TCP connection driven by the event loop,
 * and discards what the peer sends. connect() starts the attempt, onReady() learns its outcome,
 * and flush() writes the queue out_, of which the first sent_ bytes are gone. updateWatch() must
 * follow changes of state or queue so that the loop waits for the right events. Failures go
 * through lose(), which closes first and posts the event for later.
 */
#include "runtime/net/TextSocket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

namespace {

// Fills addr from a numeric address; false when host is not one.
bool numericAddress(const std::string& host, int port, sockaddr_storage& addr, socklen_t& len) {
    // inet_pton() reads numbers only, so this one name is translated by hand and no lookup can
    // block the loop.
    const std::string h = host == "localhost" ? "127.0.0.1" : host;
    std::memset(&addr, 0, sizeof(addr));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    if (::inet_pton(AF_INET, h.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        len = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    if (::inet_pton(AF_INET6, h.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        len = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

}  // namespace

TextSocket::TextSocket(EventLoop* loop) : loop_(loop ? loop : &EventLoop::current()) {}

TextSocket::~TextSocket() { closeFd(); }

// Replaces any earlier connection, and the reset drops its undelivered events. Whole messages
// still queued are kept and go to the new peer.
void TextSocket::connect(const std::string& host, int port) {
    closeFd();
    guard_.reset();
    peer_ = host + ":" + std::to_string(port);

    sockaddr_storage addr{};
    socklen_t len = 0;
    // The range is tested before the port is narrowed to 16 bits, where 65536 would turn into 0.
    if (port < 1 || port > 65535 || !numericAddress(host, port, addr, len)) {
        lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketAddress, "Not a numeric address and port: " + peer_);
        return;
    }
    fd_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketConnect,
             "Cannot connect to " + peer_ + ": " + std::strerror(errno));
        return;
    }
    state_ = State::Connecting;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
        finishConnect();
        return;
    }
    // EINPROGRESS is the normal case; the outcome shows later, when the socket becomes writable.
    if (errno != EINPROGRESS) {
        lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketConnect,
             "Cannot connect to " + peer_ + ": " + std::strerror(errno));
        return;
    }
    updateWatch();
}

void TextSocket::send(std::string_view text) {
    // A zero byte ends a message, so zeros inside the text are dropped: they would split it in
    // two.
    for (char c : text)
        if (c != '\0') out_.push_back(c);
    out_.push_back('\0');
    // Before the connection stands the message just waits; finishConnect() flushes it.
    if (state_ == State::Connected) flush();
}

// Unlike closeFd(), this also forgets queued messages and pending events, so listeners hear
// nothing of the close.
void TextSocket::close() {
    closeFd();
    guard_.reset();
    out_.clear();
    sent_ = 0;
}

void TextSocket::closeFd() {
    // The watch goes before the descriptor, whose number the system may hand out again right after
    // the close.
    if (watch_) loop_->unwatchFd(watch_);
    watch_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Idle;
    hold_.release();
    // What went out is gone; a message cut in the middle is dropped whole so
    // that a later connection starts on a message boundary.
    if (sent_ > 0) {
        // With "ab", zero, "cd", zero queued and 4 bytes sent, the cut falls inside "cd", so all 6
        // bytes go. With 3 sent, the cut is on a boundary and "cd" stays.
        std::size_t keep = sent_;
        if (out_[sent_ - 1] != '\0') {
            const auto end = out_.find('\0', sent_);
            keep = end == std::string::npos ? out_.size() : end + 1;
        }
        out_.erase(0, keep);
        sent_ = 0;
    }
}

void TextSocket::updateWatch() {
    if (fd_ < 0) return;
    short events = POLLIN;
    // POLLOUT is asked for only when needed: an idle socket is nearly always writable and would
    // wake the loop endlessly.
    if (state_ == State::Connecting || pendingBytes() > 0) events |= POLLOUT;
    if (watch_)
        loop_->updateFd(watch_, events);
    else
        watch_ = loop_->watchFd(fd_, events, [this](int, short revents) { onReady(revents); });
    // The hold lasts while connecting or while bytes wait; an open connection with nothing to send
    // keeps none.
    if (state_ == State::Connecting || pendingBytes() > 0)
        hold_ = loop_->hold();  // replaces the one held, if any
    else
        hold_.release();
}

void TextSocket::onReady(short revents) {
    if (state_ == State::Connecting) {
        if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
        int err = 0;
        socklen_t len = sizeof(err);
        // A writable socket does not prove success; SO_ERROR tells how the connection attempt
        // ended.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) {
            lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketConnect,
                 "Cannot connect to " + peer_ + ": " + std::strerror(err));
            return;
        }
        finishConnect();
        return;
    }
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        readAndDiscard();
        // Reading may have lost the connection and closed the descriptor, so nothing may be sent
        // after that.
        if (state_ != State::Connected) return;
    }
    if (revents & POLLOUT) flush();
}

void TextSocket::finishConnect() {
    state_ = State::Connected;
    // Posted rather than dispatched, so listeners do not run inside connect(), and posted before
    // flush(), which may itself lose the connection.
    guard_.post(*loop_, [this] {
        Event e(CONNECT);
        dispatchEvent(e);
    });
    flush();
}

void TextSocket::flush() {
    while (pendingBytes() > 0) {
        // MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising SIGPIPE, which
        // would end the process by default.
        const ssize_t n = ::send(fd_, out_.data() + sent_, pendingBytes(), MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The system's buffer is full; updateWatch() below asks for POLLOUT, and onReady() resumes
        // from sent_.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // A peer that went away counts as a close, not as an error.
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            lose(Event::CLOSE);
        } else {
            lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketFailed,
                 "Sending to " + peer_ + " failed: " + std::strerror(errno));
        }
        return;
    }
    if (pendingBytes() == 0) {
        out_.clear();
        sent_ = 0;
    }
    updateWatch();
}

void TextSocket::readAndDiscard() {
    char buffer[4096];
    for (;;) {
        // The data is unwanted, but reading is how the peer's close is noticed: recv() then
        // returns 0.
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n == 0 || errno == ECONNRESET || errno == EPIPE) {
            lose(Event::CLOSE);
        } else {
            lose(IOErrorEvent::IO_ERROR, NetErrorID::SocketFailed,
                 "Reading from " + peer_ + " failed: " + std::strerror(errno));
        }
        return;
    }
}

// A null eventType closes silently. Otherwise the socket is already idle when the listener runs,
// so it may call connect() at once; a connect() or close() before that drops the event.
void TextSocket::lose(const char* eventType, int errorID, std::string text) {
    closeFd();
    if (!eventType) return;
    const std::string type = eventType;
    guard_.post(*loop_, [this, type, errorID, text = std::move(text)] {
        if (type == IOErrorEvent::IO_ERROR) {
            IOErrorEvent e(text, errorID);
            dispatchEvent(e);
        } else {
            Event e(type);
            dispatchEvent(e);
        }
    });
}

}  // namespace rt
