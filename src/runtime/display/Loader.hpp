#pragma once
// The display loader: loads a picture (PNG, JPEG or GIF) from a path inside
// the application folder or an http(s) URL and shows it as a Bitmap child.
//
// Events go to contentLoaderInfo(), always on later loop rounds (never
// inside load()): "open", "progress", then "init" and "complete" once the
// picture is in place, or exactly one "ioError" (IOErrorEvent: missing
// file, network failure, bytes that are not a picture) or "securityError"
// (a path outside the application folder, a refused scheme). A new load
// cancels the one under way; unload() removes the picture ("unload" when
// there was one).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/URLRequest.hpp"

namespace rt {

class Loader;
class URLLoader;

// errorID of the IOErrorEvent for loaded bytes that are no known picture.
namespace LoaderErrorID {
inline constexpr int NotAPicture = 2124;
}

class LoaderInfo : public EventDispatcher {
public:
    explicit LoaderInfo(Loader* loader) : loader_(loader) {}

    Loader* loader() const { return loader_; }
    // The Bitmap shown, once "init" has been sent; nullptr before.
    DisplayObject* content() const;
    const std::string& url() const { return url_; }
    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    std::int64_t bytesTotal() const { return bytesTotal_; }
    // Pixel size of the loaded picture (0 before).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    friend class Loader;
    Loader* loader_;
    std::string url_;
    std::int64_t bytesLoaded_ = 0, bytesTotal_ = 0;
    int width_ = 0, height_ = 0;
};

class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;

    void load(const URLRequest& request);
    void load(const std::string& url) { load(URLRequest(url)); }
    // Decodes picture bytes held in memory (the result comes on a later
    // loop round, like a load).
    void loadBytes(std::span<const std::uint8_t> bytes);
    // Stops a load under way; no further event.
    void close();
    void unload();

    LoaderInfo& contentLoaderInfo() { return info_; }
    const LoaderInfo& contentLoaderInfo() const { return info_; }
    // The picture's Bitmap, or nullptr.
    Bitmap* content() const { return content_.get(); }

    std::string className() const override { return "Loader"; }

private:
    void onOpen(Event& e);
    void onProgress(Event& e);
    void onComplete(Event& e);
    void onFailure(Event& e);
    void show(std::span<const std::uint8_t> bytes);
    void cancel();

    LoaderInfo info_;
    std::unique_ptr<URLLoader> urlLoader_;
    std::shared_ptr<Bitmap> content_;
    // Bumped by every new load and by close(), so a posted result of an
    // older one is dropped.
    std::shared_ptr<std::uint64_t> generation_;
};

} // namespace rt
