#pragma once
// Stop requests from outside (SIGINT from Ctrl+C, SIGTERM from kill, a
// session's logout or a service manager) delivered as loop work: while a
// SignalWatch lives, the signals it names no longer end the process; each
// one that arrives runs `onSignal(number)` on the loop, in a later round,
// whatever the loop was waiting for (the handler writes to a pipe that the
// loop watches). The handler runs on whichever thread the system picks and
// only writes that pipe.
//
// One watch at a time is in charge: a newer one takes over, and when it
// goes the older one (and its handlers) are back. The destructor puts back
// the handlers that were there before.

#include <csignal>
#include <functional>
#include <vector>

#include "runtime/loop/EventLoop.hpp"

namespace rt {

class SignalWatch {
public:
    SignalWatch(EventLoop& loop, std::vector<int> signals, std::function<void(int)> onSignal);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // False when the pipe or a handler could not be set up (the signals
    // then keep their old effect).
    bool ok() const { return ok_; }
    // The name of a signal for traces ("SIGTERM", "SIGINT", ...).
    static const char* name(int signal);

private:
    EventLoop& loop_;
    LifeToken::Watch loopLife_;
    std::vector<int> signals_;
    std::vector<struct sigaction> previous_;
    std::function<void(int)> onSignal_;
    int readFd_ = -1;
    int writeFd_ = -1;
    int previousFd_ = -1;
    EventLoop::WatchId watch_ = 0;
    bool ok_ = false;
};

} // namespace rt
