/*
 * Runs posted tasks, timers and descriptor callbacks in rounds. runOnce() takes posted work first,
 * then due timers, then polls; when idle, the real clock waits in poll() while the virtual one
 * jumps to the next due time. Other threads reach only foreign_, under its mutex, and the eventfd;
 * takeForeignTasks() moves their work into posted_. The remaining state has no lock and belongs to
 * the loop's thread.
 */
#include "runtime/loop/EventLoop.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace rt {

namespace {
EventLoop* g_installed = nullptr;
}

EventLoop& EventLoop::current() {
    if (g_installed) return *g_installed;
    // The fallback runs on the real clock and is made only if a call finds nothing installed.
    static EventLoop fallback;
    return fallback;
}

void EventLoop::install(EventLoop* loop) { g_installed = loop; }

EventLoop::EventLoop(ClockMode mode) : mode_(mode), startReal_(0) {
    startReal_ = realNow();
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
    life_.end();
    if (g_installed == this) g_installed = nullptr;
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::int64_t EventLoop::realNow() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t EventLoop::now() const {
    // The real time comes from a steady clock, so changing the system's date does not move timers.
    return mode_ == ClockMode::Virtual ? virtualNow_ : realNow() - startReal_;
}

void EventLoop::post(Task task) { posted_.push_back(std::move(task)); }

void EventLoop::postFromAnyThread(Task task) {
    {
        std::lock_guard<std::mutex> lock(foreignMutex_);
        foreign_.push_back(std::move(task));
    }
    // Written after the task is queued, so a woken loop finds it. The result can be ignored: a
    // write refused because the counter is full leaves the descriptor readable anyway.
    std::uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof(one));
}

void EventLoop::takeForeignTasks() {
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(foreignMutex_);
        tasks.swap(foreign_);
    }
    for (auto& t : tasks) posted_.push_back(std::move(t));
}

EventLoop::TimerId EventLoop::schedule(std::int64_t dueMs, Task task) {
    const TimerId id = nextTimer_++;
    // Ids only grow, so the pair (due, id) sorts equal due times by scheduling order. timerDue_
    // remembers the due time, from which cancel() rebuilds this key.
    timers_.emplace(std::make_pair(dueMs, id), std::move(task));
    timerDue_.emplace(id, dueMs);
    return id;
}

void EventLoop::cancel(TimerId id) {
    auto it = timerDue_.find(id);
    // A timer that has started or was cancelled is no longer listed, so a late cancel does
    // nothing.
    if (it == timerDue_.end()) return;
    timers_.erase(std::make_pair(it->second, id));
    timerDue_.erase(it);
}

EventLoop::WatchId EventLoop::watchFd(int fd, short events, FdCallback cb) {
    const WatchId id = nextWatch_++;
    watches_.emplace(id, Watch{fd, events, std::move(cb)});
    return id;
}

void EventLoop::updateFd(WatchId id, short events) {
    auto it = watches_.find(id);
    if (it != watches_.end()) it->second.events = events;
}

void EventLoop::unwatchFd(WatchId id) { watches_.erase(id); }

EventLoop::WakeId EventLoop::wakeBeforeNextTask(Task wake) {
    const WakeId id = nextWake_++;
    sleepers_.emplace(id, std::move(wake));
    return id;
}

void EventLoop::cancelWake(WakeId id) { sleepers_.erase(id); }

EventLoop::CheckId EventLoop::checkBeforeWait(Task check) {
    const CheckId id = nextCheck_++;
    checks_.emplace(id, std::move(check));
    return id;
}

void EventLoop::cancelCheck(CheckId id) { checks_.erase(id); }

bool EventLoop::checksPosted() {
    if (checks_.empty()) return false;
    // A copy: a check may cancel itself or another.
    std::vector<Task> checks;
    for (const auto& [id, check] : checks_) checks.push_back(check);
    for (auto& check : checks) check();
    // A check may also have queued work through postFromAnyThread().
    takeForeignTasks();
    return !posted_.empty();
}

