#pragma once
// The profile picture of a social account, loaded once and kept for the
// rest of the run.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/media/BitmapData.hpp"

namespace rt {
class Loader;
} // namespace rt

namespace quarklab {

// The game's own profile-picture sprite: the picture of an account, from a
// cache that lasts the whole run, else loaded from the configured address
// template (FacebookImageURL with FacebookURLMarker replaced by the id).
// Only decimal account ids are shown; other ids leave it empty.
class FacebookProfileImageLoader : public rt::Sprite {
public:
    FacebookProfileImageLoader(std::string accountId, std::optional<rt::Point> size = std::nullopt);
    ~FacebookProfileImageLoader() override;

    // The picture address of an id from the template and its marker; empty
    // when the id is not decimal digits or the template has no marker.
    static std::string pictureUrl(const std::string& urlTemplate, const std::string& marker,
                                  const std::string& accountId);
    static bool cached(const std::string& accountId);
    // Empties the cache (tests).
    static void clearCache();

    std::string className() const override { return "FacebookProfileImageLoader"; }

private:
    void show(const rt::BitmapDataPtr& pixels);
    void onComplete(rt::Event& event);
    void onFailed(rt::Event& event);
    void onLoaded(bool ok);

    static std::map<std::string, rt::BitmapDataPtr>& cache();

    std::string id_;
    std::optional<rt::Point> size_;
    std::shared_ptr<rt::Loader> loader_;
};

} // namespace quarklab
