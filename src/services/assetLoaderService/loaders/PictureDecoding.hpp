#pragma once
// Decodes pictures on helper threads. An asset map starts all its files at
// once, and dozens of pictures decoding one after another on the loop were
// most of a sub-application's loading time; here they decode side by side
// while the loop goes on with the other files. A PNG is only checked here;
// its pixels decode on first use (rt::decodeImageWhenUsed), most of them
// long after loading, or never.
//
// The answer comes back on the loop that asked, as a posted task, and only
// while the returned PictureDecode lives: dropping it (or cancel()) means
// the answer never runs. Decoding itself touches nothing but the bytes it
// was given.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"

namespace services::assetLoaderService::loaders {

class PictureDecode {
public:
    using Done = std::function<void(rt::ImageResult&)>;
    struct Job;

    explicit PictureDecode(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    ~PictureDecode() { cancel(); }
    PictureDecode(const PictureDecode&) = delete;
    PictureDecode& operator=(const PictureDecode&) = delete;

    // On the loop's thread: the answer will not run. Returns once no helper
    // thread can hand it to the loop any more.
    void cancel();

private:
    std::shared_ptr<Job> job_;
};

// Starts decoding `bytes`; `done` runs later on `loop` with the result.
std::unique_ptr<PictureDecode> decodeInBackground(std::vector<std::uint8_t> bytes, rt::EventLoop& loop,
                                                  PictureDecode::Done done);

// The most pictures decoded at the same time.
int pictureDecodeThreads();

} // namespace services::assetLoaderService::loaders