void EventLoop::wakeSleepers() {
    if (sleepers_.empty()) return;
    std::map<WakeId, Task> waking;
    // Emptied before the calls, so a sleeper that registers again waits for the next wake-up. From
    // here on cancelWake() no longer reaches the ones being woken.
    waking.swap(sleepers_);
    for (auto& [id, wake] : waking) wake();
}

EventLoop::Hold::Hold(EventLoop* loop) : loop_(loop) {
    if (loop_) ++loop_->holds_;
}
EventLoop::Hold::Hold(Hold&& o) noexcept : loop_(o.loop_) { o.loop_ = nullptr; }
EventLoop::Hold& EventLoop::Hold::operator=(Hold&& o) noexcept {
    if (this != &o) {
        // The hold owned so far must be given back first, or the count would never return to zero.
        release();
        loop_ = o.loop_;
        o.loop_ = nullptr;
    }
    return *this;
}
EventLoop::Hold::~Hold() { release(); }
void EventLoop::Hold::release() {
    if (loop_) --loop_->holds_;
    loop_ = nullptr;
}

bool EventLoop::runPosted() {
    takeForeignTasks();
    if (posted_.empty()) return false;
    // Run only what was posted before this round; work posted by these tasks
    // waits for the next round, so a task that re-posts itself cannot starve
    // timers and input.
    std::deque<Task> round;
    round.swap(posted_);
    while (!round.empty()) {
        Task t = std::move(round.front());
        round.pop_front();
        wakeSleepers();
        t();
    }
    return true;
}

bool EventLoop::runDueTimers(std::int64_t upTo) {
    bool ran = false;
    // Sleepers wake before the limit is taken, so a timer they schedule for
    // now still runs in this round.
    if (!timers_.empty() && timers_.begin()->first.first <= upTo) wakeSleepers();
    // Timers scheduled while these run, with a due time already passed, run
    // in a later round.
    const std::uint64_t limit = nextTimer_;
    // Each pass searches from the front again, because a task may add or cancel timers. With limit
    // 6, a timer numbered 6 that timer 5 schedules for a past time is stepped over and stays for
    // the next call.
    for (;;) {
        auto it = timers_.begin();
        while (it != timers_.end() && it->first.first <= upTo && it->first.second >= limit) ++it;
        if (it == timers_.end() || it->first.first > upTo) break;
        // Taken out of both maps before it runs, so a task cancelling its own id is harmless.
        Task t = std::move(it->second);
        timerDue_.erase(it->first.second);
        timers_.erase(it);
        wakeSleepers();
        t();
        ran = true;
    }
    return ran;
}

bool EventLoop::pollOnce(int waitMs) {
    std::vector<pollfd> fds;
    std::vector<WatchId> ids;
    // Slot 0 is the wake-up descriptor; watch ids start at 1, so id 0 is just a filler that keeps
    // both vectors aligned.
    fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    ids.push_back(0);
    for (const auto& [id, w] : watches_) {
        fds.push_back(pollfd{w.fd, w.events, 0});
        ids.push_back(id);
    }
    const int n = ::poll(fds.data(), fds.size(), waitMs);
    if (n <= 0) return false;
    bool ran = false;
    if (fds[0].revents) {
        std::uint64_t v;
        // Reading resets the counter; left unread, it would make every later poll return at once.
        while (::read(wakeFd_, &v, sizeof(v)) > 0) {}
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = watches_.find(ids[i]);
        if (it == watches_.end()) continue;  // removed by an earlier callback
        // Copied because the callback may unwatch itself, which destroys the stored function.
        FdCallback cb = it->second.cb;
        wakeSleepers();
        cb(fds[i].fd, fds[i].revents);
        ran = true;
    }
    // A wake-up alone counts as progress, since another thread has queued work.
    return ran || fds[0].revents;
}

void EventLoop::drain() {
    // The cap ends the loop even if tasks keep posting themselves for ever.
    for (int guard = 0; guard < 1000000; ++guard) {
        bool ran = runPosted();
        ran = runDueTimers(now()) || ran;
        if (!ran) return;
    }
}

