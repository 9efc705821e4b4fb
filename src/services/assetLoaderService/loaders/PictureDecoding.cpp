#include "services/assetLoaderService/loaders/PictureDecoding.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace services::assetLoaderService::loaders {

struct PictureDecode::Job {
    std::mutex mutex;
    bool cancelled = false;     // set on the loop's thread, under the mutex
    rt::EventLoop* loop = nullptr;
    Done done;                  // run and dropped on the loop's thread
    std::vector<std::uint8_t> bytes;
};

namespace {

// Helper threads are started when work comes and end after a short while
// without any, so an idle application has none. At exit the pool stops
// them and waits for them: the program never ends with one half way.
class DecodePool {
public:
    explicit DecodePool(int most) : most_(most) {}
    ~DecodePool() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }

    void push(std::shared_ptr<PictureDecode::Job> job) {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(job));
        if (idle_ > 0) {
            wake_.notify_one();
        } else if (running_ < most_) {
            ++running_;
            // Threads that ended are joined here, before a new one starts.
            for (auto& id : ended_) {
                const auto t = std::find_if(threads_.begin(), threads_.end(),
                                            [&](const std::thread& x) { return x.get_id() == id; });
                if (t != threads_.end()) {
                    t->join();
                    threads_.erase(t);
                }
            }
            ended_.clear();
            threads_.emplace_back([this] { run(); });
        }
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool got =
                wake_.wait_for(lock, std::chrono::seconds(2), [this] { return stopping_ || !queue_.empty(); });
            --idle_;
            if (!got || stopping_) {
                --running_;
                ended_.push_back(std::this_thread::get_id());
                return;
            }
            auto job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work(*job, job);
            lock.lock();
        }
    }

    void work(PictureDecode::Job& job, const std::shared_ptr<PictureDecode::Job>& keep) {
        auto image = std::make_shared<rt::ImageResult>(rt::decodeImageWhenUsed(job.bytes));
        std::vector<std::uint8_t>().swap(job.bytes);
        std::lock_guard lock(job.mutex);
        // The owner cancels under the same lock before it goes, so the loop
        // is still there while this hands the answer over.
        if (job.cancelled || stopping()) return;
        job.loop->postFromAnyThread([keep, image] {
            PictureDecode::Done done;
            {
                std::lock_guard relock(keep->mutex);
                if (keep->cancelled) return;
                done = std::move(keep->done);
            }
            if (done) done(*image);
        });
    }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    const int most_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PictureDecode::Job>> queue_;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> ended_;  // returned from run(), still to join
    int running_ = 0;
    int idle_ = 0;
    bool stopping_ = false;
};

DecodePool& pool() {
    static DecodePool shared(pictureDecodeThreads());
    return shared;
}

} // namespace

void PictureDecode::cancel() {
    if (!job_) return;
    Done dropped;
    {
        std::lock_guard lock(job_->mutex);
        job_->cancelled = true;
        dropped = std::move(job_->done);
    }
    job_.reset();
}

std::unique_ptr<PictureDecode> decodeInBackground(std::vector<std::uint8_t> bytes, rt::EventLoop& loop,
                                                  PictureDecode::Done done) {
    auto job = std::make_shared<PictureDecode::Job>();
    job->loop = &loop;
    job->done = std::move(done);
    job->bytes = std::move(bytes);
    pool().push(job);
    return std::make_unique<PictureDecode>(std::move(job));
}

int pictureDecodeThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

} // namespace services::assetLoaderService::loaders
