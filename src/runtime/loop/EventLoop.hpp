#pragma once
// The one-thread event loop of the runtime. Work posted with post() runs
// later on the loop, never inside the caller. Timers are kept in due order;
// the clock is integer milliseconds since the loop was made. With the
// virtual clock, time moves only when the loop has nothing else to do (or
// when a test calls advance()), so runs are deterministic.
//
// Other threads hand results back with postFromAnyThread(). File
// descriptors (sockets of the HTTP client, for example) are watched with
// poll() while the loop waits.

#include <poll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/loop/LifeToken.hpp"

namespace rt {

enum class ClockMode { Real, Virtual };

class EventLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using WatchId = std::uint64_t;
    using FdCallback = std::function<void(int fd, short revents)>;

    explicit EventLoop(ClockMode mode = ClockMode::Real);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Ends when the loop is destroyed: objects that keep a pointer to the
    // loop (timers) check it before they cancel anything on it.
    LifeToken::Watch watch() const { return life_.watch(); }

    // The loop that runtime objects use. One is made on first use; a test or
    // a launcher may install its own for the duration of its life.
    static EventLoop& current();
    static void install(EventLoop* loop);

    ClockMode clockMode() const { return mode_; }
    // Milliseconds since the loop was made.
    std::int64_t now() const;

    void post(Task task);
    // Thread-safe; wakes the loop if it is waiting.
    void postFromAnyThread(Task task);

    // Runs task when the clock reaches dueMs (absolute). Timers due at the
    // same time run in the order they were scheduled.
    TimerId schedule(std::int64_t dueMs, Task task);
    TimerId callLater(std::int64_t delayMs, Task task) { return schedule(now() + delayMs, std::move(task)); }
    void cancel(TimerId id);
    bool hasTimers() const { return !timers_.empty(); }

    // Runs `wake` once, just before the loop next runs anything: posted
    // work, a timer, the callback of a watched descriptor. What has nothing
    // to do while the loop is idle (the frame ticker of a still screen)
    // waits here instead of on a timer, and is back in place ahead of the
    // work that may give it something to do. A timer scheduled by `wake`
    // for the current time runs after the timers already due then.
    using WakeId = std::uint64_t;
    WakeId wakeBeforeNextTask(Task wake);
    void cancelWake(WakeId id);

    // Runs `check` each time just before the loop would wait (real clock,
    // nothing ready): for event sources that queue work without making a
    // descriptor readable (a library's own event queue). Work it posts runs
    // before the loop waits.
    using CheckId = std::uint64_t;
    CheckId checkBeforeWait(Task check);
    void cancelCheck(CheckId id);

    WatchId watchFd(int fd, short events, FdCallback cb);
    void updateFd(WatchId id, short events);
    void unwatchFd(WatchId id);

    // While a hold is alive the virtual clock does not move on its own:
    // outstanding input/output (a download, a database statement) finishes
    // first. Holds are counted; a Hold releases on destruction.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(EventLoop* loop);
        Hold(Hold&& o) noexcept;
        Hold& operator=(Hold&& o) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();
        void release();
    private:
        EventLoop* loop_ = nullptr;
    };
    Hold hold() { return Hold(this); }
    int holds() const { return holds_; }

    // Runs what is ready (posted work, due timers, ready descriptors), then
    // waits at most maxWaitMs for more (-1: as long as needed). Returns
    // false when there was nothing at all to run or wait for.
    bool runOnce(int maxWaitMs = -1);
    // Runs until quit(). With the virtual clock, idle time jumps to the next
    // timer; with nothing left to do, run() returns.
    void run();
    // Runs until quit() or until the clock reaches the given time.
    void runUntil(std::int64_t timeMs);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Runs posted work and due timers without moving the clock, until none is
    // left. Does not wait for input/output.
    void drain();
    // Virtual clock: moves time forward by ms, running every due timer in
    // time order, each at its own due time, with posted work run between.
    void advance(std::int64_t ms);
    // Drains and waits for input/output until no hold is left (or the real
    // time limit passes). Returns true when no hold is left.
    bool settle(int realLimitMs = 10000);

private:
    LifeToken life_;
    struct Watch {
        int fd;
        short events;
        FdCallback cb;
    };
    bool runPosted();
    bool runDueTimers(std::int64_t upTo);
    bool pollOnce(int waitMs);
    void takeForeignTasks();
    void wakeSleepers();
    bool checksPosted();
    std::int64_t realNow() const;

    ClockMode mode_;
    std::int64_t startReal_;
    std::int64_t virtualNow_ = 0;
    std::deque<Task> posted_;
    std::map<std::pair<std::int64_t, std::uint64_t>, Task> timers_;
    std::map<TimerId, std::int64_t> timerDue_;
    std::uint64_t nextTimer_ = 1;
    std::map<WatchId, Watch> watches_;
    WatchId nextWatch_ = 1;
    int holds_ = 0;
    bool quit_ = false;
    std::map<WakeId, Task> sleepers_;
    WakeId nextWake_ = 1;
    std::map<CheckId, Task> checks_;
    CheckId nextCheck_ = 1;

    std::mutex foreignMutex_;
    std::vector<Task> foreign_;
    int wakeFd_ = -1;
};

// Milliseconds since start on the current loop.
inline std::int64_t getTimer() { return EventLoop::current().now(); }

} // namespace rt
