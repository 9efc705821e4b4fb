/*
 * Turns the outcome of repeated loads by one URLLoader into a reachable flag. check() clears
 * answered_ and starts the load, sawStatus() sets it, and whichever final event comes leads to
 * loadEnded(), which compares, plans the next check and reports. A 404 thus counts as reachable:
 * its status arrives before the ioError.
 */
#include "runtime/net/URLMonitor.hpp"

#include <algorithm>
#include <vector>

namespace rt {

namespace {
// Running monitors, for notifyNetworkChange(). Loop thread only. Never
// destroyed: a monitor may stop after static destruction began.
std::vector<URLMonitor*>& runningMonitors() {
    static auto* monitors = new std::vector<URLMonitor*>;
    return *monitors;
}
}  // namespace

URLMonitor::URLMonitor(URLRequest request, int pollIntervalMs, EventLoop* loop)
    : loop_(loop ? loop : &EventLoop::current()), loopLife_(loop_->watch()), request_(std::move(request)),
      pollIntervalMs_(std::max(0, pollIntervalMs)), probe_(loop_) {
    probe_.addEventListener(HTTPStatusEvent::HTTP_STATUS, this, &URLMonitor::sawStatus);
    probe_.addEventListener(Event::COMPLETE, this, &URLMonitor::loadEnded);
    probe_.addEventListener(IOErrorEvent::IO_ERROR, this, &URLMonitor::loadEnded);
    probe_.addEventListener(SecurityErrorEvent::SECURITY_ERROR, this, &URLMonitor::loadEnded);
}

URLMonitor::~URLMonitor() { stop(); }

void URLMonitor::start() {
    if (running_) return;
    running_ = true;
    // A restart reports its first result even when it equals the one from before stop().
    checkedOnce_ = false;
    runningMonitors().push_back(this);
    check();
}

void URLMonitor::stop() {
    if (!running_) return;
    running_ = false;
    auto& all = runningMonitors();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    cancelPoll();
    probe_.close();
    checking_ = false;
}

void URLMonitor::setPollInterval(int ms) {
    pollIntervalMs_ = std::max(0, ms);
    schedulePoll();
}

void URLMonitor::notifyNetworkChange() {
    const auto snapshot = runningMonitors();
    for (URLMonitor* m : snapshot) m->check();
}

void URLMonitor::check() {
    if (!running_) return;
    // A check under way may predate a network change: start over.
    cancelPoll();
    // A refused connection brings no status event, so a leftover true would pass for an answer.
    answered_ = false;
    checking_ = true;
    probe_.load(request_);
}

void URLMonitor::sawStatus(HTTPStatusEvent& e) { answered_ = e.status() > 0; }

void URLMonitor::loadEnded(Event&) {
    checking_ = false;
    // Results 200, 404, refused give events after the first and third checks.
    const bool changed = !checkedOnce_ || answered_ != available_;
    checkedOnce_ = true;
    available_ = answered_;
    schedulePoll();
    if (!changed) return;
    StatusEvent e(StatusEvent::STATUS, available_);
    dispatchEvent(e);  // may stop or destroy this monitor: nothing follows
}

void URLMonitor::schedulePoll() {
    cancelPoll();
    // During a check no timer is set; loadEnded() sets it once checking_ is false.
    if (!running_ || checking_ || pollIntervalMs_ == 0) return;
    pollTimer_ = loop_->callLater(pollIntervalMs_, [this] {
        pollTimer_ = 0;
        check();
    });
}

void URLMonitor::cancelPoll() {
    // The loop may be gone before the monitor; then its timers are not touched.
    if (pollTimer_ && loopLife_) loop_->cancel(pollTimer_);
    pollTimer_ = 0;
}

}  // namespace rt
