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
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/social/FriendHelpContext.hpp"
#include "subApplications/quarklab/app/social/FriendRequestItem.hpp"

namespace rt {
class Bitmap;
class Shape;
class Timer;
} // namespace rt

namespace quarklab {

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
