#pragma once
// One SQLite connection whose statements run on a worker thread, one at a
// time, strictly in the order they were handed over. Every answer is posted
// back to the event loop, in that same order, and never delivered inside the
// call that asked for it. While any answer is outstanding the connection
// keeps a hold on the loop, so the virtual clock waits for the database.
//
// Calls are made on the loop's thread. The loop must outlive the connection.
//
//   rt::sql::Connection db;
//   db.open(folder / "app.db", {.pageSize = 1024});
//   db.execute("SELECT * FROM t WHERE id = :id", {{":id", 7}},
//              [](const rt::sql::Outcome& o) { if (o.ok() && o.value().rows) ... });
//
// A statement handed over before open() has answered runs after the open;
// one handed over after close() fails with "the database is not open".
// Destroying the connection runs what is queued, closes the file and joins
// the worker; answers that had not been delivered by then are dropped.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/sql/Database.hpp"
#include "runtime/sql/SqlTypes.hpp"

namespace rt::sql {

class Connection {
public:
    using Callback = std::function<void(const Outcome&)>;

    explicit Connection(EventLoop& loop = EventLoop::current());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (and by default creates) the database file.
    void open(std::filesystem::path path, OpenOptions options = {}, Callback done = {});
    // Closes after every statement handed over before it has run.
    void close(Callback done = {});
    // Runs one statement with its named parameters bound. On success the
    // Outcome holds a Result (see the none-versus-empty rule in SqlTypes.hpp).
    void execute(std::string sql, Params params = {}, Callback done = {});

    // Answers handed over and not delivered yet.
    std::size_t outstanding() const { return side_->outstanding; }

private:
    using Work = std::function<Outcome(Database&)>;
    struct Job {
        Work work;
        Callback done;
    };
    // State of the loop's thread, shared with answers still in flight.
    struct LoopSide {
        EventLoop* loop;
        EventLoop::Hold hold;
        std::size_t outstanding = 0;
        LifeToken::Watch alive;  // of the connection
    };

    void submit(Work work, Callback done);
    void runWorker();

    LifeToken life_;
    std::shared_ptr<LoopSide> side_;
    Database db_;  // touched by the worker only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace rt::sql
