/*
 * Shows an account's picture as a sprite, taking the pixels from a map shared by every instance
 * when they are there and downloading them otherwise. The constructor makes the whole choice: a
 * map hit is shown at once, an id without an address leaves the sprite childless, and the rest
 * start a loader whose three events all end in onLoaded. A successful load stores the pixels under
 * the id before showing them, so later sprites of that id need no download.
 */
#include "subApplications/quarklab/app/social/FacebookProfileImageLoader.hpp"

#include <algorithm>

#include "SDK2/Managers/SyncManager.hpp"
#include "runtime/data/UrlBuilder.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

namespace {

// The test for empty is needed because all_of is true for an empty range.
bool digitsOnly(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::map<std::string, rt::BitmapDataPtr>& FacebookProfileImageLoader::cache() {
    static std::map<std::string, rt::BitmapDataPtr> pictures;
    return pictures;
}

bool FacebookProfileImageLoader::cached(const std::string& accountId) { return cache().contains(accountId); }

void FacebookProfileImageLoader::clearCache() { cache().clear(); }

std::string FacebookProfileImageLoader::pictureUrl(const std::string& urlTemplate, const std::string& marker,
                                                   const std::string& accountId) {
    // An empty marker is refused because it would match at every position, and the loop below
    // would then insert the id without end.
    if (!digitsOnly(accountId) || marker.empty()) return {};
    const auto at = urlTemplate.find(marker);
    if (at == std::string::npos) return {};
    std::string prefix = urlTemplate.substr(0, at);
    std::string rest = urlTemplate.substr(at + marker.size());
    // The search resumes after the inserted id. Searching from m again would loop forever when the
    // id contains the marker, as with marker "1" and id "11".
    for (auto m = rest.find(marker); m != std::string::npos; m = rest.find(marker, m + accountId.size()))
        rest.replace(m, marker.size(), accountId);
    // The id is a path segment of its own where the template makes it one.
    if (!prefix.empty() && prefix.back() == '/') {
        // For "pics/ID/big", marker "ID" and id "42", the slash is dropped, buildUrl joins "pics"
        // and "42", and "/big" is appended. A template such as "pic?id=ID" takes the plain path
        // below and gives "pic?id=42".
        prefix.pop_back();
        return rt::buildUrl(prefix, {accountId}) + rest;
    }
    return prefix + accountId + rest;
}

FacebookProfileImageLoader::FacebookProfileImageLoader(std::string accountId, std::optional<rt::Point> size)
    : id_(std::move(accountId)), size_(size) {
    // The lookup uses id_, since accountId has already been moved from.
    if (auto it = cache().find(id_); it != cache().end()) {
        show(it->second);
        return;
    }
    const std::string url =
        pictureUrl(Config::text("FacebookImageURL", ""), Config::text("FacebookURLMarker", ""), id_);
    if (url.empty()) {
        if (!id_.empty()) trace("no picture address for the account " + id_ + "; the picture stays empty");
        return;
    }
    loader_ = std::make_shared<rt::Loader>();
    auto& info = loader_->contentLoaderInfo();
    // The listeners go on before load, so an event raised during that call is not missed.
    info.addEventListener("complete", rt::Callback(this, &FacebookProfileImageLoader::onComplete));
    info.addEventListener("ioError", rt::Callback(this, &FacebookProfileImageLoader::onFailed));
    info.addEventListener("securityError", rt::Callback(this, &FacebookProfileImageLoader::onFailed));
    loader_->load(url);
}

FacebookProfileImageLoader::~FacebookProfileImageLoader() {
    // loader_ is null after a map hit, a missing address or a finished load, so only a load still
    // pending is unloaded.
    if (loader_) loader_->unload();
}

void FacebookProfileImageLoader::onComplete(rt::Event&) { onLoaded(true); }
void FacebookProfileImageLoader::onFailed(rt::Event&) { onLoaded(false); }

void FacebookProfileImageLoader::onLoaded(bool ok) {
    // A load that completes without bitmap pixels counts as a failure too, so a null entry never
    // reaches the map.
    rt::Bitmap* content = ok && loader_ ? loader_->content() : nullptr;
    rt::BitmapDataPtr pixels = content ? content->bitmapData() : nullptr;
    if (pixels) {
        cache()[id_] = pixels;
        show(pixels);
    } else {
        trace("the profile picture of " + id_ + " could not be loaded");
    }
    // The loader is let go after the delivery under way.
    rt::EventLoop::current().post([loader = std::move(loader_)] {});
}

void FacebookProfileImageLoader::show(const rt::BitmapDataPtr& pixels) {
    auto picture = std::make_shared<rt::Bitmap>(pixels, true);
    picture->setName("profilePicture");
    // Width and height are set separately, so the picture is stretched to the size, whatever its
    // own proportions.
    if (size_) {
        picture->setWidth(size_->x);
        picture->setHeight(size_->y);
    }
    addChild(picture);
}

} // namespace quarklab
