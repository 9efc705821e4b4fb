#pragma once
// The icon cache of the model service: pet portraits and item icons are
// fetched once per key, drawn once into bitmap data and shared by every
// bitmap that asks for the key, also by bitmaps that asked while the fetch
// was running. Pet portraits stay for the whole run; item icons are kept
// up to a bound (oldest dropped first). A failed or refused fetch leaves
// the waiting bitmaps empty, reports nothing, and the next request of the
// key fetches again.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/media/BitmapData.hpp"

namespace services::modelService::cache {

// The request record of one key while its picture loads.
class InitiatorData {
    struct Token {};

public:
    explicit InitiatorData(Token) {}

    std::string contentId;
    std::string type;
    int classDbId = -1;
    double scale = 1;
    // Waiting bitmaps, in request order (a bitmap dropped by its owner
    // meanwhile is skipped).
    std::vector<std::weak_ptr<rt::Bitmap>> bitmaps;

    // True when the key had no record, so a load must be started.
    static bool addEntry(const std::string& key, const std::string& kind, int id,
                         const std::shared_ptr<rt::Bitmap>& bitmap, double rasterScale);
    static std::shared_ptr<InitiatorData> getEntry(const std::string& key);
    // The id of the key's running load, or -1.
    static int getClassDbId(const std::string& key);
    static std::size_t loadsInProgress() { return entries_.size(); }
    static std::size_t freeRecords() { return free_.size(); }

    // Gives the data to every waiting bitmap, in request order.
    void handleBitmapdata(const rt::BitmapDataPtr& data);
    // Removes the key's entry, clears the record and puts it on the free list.
    void resetForReuse_returnToPool();

private:
    static inline std::unordered_map<std::string, std::shared_ptr<InitiatorData>> entries_;
    static inline std::vector<std::shared_ptr<InitiatorData>> free_;
};

// One picture loader with its request; loaders are pooled and reused.
class LoaderPool {
    struct Token {};

public:
    using Handler = std::function<void(LoaderPool&)>;
    explicit LoaderPool(Token);
    ~LoaderPool();
    LoaderPool(const LoaderPool&) = delete;
    LoaderPool& operator=(const LoaderPool&) = delete;

    // A free loader, or a new one when none is free.
    static std::shared_ptr<LoaderPool> getLoader();
    static std::size_t freeLoaders() { return free_.size(); }
    static std::size_t createdLoaders() { return created_; }

    // Loads the picture at url for the key. An address that is no picture
    // inside the application, at https or under the item asset domain is
    // refused: onFailure runs at once and nothing is fetched.
    void load(const std::string& url, const std::string& key, Handler onSuccess, Handler onFailure);
    const std::string& contentId() const { return contentId_; }
    rt::Loader& loader() { return *loader_; }
    // The loaded picture, or nullptr.
    rt::DisplayObject* content() const { return loader_->content(); }

private:
    void onComplete(rt::Event& e);
    void onFailure(rt::Event& e);
    void finish(bool success);

    std::shared_ptr<rt::Loader> loader_;
    std::string contentId_;
    Handler onSuccess_, onFailure_;
    static inline std::vector<std::shared_ptr<LoaderPool>> free_;
    static inline std::vector<std::shared_ptr<LoaderPool>> busy_;
    static inline std::size_t created_ = 0;
};

class Cache {
public:
    Cache(std::string kind, int bound) : kind_(std::move(kind)), bound_(bound) {}
    virtual ~Cache() = default;

    const std::string& kind() const { return kind_; }
    int bound() const { return bound_; }
    static std::string getContentId(const std::string& kind, int id, const std::string& mood = "", double scale = 1);

    rt::BitmapDataPtr stored(const std::string& key) const;
    std::size_t size() const { return pictures_.size(); }
    // Drops every stored picture (bitmaps showing one keep it).
    void clear();

protected:
    virtual void store(const std::string& key, const rt::BitmapDataPtr& data);

    std::string kind_;
    int bound_;
    std::unordered_map<std::string, rt::BitmapDataPtr> pictures_;
    std::deque<std::string> storedKeys_;
};

class BitmapCache : public Cache {
public:
    using Cache::Cache;

    std::shared_ptr<rt::Bitmap> getBitmapIcon(int id, rt::DisplayObjectContainer* parent, int x, int y, double scale,
                                              const std::string& mood = "", int typeId = -1);
    // The stored data of the key, or nullptr while it loads (the waiting
    // bitmap then gets it when the load completes).
    rt::BitmapDataPtr getIconBitmapData(int id, double rasterScale, const std::string& mood,
                                        const std::shared_ptr<rt::Bitmap>& waiting, int typeId);

protected:
    void store(const std::string& key, const rt::BitmapDataPtr& data) override;

private:
    rt::BitmapDataPtr draw(LoaderPool& loader, double scale);
    void onLoaded(LoaderPool& loader);
    void onFailed(LoaderPool& loader);

    rt::Rect workRect_;
    rt::Matrix transform_;
};

// The holder of the pet portrait cache (no bound) and the item icon cache
// (bound 100).
class CacheCollection {
    struct Token {};

public:
    explicit CacheCollection(Token);
    static CacheCollection& getInstance();

    static constexpr int ITEM_ICON_BOUND = 100;

    std::shared_ptr<rt::Bitmap> getPetIcon(int classId, rt::DisplayObjectContainer* parent, int x, int y, double scale,
                                           const std::string& mood);
    std::shared_ptr<rt::Bitmap> getItemIcon(int itemId, rt::DisplayObjectContainer* parent, int x, int y, double scale,
                                            int typeId = -1);
    BitmapCache& petCache() { return pets_; }
    BitmapCache& itemCache() { return items_; }
    // Drops the stored pictures of both caches.
    void clear();

private:
    BitmapCache pets_;
    BitmapCache items_;
};

}  // namespace services::modelService::cache
