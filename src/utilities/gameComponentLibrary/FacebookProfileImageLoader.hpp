#pragma once
// A sprite that shows a social-network user's profile picture by account
// id. Pictures are cached for the whole run and shared by every instance;
// one fetch per id is under way at a time and later instances wait for it.
// Only ids of decimal digits are fetched. A failed fetch is reported at
// severity 4, leaves its sprites empty and is tried again by the next
// instance for that id.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"

namespace rt {
class BitmapData;
class Loader;
} // namespace rt

namespace utilities::gameComponentLibrary {

class FacebookProfileImageLoader : public rt::Sprite {
public:
    static constexpr const char* DEFAULT_PICTURE_HOST = "http://graph.facebook.com";

    // Starts the work at once: shows a cached picture, joins the fetch
    // under way for the id, or starts one.
    explicit FacebookProfileImageLoader(std::string facebookId, std::optional<rt::Point> dimensions = std::nullopt);
    ~FacebookProfileImageLoader() override;

    // The host of the picture endpoint (a setting; tests point it at a
    // loopback server).
    static void setPictureHost(std::string host);
    static std::string pictureHost();
    // The address for an id: host, "/", id, "/picture".
    static std::string pictureUrl(const std::string& facebookId);
    // Empties the cache and forgets fetches under way (tests).
    static void resetForTesting();

    const std::string& facebookId() const { return facebookId_; }

    std::string className() const override { return "FacebookProfileImageLoader"; }

private:
    struct Fetch;
    static std::map<std::string, std::shared_ptr<rt::BitmapData>>& cache();
    static std::map<std::string, std::shared_ptr<Fetch>>& fetches();
    static void finished(const std::string& id, const std::shared_ptr<Fetch>& fetch, bool ok);
    void start();
    void show(const std::shared_ptr<rt::BitmapData>& pixels);

    std::string facebookId_;
    std::optional<rt::Point> dimensions_;
};

} // namespace utilities::gameComponentLibrary
