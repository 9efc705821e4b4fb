/*
 * Turns signals into work on the event loop by way of a non-blocking pipe. The handler writes the
 * signal's number as one byte to the descriptor in g_writeFd, the state it shares with the
 * watches; the loop's callback drains the pipe and posts a call of onSignal_ for each byte. The
 * constructor opens the pipe and publishes its write end before it installs handlers, and the
 * destructor puts the old handlers back before it closes the pipe.
 */
#include "runtime/loop/Signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace rt {

namespace {

// The write end of the pipe of the watch in charge; -1 without one.
std::atomic<int> g_writeFd{-1};

extern "C" void onSignalArrived(int signal) {
    // write() may change errno, and the interrupted code may be about to read it after a failed
    // call of its own.
    const int saved = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        (void)!::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

const char* SignalWatch::name(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
    }
}

SignalWatch::SignalWatch(EventLoop& loop, std::vector<int> signals, std::function<void(int)> onSignal)
    : loop_(loop), loopLife_(loop.watch()), signals_(std::move(signals)), onSignal_(std::move(onSignal)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    watch_ = loop_.watchFd(readFd_, POLLIN, [this](int fd, short) {
        unsigned char numbers[16];
        // Ends when the empty pipe makes read() return -1; with a blocking read end the loop would
        // hang here.
        for (;;) {
            const ssize_t n = ::read(fd, numbers, sizeof numbers);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                const int signal = numbers[i];
                loop_.post([this, signal, life = loopLife_] {
                    if (life && onSignal_) onSignal_(signal);
                });
            }
        }
    });
    // Published before the first sigaction(), so a signal that arrives right after it finds the
    // pipe.
    previousFd_ = g_writeFd.exchange(writeFd_);
    ok_ = true;
    for (int s : signals_) {
        struct sigaction action {};
        action.sa_handler = onSignalArrived;
        sigemptyset(&action.sa_mask);
        // Slow system calls of other threads go on after the handler.
        action.sa_flags = SA_RESTART;
        struct sigaction before {};
        if (::sigaction(s, &action, &before) != 0) ok_ = false;
        previous_.push_back(before);
    }
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < signals_.size() && i < previous_.size(); ++i)
        ::sigaction(signals_[i], &previous_[i], nullptr);
    if (writeFd_ >= 0) {
        // The exchange happens only while this watch is in charge; a newer watch's descriptor
        // stays in place.
        int expected = writeFd_;
        g_writeFd.compare_exchange_strong(expected, previousFd_);
    }
    if (watch_ && loopLife_) loop_.unwatchFd(watch_);
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
}

} // namespace rt
