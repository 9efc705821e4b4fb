/*
 * Moves database work to a worker thread and brings the outcomes back to the loop. The public
 * calls wrap their arguments in a job for submit, and runWorker takes jobs in order, runs each on
 * db_ and posts its outcome. The mutex guards the queue and the stop flag, while the counter and
 * hold in side_ stay on the loop's thread.
 */
#include "runtime/sql/Connection.hpp"

namespace rt::sql {

Connection::Connection(EventLoop& loop) : side_(std::make_shared<LoopSide>()) {
    side_->loop = &loop;
    side_->alive = life_.watch();
    worker_ = std::thread([this] { runWorker(); });
}

Connection::~Connection() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The worker drains the queue before it returns, and only after this join may this thread
    // touch db_.
    worker_.join();
    (void)db_.close();
    life_.end();
    side_->hold.release();
}

void Connection::open(std::filesystem::path path, OpenOptions options, Callback done) {
    submit([path = std::move(path), options](Database& db) { return db.open(path, options); }, std::move(done));
}

void Connection::close(Callback done) {
    submit([](Database& db) { return db.close(); }, std::move(done));
}

void Connection::execute(std::string sql, Params params, Callback done) {
    submit([sql = std::move(sql), params = std::move(params)](Database& db) { return db.execute(sql, params); },
           std::move(done));
}

void Connection::submit(Work work, Callback done) {
    if (side_->outstanding++ == 0) side_->hold = side_->loop->hold();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Job{std::move(work), std::move(done)});
    }
    wake_.notify_one();
}

void Connection::runWorker() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to run
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so submit need not wait for a slow statement.
        Outcome outcome = job.work(db_);
        job.work = nullptr;
        // The hold and the counter belong to the loop's thread: they are
        // only touched inside the posted task.
        side_->loop->postFromAnyThread(
            [side = side_, done = std::move(job.done), outcome = std::move(outcome)] {
                if (!side->alive) return;
                // Counted down before the callback, so a statement submitted from inside it takes
                // a new hold.
                if (--side->outstanding == 0) side->hold.release();
                if (done) done(outcome);
            });
    }
}

} // namespace rt::sql
