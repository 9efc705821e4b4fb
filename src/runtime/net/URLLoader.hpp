#pragma once
// Loads a file of the application folder or an http(s) URL as text or bytes.
//
// Events, all on later loop rounds (never inside load()):
//   "open"        the source answered (file opened, first response bytes)
//   "progress"    ProgressEvent after each chunk of data
//   "httpStatus"  HTTPStatusEvent, HTTP only, once the final response is
//                 known (before its first body byte or before the end)
//   then exactly one of
//   "complete"    data() / bytes() hold the content
//   "ioError"     IOErrorEvent: missing file, unreadable path, HTTP status of
//                 400 or more, connection failed, unknown host, timeout, ...
//   "securityError" SecurityErrorEvent: a path outside the application
//                 folder, a scheme other than http/https, a bad header
// close() cancels without any further event, and so does destroying the
// loader. The loader holds the virtual clock while a load is outstanding.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/LoadSource.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/PostGuard.hpp"
#include "runtime/net/URLRequest.hpp"

namespace rt {

namespace detail {
class CurlMulti;
}

enum class URLLoaderDataFormat { Text, Binary };

class URLLoader : public EventDispatcher, private detail::LoadSink {
public:
    // loop: the loop to run on; EventLoop::current() when null.
    explicit URLLoader(EventLoop* loop = nullptr);
    ~URLLoader() override;

    // Starts a load, cancelling one under way. Local paths ("a/b.xml",
    // "./a/b.xml") are read inside the application folder.
    void load(const URLRequest& request);
    void load(const std::string& url) { load(URLRequest(url)); }
    void close();
    bool loading() const { return source_ != nullptr || finishing_; }

    URLLoaderDataFormat dataFormat() const { return format_; }
    void setDataFormat(URLLoaderDataFormat f) { format_ = f; }

    // The content after "complete"; two views of the same bytes. A text load
    // drops a leading UTF-8 byte order mark.
    const std::string& data() const { return content_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(content_.data()), content_.size()};
    }
    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    // 0 while unknown; the loaded size after "complete" if it was never known.
    std::int64_t bytesTotal() const { return bytesTotal_; }
    // The HTTP status of the last load (0: none).
    int status() const { return status_; }

private:
    void refuse(int errorID, std::string text);
    // Ends the load (source gone, hold released), then dispatches the final event.
    void finish(Event& finalEvent);

    void sourceOpened() override;
    void sourceTotal(std::int64_t bytesTotal) override;
    void sourceData(const char* bytes, std::size_t size) override;
    void sourceStatus(int status, std::string responseURL, HttpHeaders headers) override;
    void sourceFailed(int errorID, std::string text) override;
    void sourceDone() override;

    EventLoop* loop_;
    URLLoaderDataFormat format_ = URLLoaderDataFormat::Text;
    std::unique_ptr<detail::LoadSource> source_;
    std::shared_ptr<detail::CurlMulti> multi_;  // kept between loads to reuse connections
    EventLoop::Hold hold_;
    detail::PostGuard guard_;
    std::string content_;
    std::int64_t bytesLoaded_ = 0;
    std::int64_t bytesTotal_ = 0;
    int status_ = 0;
    bool progressPosted_ = false;
    bool finishing_ = false;  // a refusal is posted but not yet delivered
};

}  // namespace rt
