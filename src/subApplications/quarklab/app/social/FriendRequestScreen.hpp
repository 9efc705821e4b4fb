#pragma once
// The daily friend-help dialog: up to MAX_NODES friends who are stuck, each
// row with the friend's picture, where the friend is stuck, a booster icon
// and a check box; Send helps the ticked friends, Send to all every row,
// through the game server ("FilterFriends" with the item "gift"). A send
// goes out once however often it is pressed; the dialog closes on the
// reply, or when no reply came within the wait. What the dialog needs
// comes through FriendHelpContext (makeFriendHelpContext from the running
// game; tests fill it directly).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class Bitmap;
class Loader;
class Shape;
class TextField;
class Timer;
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

struct FriendHelpContext {
    double screenWidth = 0;
    double screenHeight = 0;
    // A new bitmap of a picture of the game's assets scaled to the screen;
    // null when missing.
    std::function<std::shared_ptr<rt::Bitmap>(const std::string& name)> picture;
    std::function<void(rt::TextField&)> styleText;
    // Scales a text field of the 768 x 1280 design with the base size.
    std::function<void(rt::TextField&, int baseFontSize)> scaleText;
    // A profile picture of that account at that size.
    std::function<std::shared_ptr<rt::DisplayObject>(const std::string& accountId, rt::Point size)> profilePicture;
    // Whether the player is logged in to the game server.
    std::function<bool()> serverLoggedIn;
    // replyRequestMobile(done, account ids, item).
    std::function<void(std::function<void(const rt::json::Value&)>, const std::vector<std::string>&,
                       const std::string&)>
        replyRequest;
    // Whether a level of the game definitions is a move level; none when
    // the level is not in them.
    std::function<std::optional<bool>(int areaId, int levelId)> moveLevel;
    int nameLength = -1;
    // How long a send may stay unanswered before the dialog closes.
    int sendWaitMs = 8000;
    // The rows' records (an object: its values, in iteration order).
    rt::json::Value requests = rt::json::Value::object();
};

FriendHelpContext makeFriendHelpContext();

class FriendRequestScreen;

// One row of the dialog.
class FriendRequestItem : public rt::Sprite {
public:
    FriendRequestItem(FriendRequestScreen* dialog, const FriendHelpContext& context, rt::json::Value data);

    const rt::json::Value& data() const { return data_; }
    bool active() const { return _active; }
    // The text shown for a friend: the name cut to `nameLength`, then
    // where the friend is stuck.
    static std::string infoText(const rt::json::Value& data, int nameLength);
    // Stops listening to taps.
    void destroy();
    void toggle();

    std::shared_ptr<rt::TextField> infoField() const { return info_; }
    std::shared_ptr<rt::Sprite> checkMark() const { return mark_; }
    std::shared_ptr<rt::Bitmap> iconOn() const { return on_; }
    std::shared_ptr<rt::Bitmap> iconOff() const { return off_; }
    std::shared_ptr<rt::Sprite> avatar() const { return avatar_; }
    // The row's plate: rows are spaced and centred by it.
    double plateWidth() const { return plateW_; }
    double plateHeight() const { return plateH_; }

    std::string className() const override { return "FriendRequestItem"; }

private:
    void onPress(rt::Event& event);

    FriendRequestScreen* dialog_;
    rt::json::Value data_;
    bool _active = false;
    bool listening_ = false;
    double plateW_ = 0, plateH_ = 0;
    std::shared_ptr<rt::TextField> info_, help_;
    std::shared_ptr<rt::Sprite> box_, mark_, avatar_;
    std::shared_ptr<rt::Bitmap> on_, off_;
};

class FriendRequestScreen : public IScreen {
public:
    static constexpr std::size_t MAX_NODES = 5;
    // The dim under the dialog.
    static constexpr std::uint32_t DIM_COLOR = 0x6B6B6B;
    static constexpr double DIM_ALPHA = 0.5;
    static constexpr const char* ITEM = "gift";

    explicit FriendRequestScreen(FriendHelpContext context);
    ~FriendRequestScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override { return root_; }

    void onNodeClicked(FriendRequestItem* row);
    void send();
    void sendToAll();
    void close();

    const std::vector<std::shared_ptr<FriendRequestItem>>& allNodes() const { return _allNodes; }
    const std::vector<FriendRequestItem*>& requestNodes() const { return _requestNodes; }
    bool sending() const { return sending_; }
    bool closed() const { return closed_; }
    std::shared_ptr<rt::Sprite> mainSprite() const { return main_; }
    std::shared_ptr<rt::Sprite> sendButton() const { return send_; }
    std::shared_ptr<rt::Sprite> sendAllButton() const { return sendAll_; }
    std::shared_ptr<rt::Sprite> closeButton() const { return close_; }
    std::shared_ptr<rt::Shape> dim() const { return dim_; }

private:
    std::shared_ptr<rt::Sprite> button(const std::string& name, const std::string& picture,
                                       const std::string& event, std::function<void()> action);
    void onReply();

    FriendHelpContext ctx_;
    std::shared_ptr<rt::Sprite> root_, main_, send_, sendAll_, close_;
    std::shared_ptr<rt::Bitmap> title_;
    std::shared_ptr<rt::Shape> dim_;
    std::vector<std::shared_ptr<FriendRequestItem>> _allNodes;
    std::vector<FriendRequestItem*> _requestNodes;
    std::vector<std::pair<std::shared_ptr<rt::Sprite>, std::pair<std::string, rt::Callback>>> listeners_;
    std::unique_ptr<rt::Timer> wait_;
    bool sending_ = false;
    bool closed_ = false;
    rt::LifeToken life_;
};

// Fills the friend-help dialog maker of the controller (kept when set).
void installFriendRequestScreen(ScreenMakers& makers, std::function<FriendHelpContext()> context = makeFriendHelpContext);

} // namespace quarklab
