/*
 * Turns picture bytes into one displayed child and reports progress and outcome through info_.
 * load() wires a fresh URLLoader to the handlers, which re-send its events from info_; loadBytes()
 * skips the network and posts the decoding instead. Both routes begin with cancel(), so an earlier
 * request can no longer deliver, and meet in show(), which swaps the child only once decoding has
 * succeeded.
 */
#include "runtime/display/Loader.hpp"

#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/net/URLLoader.hpp"

namespace rt {

DisplayObject* LoaderInfo::content() const { return loader_->content(); }

Loader::Loader() : info_(this), generation_(std::make_shared<std::uint64_t>(0)) {}

Loader::~Loader() { cancel(); }

namespace {

// A URL loader may be in the middle of its own dispatch when we let it go,
// so it is silenced and stopped now and destroyed on a later loop round.
void retire(std::unique_ptr<URLLoader> loader) {
    if (!loader) return;
    // Listeners go before close(), so nothing it might dispatch reaches the Loader.
    loader->removeAllEventListeners();
    loader->close();
    // The posted task does nothing but own the loader. A shared_ptr keeps the closure copyable,
    // which a captured unique_ptr would not.
    EventLoop::current().post([done = std::shared_ptr<URLLoader>(std::move(loader))] {});
}

} // namespace

void Loader::cancel() {
    // Posted tasks compare for equality: one that captured 3 finds 4 here and drops its result.
    ++*generation_;
    retire(std::move(urlLoader_));
}

void Loader::close() { cancel(); }

void Loader::load(const URLRequest& request) {
    cancel();
    info_.url_ = request.url;
    info_.bytesLoaded_ = info_.bytesTotal_ = 0;
    urlLoader_ = std::make_unique<URLLoader>();
    urlLoader_->setDataFormat(URLLoaderDataFormat::Binary);
    urlLoader_->addEventListener(Event::OPEN, this, &Loader::onOpen);
    urlLoader_->addEventListener(ProgressEvent::PROGRESS, this, &Loader::onProgress);
    urlLoader_->addEventListener(Event::COMPLETE, this, &Loader::onComplete);
    urlLoader_->addEventListener(IOErrorEvent::IO_ERROR, this, &Loader::onFailure);
    urlLoader_->addEventListener(SecurityErrorEvent::SECURITY_ERROR, this, &Loader::onFailure);
    urlLoader_->load(request);
}

void Loader::loadBytes(std::span<const std::uint8_t> bytes) {
    cancel();
    info_.url_.clear();
    info_.bytesLoaded_ = info_.bytesTotal_ = static_cast<std::int64_t>(bytes.size());
    std::weak_ptr<std::uint64_t> gen = generation_;
    const std::uint64_t mine = *generation_;
    // The span may not outlive this call, so the task owns a copy. It touches `this` only after
    // the weak counter proves the Loader still exists.
    EventLoop::current().post([this, gen, mine, copy = std::vector<std::uint8_t>(bytes.begin(), bytes.end())] {
        auto g = gen.lock();
        if (!g || *g != mine) return;  // the loader is gone or moved on
        show(copy);
    });
}

void Loader::onOpen(Event&) {
    Event e(Event::OPEN);
    info_.dispatchEvent(e);
}

void Loader::onProgress(Event& e) {
    auto& p = static_cast<ProgressEvent&>(e);
    info_.bytesLoaded_ = p.bytesLoaded();
    info_.bytesTotal_ = p.bytesTotal();
    ProgressEvent out(ProgressEvent::PROGRESS, p.bytesLoaded(), p.bytesTotal());
    info_.dispatchEvent(out);
}

void Loader::onComplete(Event&) {
    // Keep the bytes: the URL loader goes away before the events are sent.
    const auto bytes = urlLoader_->bytes();
    const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    info_.bytesLoaded_ = static_cast<std::int64_t>(copy.size());
    // The total is still 0 when no progress event gave one; 5000 received bytes then read as 5000
    // of 5000.
    if (info_.bytesTotal_ == 0) info_.bytesTotal_ = info_.bytesLoaded_;
    // Must precede show(): a "complete" listener may call load(), and retiring afterwards would
    // drop the new request's loader.
    retire(std::move(urlLoader_));
    show(copy);
}

void Loader::onFailure(Event& e) {
    // Also retired before dispatching, so an error listener can start another load at once.
    retire(std::move(urlLoader_));
    if (auto* err = dynamic_cast<ErrorEvent*>(&e)) {
        if (e.type() == SecurityErrorEvent::SECURITY_ERROR) {
            SecurityErrorEvent out(err->text(), err->errorID());
            info_.dispatchEvent(out);
        } else {
            IOErrorEvent out(err->text(), err->errorID());
            info_.dispatchEvent(out);
        }
    }
}

void Loader::show(std::span<const std::uint8_t> bytes) {
    ImageResult img = decodeImage(bytes);
    if (!img) {
        IOErrorEvent out("Error #2124: " + img.error().message + (info_.url_.empty() ? "" : " (" + info_.url_ + ")"),
                         LoaderErrorID::NotAPicture);
        info_.dispatchEvent(out);
        return;
    }
    // A failed decode has returned by now, leaving the previous picture and its size untouched.
    if (content_) removeChild(content_.get());
    content_ = std::make_shared<Bitmap>(img.value());
    info_.width_ = img.value()->width();
    info_.height_ = img.value()->height();
    addChild(content_);
    Event init(Event::INIT);
    info_.dispatchEvent(init);
    Event complete(Event::COMPLETE);
    info_.dispatchEvent(complete);
}

void Loader::unload() {
    cancel();
    if (!content_) return;
    removeChild(content_.get());
    // Cleared before the event, so "unload" listeners already see no content and a size of 0.
    content_.reset();
    info_.width_ = info_.height_ = 0;
    Event e("unload");
    info_.dispatchEvent(e);
}

} // namespace rt
