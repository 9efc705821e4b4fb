#pragma once
// The mascot's comments: the values of the comments file (comments.json),
// the quip pools per area and comment type, the cached mascot and panel
// pictures, and the count of settled moves without a comment. All static;
// loaded once by the game's start, forgotten by destroy().

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/media/BitmapData.hpp"
#include "services/assetLoaderService/interfaces/LoadedAsset.hpp"

namespace quarklab {

// One two-line quip: the first line (top panel) and the second (bottom).
struct Comment {
    std::string top;
    std::string bottom;
};

class CommentsData {
public:
    // Pixel data of a picture of the game's asset object; keepAspect tells
    // whether the scaling keeps the aspect ratio. Null when there is none.
    using ImageSource = std::function<rt::BitmapDataPtr(const std::string& name, bool keepAspect)>;

    // Stores the parsed file's values, starts empty caches and sets the
    // loaded flag. Values that are missing or of the wrong kind read as 0
    // or empty.
    static void init(const rt::json::Value& file);
    // Parses the file's text and hands it to init(). On a fault (not JSON,
    // not an object, "AreaComments" not an object) nothing is loaded and
    // the fault is answered as a sentence.
    static rt::Result<void, rt::Error> load(const std::string& text);
    // The same for the asset "commentsData" as the asset object hands it
    // out; an asset that is no text counts as a missing file.
    static rt::Result<void, rt::Error> load(const services::assetLoaderService::interfaces::LoadedAsset& file);
    // Forgets everything; nothing happens when nothing is loaded.
    static void destroy();

    // Where pictures come from: by default the game's asset object (scaled
    // with bitmap scaling); tests set their own. Kept across destroy().
    static void setImageSource(ImageSource source);

    static std::optional<Comment> getRandomInGameCommentWithType(int areaId, const std::string& type);
    static std::optional<Comment> getRandomLevelSuccessComment(int areaId);
    static std::optional<Comment> getRandomLevelFailComment(int areaId);
    // A random in-game (true) or end-level (false) mascot picture.
    static rt::BitmapDataPtr getRandomImage(bool inGame);
    // A picture by name, taken once and cached by name.
    static rt::BitmapDataPtr getImage(const std::string& name, bool keepAspect);

    static rt::BitmapDataPtr bgTop();
    static rt::BitmapDataPtr bgBottom();
    static rt::BitmapDataPtr bgEndLevel();

    static const std::string& closeButtonAssetName() { return s().closeButtonAssetName; }
    static double closeButtonScale() { return s().closeButtonScale; }
    static int layoutBuffer() { return s().layoutBuffer; }
    static int panelDisplayTime() { return s().panelDisplayTime; }
    static const std::string& panelSlideType() { return s().panelSlideType; }
    static int referenceWidth() { return s().referenceWidth; }
    static int referenceHeight() { return s().referenceHeight; }
    static std::uint32_t textColor() { return s().textColor; }
    static int textSize() { return s().textSize; }
    static std::uint32_t panelColor() { return s().panelColor; }
    static double panelSizeTop() { return s().panelSizeTop; }
    static double panelSizeBottom() { return s().panelSizeBottom; }
    static double panelSlideSpeed() { return s().panelSlideSpeed; }
    static int uneventfulMovesMax() { return s().uneventfulMovesMax; }
    static bool commentsLoaded() { return s().loaded; }

    static void setUneventfulMovesCallback(std::function<void()> action);
    static void onEventfulMove();
    // A settled move after which the level goes on: counts it and, at or
    // above the limit, runs the uneventful action.
    static void onUneventfulMove();
    static int uneventfulMovesCount() { return s().uneventfulMovesCount; }

    // How many pools have been built since init (each area and type once).
    static int poolsBuilt() { return s().poolsBuilt; }
    // The pool for an area and type (built on first use).
    static const std::vector<Comment>& getPool(int areaId, const std::string& type);

private:
    struct State {
        bool loaded = false;
        std::string bgTop, bgBottom, bgEndLevel, closeButtonAssetName, panelSlideType;
        double closeButtonScale = 0, panelSizeTop = 0, panelSizeBottom = 0, panelSlideSpeed = 0;
        std::vector<std::string> imagesEndLevel, imagesInGame;
        int layoutBuffer = 0, panelDisplayTime = 0, referenceWidth = 0, referenceHeight = 0, textSize = 0,
            uneventfulMovesMax = 0;
        std::uint32_t panelColor = 0, textColor = 0;
        rt::json::Value areaComments;
        std::map<std::string, std::vector<Comment>> commentsPool;
        std::map<std::string, rt::BitmapDataPtr> imagePool;
        int uneventfulMovesCount = 0;
        int poolsBuilt = 0;
        std::function<void()> uneventfulMovesCallback;
        ImageSource imageSource;
    };
    static State& s();
    static std::optional<Comment> getRandomCommentWithType(int areaId, const std::string& type);
};

} // namespace quarklab
