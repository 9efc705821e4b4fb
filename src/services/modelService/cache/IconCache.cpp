/*
 * Fetches, draws and shares icon pictures. A request first looks for its key in pictures_; on a
 * miss it joins or opens an InitiatorData record, and a new record makes a pooled LoaderPool fetch
 * the address. When the loader ends, the cache finds the record by the key the loader carries,
 * stores the drawn picture, hands it to the waiting bitmaps and returns record and loader to their
 * free lists. Both caches share these static containers without a lock, so requests and load
 * events belong on one thread.
 */
#include "services/modelService/cache/IconCache.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/net/NetEvents.hpp"
#include "services/modelService/cache/FilePaths.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"

namespace services::modelService::cache {

using interfaces::ModelServiceConstants;

// ---- InitiatorData ----

bool InitiatorData::addEntry(const std::string& key, const std::string& kind, int id,
                             const std::shared_ptr<rt::Bitmap>& bitmap, double rasterScale) {
    // A second request for a key under way only queues its bitmap; the false result keeps the
    // caller from starting another load.
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second->bitmaps.push_back(bitmap);
        return false;
    }
    std::shared_ptr<InitiatorData> record;
    if (!free_.empty()) {
        record = free_.back();
        free_.pop_back();
    } else {
        record = std::make_shared<InitiatorData>(Token{});
    }
    record->contentId = key;
    record->type = kind;
    record->classDbId = id;
    record->scale = rasterScale;
    record->bitmaps.push_back(bitmap);
    entries_[key] = record;
    return true;
}

std::shared_ptr<InitiatorData> InitiatorData::getEntry(const std::string& key) {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

int InitiatorData::getClassDbId(const std::string& key) {
    const auto record = getEntry(key);
    return record ? record->classDbId : -1;
}

void InitiatorData::handleBitmapdata(const rt::BitmapDataPtr& data) {
    for (const auto& weak : bitmaps)
        if (const auto bitmap = weak.lock()) bitmap->setBitmapData(data);
}

void InitiatorData::resetForReuse_returnToPool() {
    std::shared_ptr<InitiatorData> self;
    // The entry owns the record, so self takes a share before the erase; otherwise the erase could
    // destroy the record while it is being cleared. A second reset finds no entry under the
    // emptied contentId and cannot put the record on the free list twice.
    if (auto it = entries_.find(contentId); it != entries_.end() && it->second.get() == this) {
        self = it->second;
        entries_.erase(it);
    }
    bitmaps.clear();
    classDbId = -1;
    contentId.clear();
    type.clear();
    scale = 1;
    if (self) free_.push_back(std::move(self));
}

// ---- LoaderPool ----

LoaderPool::LoaderPool(Token) : loader_(std::make_shared<rt::Loader>()) {
    auto& info = loader_->contentLoaderInfo();
    info.addEventListener(rt::Event::COMPLETE, rt::Callback(this, &LoaderPool::onComplete));
    info.addEventListener(rt::IOErrorEvent::IO_ERROR, rt::Callback(this, &LoaderPool::onFailure));
    info.addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, rt::Callback(this, &LoaderPool::onFailure));
}

LoaderPool::~LoaderPool() {
    auto& info = loader_->contentLoaderInfo();
    info.removeEventListener(rt::Event::COMPLETE, rt::Callback(this, &LoaderPool::onComplete));
    info.removeEventListener(rt::IOErrorEvent::IO_ERROR, rt::Callback(this, &LoaderPool::onFailure));
    info.removeEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, rt::Callback(this, &LoaderPool::onFailure));
    loader_->close();
}

std::shared_ptr<LoaderPool> LoaderPool::getLoader() {
    std::shared_ptr<LoaderPool> loader;
    if (!free_.empty()) {
        loader = free_.back();
        free_.pop_back();
    } else {
        loader = std::make_shared<LoaderPool>(Token{});
        ++created_;
    }
    // busy_ owns the loader during the fetch, since the caller may drop its pointer at once. Only
    // finish takes it out again, so a loader handed out needs a load call.
    busy_.push_back(loader);
    return loader;
}

void LoaderPool::load(const std::string& url, const std::string& key, Handler onSuccess, Handler onFailure) {
    // Key and handlers are set before the address check because a refusal ends in finish, which
    // calls onFailure_ within this very call.
    contentId_ = key;
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    if (!FilePaths::isSafePictureUrl(url)) {
        finish(false);
        return;
    }
    loader_->load(url);
}

void LoaderPool::onComplete(rt::Event&) { finish(true); }
void LoaderPool::onFailure(rt::Event&) { finish(false); }

void LoaderPool::finish(bool success) {
    std::shared_ptr<LoaderPool> self;
    if (auto it = std::find_if(busy_.begin(), busy_.end(), [this](const auto& p) { return p.get() == this; });
        it != busy_.end()) {
        self = *it;
        busy_.erase(it);
    }
    // The handler runs while contentId_ and the loaded content are still there, as onLoaded reads
    // both. The loader joins free_ last, so a request made from inside the handler gets another
    // loader and not this one.
    const Handler handler = success ? onSuccess_ : onFailure_;
    if (handler) handler(*this);
    contentId_.clear();
    onSuccess_ = nullptr;
    onFailure_ = nullptr;
    loader_->unload();
    if (self) free_.push_back(std::move(self));
}

// ---- Cache ----

std::string Cache::getContentId(const std::string& kind, int id, const std::string& mood, double scale) {
    // Kind K, id 12, no mood and scale 1 give "K-12--1"; mood "sad" gives "K-12-sad-1". The kind
    // is part of the key because pet and item requests share one record table.
    std::ostringstream text;
    text << kind << "-" << id << "-" << mood << "-" << scale;
    return text.str();
}

