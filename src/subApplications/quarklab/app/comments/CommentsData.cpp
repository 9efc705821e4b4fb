/*
 * Holds the game's comment texts, their pictures and the panel settings in one shared State, and
 * hands out random picks from them. load() checks the JSON text and passes it to init(), which
 * replaces the State; until then the random getters and getImage() return nothing. Comment pools
 * are built on first request for an area and type, and pictures are fetched once by name, both
 * staying cached until the next init() or destroy(). Apart from that, a counter of uneventful
 * moves runs a callback when it reaches the file's limit.
 */
#include "subApplications/quarklab/app/comments/CommentsData.hpp"

#include <cmath>

#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/platform/Random.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/constants/CommentType.hpp"

namespace quarklab {

namespace {

// A missing key and a value of another type both give an empty string, so one bad field does not
// fail the load.
std::string text(const rt::json::Value& file, const char* key) {
    auto it = file.find(key);
    return it != file.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Gives 0 when the member is missing or cannot be read as a number.
double number(const rt::json::Value& file, const char* key) {
    return rt::readMemberNumber(file, key, rt::NumberReading::Leading).value_or(0);
}

int integer(const rt::json::Value& file, const char* key) { return rt::saturatedInt(number(file, key)); }

// "0x012035" read as a base-16 number; a plain number is taken as it is.
std::uint32_t hexColour(const rt::json::Value& file, const char* key) {
    auto it = file.find(key);
    if (it == file.end()) return 0;
    if (it->is_number()) return rt::toUint32(it->get<double>());
    // Text that cannot be read as hex ends as 0, the same as a missing key, which is black.
    return it->is_string() ? rt::readHexColour(it->get_ref<const std::string&>()).value_or(0) : 0;
}

// Entries that are not strings are skipped, so the result can be shorter than the file's list; the
// order is kept.
std::vector<std::string> names(const rt::json::Value& file, const char* key) {
    std::vector<std::string> out;
    auto it = file.find(key);
    if (it == file.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// The picture source used when none was set with setImageSource(). Gives null while there is no
// asset object, or when the asset found is not a Bitmap.
rt::BitmapDataPtr fromAssetObject(const std::string& name, bool keepAspect) {
    if (!AppReferences::assetObject) return nullptr;
    auto bitmap = AppReferences::assetObject->getScaledAsset(name, std::nullopt, keepAspect, true).as<rt::Bitmap>();
    return bitmap ? bitmap->bitmapData() : nullptr;
}

// Needs count to be at least 1, because count - 1 wraps round for 0; callers test for an empty
// list first. With count 4 and a draw of 0.6, floor(2.4) gives index 2. The last line keeps the
// index in range should the product reach count.
std::size_t pick(std::size_t count) {
    auto i = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(count)));
    return i < count ? i : count - 1;
}

} // namespace

// The State is built on the first call, so it is ready even for code that runs during static
// initialisation.
CommentsData::State& CommentsData::s() {
    static State state;
    return state;
}

void CommentsData::init(const rt::json::Value& file) {
    State& st = s();
    auto source = st.imageSource;
    // Drops the old pools, pictures, move count and callback together, so nothing cached from an
    // earlier file survives. Only the image source is carried over, as it does not come from the
    // file; a moves callback has to be set again after this.
    st = State{};
    st.imageSource = std::move(source);
    if (file.is_object()) {
        st.bgTop = text(file, "BgTop");
        st.bgBottom = text(file, "BgBottom");
        st.bgEndLevel = text(file, "BgEndLevel");
        st.closeButtonAssetName = text(file, "CloseButtonAssetName");
        st.closeButtonScale = number(file, "CloseButtonScale");
        st.imagesEndLevel = names(file, "ImagesEndLevel");
        st.imagesInGame = names(file, "ImagesInGame");
        st.layoutBuffer = integer(file, "LayoutBuffer");
        st.panelColor = hexColour(file, "PanelColor");
        st.panelDisplayTime = integer(file, "PanelDisplayTime");
        st.panelSizeBottom = number(file, "PanelSizeBottom");
        st.panelSizeTop = number(file, "PanelSizeTop");
        st.panelSlideSpeed = number(file, "PanelSlideSpeed");
        st.panelSlideType = text(file, "PanelSlideType");
        st.referenceWidth = integer(file, "ReferenceWidth");
        st.referenceHeight = integer(file, "ReferenceHeight");
        st.textColor = hexColour(file, "TextColor");
        st.textSize = integer(file, "TextSize");
        st.uneventfulMovesMax = integer(file, "UneventfulMovesMax");
        if (auto it = file.find("AreaComments"); it != file.end() && it->is_object()) st.areaComments = *it;
    }
    // Set even when the file is not an object: the getters then work on default settings and find
    // no comments.
    st.loaded = true;
}

// All checks come before init(), so a failed load leaves the current State as it was.
rt::Result<void, rt::Error> CommentsData::load(const std::string& fileText) {
    auto parsed = rt::json::parse(fileText);
    if (!parsed.ok()) return rt::Error{"comments.json is not valid JSON (" + parsed.error().describe() + ")"};
    if (!parsed.value().is_object()) return rt::Error{"comments.json does not hold a JSON object"};
    auto areas = parsed.value().find("AreaComments");
    if (areas == parsed.value().end() || !areas->is_object())
        return rt::Error{"comments.json has no \"AreaComments\" object"};
    init(parsed.value());
    return {};
}

rt::Result<void, rt::Error> CommentsData::load(const services::assetLoaderService::interfaces::LoadedAsset& file) {
    if (!file.isText()) return rt::Error{"the comments file comments.json is missing"};
    return load(file.text());
}

void CommentsData::destroy() {
    State& st = s();
    // Without a loaded file nothing is reset, so a callback set beforehand stays in place.
    if (!st.loaded) return;
    // The cached pixels are shared with the asset object's other users, so
    // the store lets go of them rather than disposing them.
    auto source = st.imageSource;
    st = State{};
    st.imageSource = std::move(source);
}

void CommentsData::setImageSource(ImageSource source) { s().imageSource = std::move(source); }

// Pools are cumulative: an area gets its own comments and those of lower areas. For areaId 2, keys
// ending in 1 or 2 contribute and one ending in 3 does not. The returned reference points into the
// State and must not be kept across init() or destroy().
const std::vector<Comment>& CommentsData::getPool(int areaId, const std::string& type) {
    State& st = s();
    const std::string key = std::to_string(areaId) + "_" + type;
    if (auto it = st.commentsPool.find(key); it != st.commentsPool.end()) return it->second;
    std::vector<Comment> pool;
    if (st.areaComments.is_object()) {
        for (const auto& [areaKey, area] : st.areaComments.items()) {
            const char last = areaKey.empty() ? '0' : areaKey.back();
            // Only the key's last character is read; a key that does not end in a digit counts as
            // 0 and so joins the pool of every area from 0 up.
            const int digit = (last >= '0' && last <= '9') ? last - '0' : 0;
            if (digit > areaId || !area.is_object()) continue;
            auto list = area.find(type);
            if (list == area.end() || !list->is_array()) continue;
            for (const auto& quip : *list) {
                if (!quip.is_object()) continue;
                // A comment lacking "top" or "bottom" still enters the pool, with that half left
                // empty.
                Comment c;
                if (auto t = quip.find("top"); t != quip.end() && t->is_string()) c.top = t->get<std::string>();
                if (auto b = quip.find("bottom"); b != quip.end() && b->is_string()) c.bottom = b->get<std::string>();
                pool.push_back(std::move(c));
            }
        }
    }
    // Counts real builds only, as cached pools return earlier. An empty pool is cached too and not
    // built again.
    ++st.poolsBuilt;
    return st.commentsPool.emplace(key, std::move(pool)).first->second;
}

std::optional<Comment> CommentsData::getRandomCommentWithType(int areaId, const std::string& type) {
    if (!s().loaded) return std::nullopt;
    const auto& pool = getPool(areaId, type);
    if (pool.empty()) return std::nullopt;
    // Returned as a copy, so the caller's comment outlives the pool.
    return pool[pick(pool.size())];
}

std::optional<Comment> CommentsData::getRandomInGameCommentWithType(int areaId, const std::string& type) {
    return getRandomCommentWithType(areaId, type);
}

std::optional<Comment> CommentsData::getRandomLevelSuccessComment(int areaId) {
    return getRandomCommentWithType(areaId, CommentType::END_LEVEL_SUCCESS);
}

std::optional<Comment> CommentsData::getRandomLevelFailComment(int areaId) {
    return getRandomCommentWithType(areaId, CommentType::END_LEVEL_FAIL);
}

rt::BitmapDataPtr CommentsData::getImage(const std::string& name, bool keepAspect) {
    State& st = s();
    if (!st.loaded || name.empty()) return nullptr;
    // The cache key is the name alone, so keepAspect has an effect only until a picture of that
    // name has been fetched.
    if (auto it = st.imagePool.find(name); it != st.imagePool.end()) return it->second;
    auto pixels = st.imageSource ? st.imageSource(name, keepAspect) : fromAssetObject(name, keepAspect);
    // A failed fetch is not cached, so the next call tries again.
    if (pixels) st.imagePool[name] = pixels;
    return pixels;
}

rt::BitmapDataPtr CommentsData::getRandomImage(bool inGame) {
    if (!s().loaded) return nullptr;
    const auto& list = inGame ? s().imagesInGame : s().imagesEndLevel;
    if (list.empty()) return nullptr;
    return getImage(list[pick(list.size())], true);
}

// The backgrounds are fetched without keeping their aspect, unlike the random pictures. A name
// absent from the file is empty and gives null.
rt::BitmapDataPtr CommentsData::bgTop() { return getImage(s().bgTop, false); }
rt::BitmapDataPtr CommentsData::bgBottom() { return getImage(s().bgBottom, false); }
rt::BitmapDataPtr CommentsData::bgEndLevel() { return getImage(s().bgEndLevel, false); }

void CommentsData::setUneventfulMovesCallback(std::function<void()> action) {
    s().uneventfulMovesCallback = std::move(action);
}

void CommentsData::onEventfulMove() { s().uneventfulMovesCount = 0; }

void CommentsData::onUneventfulMove() {
    State& st = s();
    ++st.uneventfulMovesCount;
    // With a limit of 3, the third uneventful move in a row runs the callback. The count is not
    // reset here, so the fourth runs it again, until onEventfulMove() sets it back to 0.
    if (st.uneventfulMovesCount >= st.uneventfulMovesMax && st.uneventfulMovesCallback) {
        // Calling a copy lets the action replace the stored callback, or destroy this State, while
        // it is still running.
        auto action = st.uneventfulMovesCallback;
        action();
    }
}

} // namespace quarklab
