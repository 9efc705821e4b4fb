/*
 * Shows profile pictures through two static maps keyed by account id: finished pictures and
 * fetches under way. The constructor runs start(), which shows a cached picture, joins a running
 * fetch or begins one. When a fetch ends, finished() takes it off the map, caches the pixels and
 * calls show() on the waiting sprites. Sprites wait as raw pointers, so the destructor has to take
 * them off the list.
 */
#include "utilities/gameComponentLibrary/FacebookProfileImageLoader.hpp"

#include <algorithm>

#include "base/Report.hpp"
#include "runtime/data/UrlBuilder.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"

namespace utilities::gameComponentLibrary {

// One download and the sprites waiting for it. The fetches() map owns it until finished() removes
// the entry.
struct FacebookProfileImageLoader::Fetch {
    std::shared_ptr<rt::Loader> loader;
    std::vector<FacebookProfileImageLoader*> waiting;
    rt::Callback complete, failed;
};

namespace {
std::string& host() {
    static std::string h = FacebookProfileImageLoader::DEFAULT_PICTURE_HOST;
    return h;
}
bool digitsOnly(const std::string& id) {
    // The empty test is needed because all_of is true for an empty range.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::map<std::string, std::shared_ptr<rt::BitmapData>>& FacebookProfileImageLoader::cache() {
    static std::map<std::string, std::shared_ptr<rt::BitmapData>> pictures;
    return pictures;
}

std::map<std::string, std::shared_ptr<FacebookProfileImageLoader::Fetch>>& FacebookProfileImageLoader::fetches() {
    static std::map<std::string, std::shared_ptr<Fetch>> underWay;
    return underWay;
}

void FacebookProfileImageLoader::setPictureHost(std::string h) { host() = std::move(h); }
std::string FacebookProfileImageLoader::pictureHost() { return host(); }

std::string FacebookProfileImageLoader::pictureUrl(const std::string& facebookId) {
    return rt::buildUrl(host(), {facebookId, "picture"});
}

void FacebookProfileImageLoader::resetForTesting() {
    // Sprites still waiting stay empty: finished() ignores a fetch that has no entry in the map.
    cache().clear();
    fetches().clear();
}

FacebookProfileImageLoader::FacebookProfileImageLoader(std::string facebookId, std::optional<rt::Point> dimensions)
    : facebookId_(std::move(facebookId)), dimensions_(dimensions) {
    // start() may call show() straight away, so the id and dimensions must be set before it.
    start();
}

FacebookProfileImageLoader::~FacebookProfileImageLoader() {
    // Without this a later finished() would call show() on a destroyed sprite.
    if (auto it = fetches().find(facebookId_); it != fetches().end()) std::erase(it->second->waiting, this);
}

void FacebookProfileImageLoader::show(const std::shared_ptr<rt::BitmapData>& pixels) {
    // Each sprite gets its own Bitmap over the shared pixels. Width and height are set separately,
    // so a picture of other proportions is stretched to fit.
    auto picture = std::make_shared<rt::Bitmap>(pixels);
    if (dimensions_) {
        picture->setWidth(dimensions_->x);
        picture->setHeight(dimensions_->y);
    }
    addChild(picture);
    dimensions_.reset();
}

void FacebookProfileImageLoader::start() {
    // Only account ids (decimal digits) reach the address.
    if (!digitsOnly(facebookId_)) return;
    if (auto it = cache().find(facebookId_); it != cache().end()) return show(it->second);
    if (auto it = fetches().find(facebookId_); it != fetches().end()) {
        it->second->waiting.push_back(this);
        return;
    }
    auto fetch = std::make_shared<Fetch>();
    fetch->loader = std::make_shared<rt::Loader>();
    fetch->waiting.push_back(this);
    // The callbacks take a copy of the id because the fetch can outlive the sprite that began it.
    const std::string id = facebookId_;
    // A strong pointer here would form a cycle, since the fetch owns the loader and the callbacks.
    std::weak_ptr<Fetch> weak = fetch;
    fetch->complete = rt::Callback::fromFunction([id, weak](rt::Event&) {
        if (auto f = weak.lock()) finished(id, f, true);
    });
    fetch->failed = rt::Callback::fromFunction([id, weak](rt::Event&) {
        if (auto f = weak.lock()) finished(id, f, false);
    });
    auto& info = fetch->loader->contentLoaderInfo();
    info.addEventListener("complete", fetch->complete);
    info.addEventListener("ioError", fetch->failed);
    info.addEventListener("securityError", fetch->failed);
    // Entered in the map before loading starts, because finished() drops a result whose fetch is
    // not there.
    fetches()[id] = fetch;
    fetch->loader->load(pictureUrl(id));
}

void FacebookProfileImageLoader::finished(const std::string& id, const std::shared_ptr<Fetch>& fetch, bool ok) {
    auto it = fetches().find(id);
    // Passes over a second event for the same fetch, and a fetch that was reset or replaced under
    // the same id.
    if (it == fetches().end() || it->second != fetch) return;
    fetches().erase(it);
    rt::Bitmap* content = fetch->loader->content();
    // A completed load whose content holds no bitmap counts as a failure too.
    std::shared_ptr<rt::BitmapData> pixels = ok && content ? content->bitmapData() : nullptr;
    if (!pixels) {
        // This method is static, so a temporary sprite stands in as the source of the report.
        rt::Sprite source;
        base::Report::ERROR(source, base::Report::SEV_4_ERROR(),
                            "The profile picture of " + id + " could not be loaded.");
    } else {
        cache()[id] = pixels;
    }
    if (pixels)
        for (FacebookProfileImageLoader* waiting : fetch->waiting) waiting->show(pixels);
    // The loader is dropped after the current delivery.
    rt::EventLoop::current().post([fetch] {});
}

} // namespace utilities::gameComponentLibrary