bool EventLoop::runOnce(int maxWaitMs) {
    bool ran = runPosted();
    ran = runDueTimers(now()) || ran;
    takeForeignTasks();
    if (ran || !posted_.empty()) {
        // Polls without waiting, so steady posted work cannot shut out the descriptors.
        pollOnce(0);
        return true;
    }
    if (mode_ == ClockMode::Virtual) {
        if (holds_ > 0 || !watches_.empty()) {
            // Input/output first; the clock stands still meanwhile.
            const int wait = holds_ > 0 ? (maxWaitMs < 0 ? 50 : maxWaitMs) : 0;
            if (pollOnce(wait)) return true;
            // Under a hold the clock stays put even if the poll brought nothing; the caller simply
            // tries again.
            if (holds_ > 0) return true;
        }
        if (timers_.empty()) return false;
        const std::int64_t due = timers_.begin()->first.first;
        // A timer scheduled for the past runs now; the clock never goes back.
        if (due > virtualNow_) virtualNow_ = due;
        runDueTimers(virtualNow_);
        return true;
    }
    int wait = maxWaitMs;
    if (wait != 0 && checksPosted()) {
        pollOnce(0);
        return true;
    }
    if (!timers_.empty()) {
        // At time 100 with a timer due at 130, a limit of 100 or -1 becomes a wait of 30. The
        // clamp keeps an overdue timer from giving a negative, endless wait.
        const std::int64_t until = timers_.begin()->first.first - now();
        const int t = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(until, INT_MAX)));
        wait = wait < 0 ? t : std::min(wait, t);
    } else if (watches_.empty() && holds_ == 0 && wait < 0) {
        return false;
    }
    pollOnce(wait);
    return true;
}

void EventLoop::run() {
    // A quit() made before run() is forgotten here.
    quit_ = false;
    while (!quit_) {
        if (!runOnce(-1)) {
            if (mode_ == ClockMode::Virtual) return;
            // Nothing to run yet other threads may post: wait for them.
            pollOnce(100);
        }
    }
}

void EventLoop::runUntil(std::int64_t timeMs) {
    quit_ = false;
    while (!quit_ && now() < timeMs) {
        if (mode_ == ClockMode::Virtual) {
            takeForeignTasks();
            const bool busy = !posted_.empty() || holds_ > 0;
            const bool timerSoon = !timers_.empty() && timers_.begin()->first.first <= timeMs;
            // Nothing is left before timeMs, so the clock goes straight there; runOnce() would
            // jump past it to a later timer.
            if (!busy && !timerSoon) {
                pollOnce(0);
                takeForeignTasks();
                if (posted_.empty() && holds_ == 0) {
                    virtualNow_ = timeMs;
                    break;
                }
            }
            runOnce(-1);
        } else {
            const std::int64_t left = timeMs - now();
            runOnce(static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(left, 100))));
        }
    }
    // The loop stops once the clock reaches timeMs, so timers due exactly then run here.
    drain();
}

void EventLoop::advance(std::int64_t ms) {
    const std::int64_t target = now() + ms;
    drain();
    if (mode_ != ClockMode::Virtual) return;
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        const std::int64_t due = timers_.begin()->first.first;
        // The clock stops at each due time: from 0 with timers at 10 and 25, advance(30) runs them
        // at 10 and 25, then ends at 30.
        if (due > virtualNow_) virtualNow_ = due;
        drain();
    }
    virtualNow_ = std::max(virtualNow_, target);
    drain();
}

bool EventLoop::settle(int realLimitMs) {
    // Measured in real time even under the virtual clock, which stands still while holds are open.
    const std::int64_t deadline = realNow() + realLimitMs;
    drain();
    while (holds_ > 0 && realNow() < deadline) {
        pollOnce(20);
        drain();
    }
    drain();
    return holds_ == 0;
}

} // namespace rt