rt::BitmapDataPtr Cache::stored(const std::string& key) const {
    const auto it = pictures_.find(key);
    return it == pictures_.end() ? nullptr : it->second;
}

// Running loads are not stopped: their records live outside the cache, so a picture that arrives
// after a clear is still stored.
void Cache::clear() {
    pictures_.clear();
    storedKeys_.clear();
}

void Cache::store(const std::string& key, const rt::BitmapDataPtr& data) { pictures_[key] = data; }

// ---- BitmapCache ----

void BitmapCache::store(const std::string& key, const rt::BitmapDataPtr& data) {
    // Without a bound storedKeys_ stays unused. With one, pictures are dropped in the order they
    // were stored; looking one up does not make it younger.
    if (bound_ <= 0) {
        Cache::store(key, data);
        return;
    }
    if (storedKeys_.size() > static_cast<std::size_t>(bound_)) {
        pictures_.erase(storedKeys_.front());
        storedKeys_.pop_front();
    }
    storedKeys_.push_back(key);
    pictures_[key] = data;
}

std::shared_ptr<rt::Bitmap> BitmapCache::getBitmapIcon(int id, rt::DisplayObjectContainer* parent, int x, int y,
                                                       double scale, const std::string& mood, int typeId) {
    auto bitmap = std::make_shared<rt::Bitmap>();
    bitmap->setScaleX(scale);
    bitmap->setScaleY(scale);
    // The raster scale is fixed at 1 and the wanted size is left to the bitmap's own scale, so
    // icons shown at 0.5 and at 2 share one stored picture.
    if (auto data = getIconBitmapData(id, 1, mood, bitmap, typeId)) bitmap->setBitmapData(data);
    bitmap->setX(x);
    bitmap->setY(y);
    if (parent) parent->addChild(bitmap);
    return bitmap;
}

rt::BitmapDataPtr BitmapCache::getIconBitmapData(int id, double rasterScale, const std::string& mood,
                                                 const std::shared_ptr<rt::Bitmap>& waiting, int typeId) {
    const std::string key = getContentId(kind_, id, mood, rasterScale);
    if (auto data = stored(key)) return data;
    // The record must exist before load, since a refused address runs onFailed at once, which
    // looks the record up to remove it. The handlers capture this, so the cache has to outlive its
    // loads.
    if (InitiatorData::addEntry(key, kind_, id, waiting, rasterScale)) {
        const auto loader = LoaderPool::getLoader();
        loader->load(FilePaths::getIconUrl(kind_, id, mood, typeId), key,
                     [this](LoaderPool& l) { onLoaded(l); }, [this](LoaderPool& l) { onFailed(l); });
    }
    return nullptr;
}

rt::BitmapDataPtr BitmapCache::draw(LoaderPool& loader, double scale) {
    rt::DisplayObject* content = loader.content();
    const auto* picture = dynamic_cast<rt::Bitmap*>(content);
    if (!picture || !picture->bitmapData()) return nullptr;
    workRect_ = content->getBounds(&loader.loader());
    // Moves the top left corner of the bounds to 0,0 and then scales, so bounds starting at -5 are
    // shifted by 5. The size is rounded up to keep a partly covered last pixel: 30.2 wide at scale
    // 1.5 makes 45.3 and thus 46.
    transform_ = content->matrix()
                     .then(rt::Matrix::translation(-workRect_.x, -workRect_.y))
                     .then(rt::Matrix::scaling(scale, scale));
    const int width = static_cast<int>(std::ceil(workRect_.width * scale));
    const int height = static_cast<int>(std::ceil(workRect_.height * scale));
    if (!rt::BitmapData::validSize(width, height)) return nullptr;
    auto data = rt::BitmapData::create(width, height, true, 0x00000000);
    data->draw(*picture->bitmapData(), transform_, nullptr, true);
    return data;
}

void BitmapCache::onLoaded(LoaderPool& loader) {
    const auto record = InitiatorData::getEntry(loader.contentId());
    if (!record) return;
    // A picture that cannot be drawn is not stored, yet the record still ends. Storing comes
    // before the reset because the reset empties contentId.
    if (auto data = draw(loader, record->scale)) {
        store(record->contentId, data);
        record->handleBitmapdata(data);
    }
    record->resetForReuse_returnToPool();
}

void BitmapCache::onFailed(LoaderPool& loader) {
    if (const auto record = InitiatorData::getEntry(loader.contentId())) record->resetForReuse_returnToPool();
}

// ---- CacheCollection ----

CacheCollection::CacheCollection(Token)
    : pets_(std::string(ModelServiceConstants::TYPE_PET), 0),
      items_(std::string(ModelServiceConstants::TYPE_ITEM), ITEM_ICON_BOUND) {}

CacheCollection& CacheCollection::getInstance() {
    static CacheCollection instance{Token{}};
    return instance;
}

std::shared_ptr<rt::Bitmap> CacheCollection::getPetIcon(int classId, rt::DisplayObjectContainer* parent, int x, int y,
                                                        double scale, const std::string& mood) {
    return pets_.getBitmapIcon(classId, parent, x, y, scale, mood);
}

std::shared_ptr<rt::Bitmap> CacheCollection::getItemIcon(int itemId, rt::DisplayObjectContainer* parent, int x, int y,
                                                         double scale, int typeId) {
    return items_.getBitmapIcon(itemId, parent, x, y, scale, "", typeId);
}

void CacheCollection::clear() {
    pets_.clear();
    items_.clear();
}

}  // namespace services::modelService::cache
