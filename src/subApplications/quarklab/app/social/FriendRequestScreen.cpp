/*
 * Runs the friend-help dialog from building to closing. Rows are made from the request records,
 * taps on them maintain _requestNodes, and send turns that list into one request of user ids. The
 * reply and a one-shot timer both end in onReply, which closes the dialog. sending_ is never
 * reset, so one dialog sends at most once. Buttons, timer and reply can all fire after the dialog
 * is gone, so their callbacks test a life token before touching it.
 */
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"

#include <algorithm>
#include <cmath>

#include "SDK2/Managers/SyncManager.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/Timer.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

void installFriendRequestScreen(ScreenMakers& makers, std::function<FriendHelpContext()> context) {
    // The context function runs each time a dialog is made, not at installation, so every dialog
    // starts from current facts.
    if (!makers.friendRequestScreen)
        makers.friendRequestScreen = [context] { return std::make_shared<FriendRequestScreen>(context()); };
}

// ---- the dialog

FriendRequestScreen::FriendRequestScreen(FriendHelpContext context)
    : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()), main_(std::make_shared<rt::Sprite>()) {
    root_->setName("friendRequestScreen");
    main_->setName("helpFriends");

    // The dim under the dialog takes the taps meant for what lies beneath;
    // once on the stage it covers all of it, a device's strip past its
    // usable screen included, like the game's other dims.
    dim_ = std::make_shared<rt::Shape>();
    dim_->setName("dim");
    keepStageDim(dim_->graphics(), *dim_, DIM_COLOR, DIM_ALPHA, ctx_.screenWidth, ctx_.screenHeight);
    auto dimHolder = std::make_shared<rt::Sprite>();
    dimHolder->setName("dimHolder");
    dimHolder->addChild(dim_);
    root_->addChild(dimHolder);
    root_->addChild(main_);

    auto background = helpPicture(ctx_, "helpFriendsBG");
    main_->addChild(background);
    title_ = helpPicture(ctx_, "helpFriendsTitle");
    main_->addChild(title_);
    const auto alive = life_.watch();
    close_ = button("closeButton", "helpFriendsCloseBtn", rt::MouseEvent::CLICK, [this] { close(); });
    sendAll_ = button("sendAllButton", "helpFriendSendAllBtn", rt::MouseEvent::MOUSE_DOWN, [this] { sendToAll(); });
    send_ = button("sendButton", "helpFriendSendBtn", rt::MouseEvent::MOUSE_DOWN, [this] { send(); });

    const double mainW = background->width(), mainH = background->height();
    // Requests of another kind, such as null, give a dialog without rows.
    if (ctx_.requests.is_object() || ctx_.requests.is_array()) {
        std::size_t k = 0;
        for (const auto& record : ctx_.requests) {
            if (k == MAX_NODES) break;
            // A record that is not an object is skipped without using up a slot. With seven
            // records and a bad second one, the rows come from records 1, 3, 4, 5 and 6.
            if (!record.is_object()) continue;
            ++k;
            auto row = std::make_shared<FriendRequestItem>(this, ctx_, record);
            row->setX((mainW - row->plateWidth()) / 2);
            // k is already 1 for the first row, so one plate height stays free at the top. Plates
            // 100 high start at 100, 200, 300 and so on.
            row->setY(static_cast<double>(k) * row->plateHeight());
            main_->addChild(row);
            _allNodes.push_back(row);
        }
    }

    // Two parts leave three equal gaps. With a background of 700, a title of 400 and a close
    // button of 60, t is 80: the title starts at 80 and the button at 560, ending 80 short of the
    // edge.
    const double t = std::trunc((mainW - close_->width() - title_->width()) / 3);
    title_->setX(t);
    title_->setY(title_->height());
    close_->setX(title_->x() + title_->width() + t);
    close_->setY(title_->y() + (title_->height() - close_->height()) / 2);
    const double b = std::trunc((mainW - send_->width() - sendAll_->width()) / 3);
    sendAll_->setX(b);
    send_->setX(sendAll_->x() + sendAll_->width() + b);
    // A button 50 high starts 60 above the bottom edge, which leaves 10 below it.
    sendAll_->setY(mainH - 1.2 * sendAll_->height());
    send_->setY(mainH - 1.2 * send_->height());
    main_->addChild(close_);
    main_->addChild(sendAll_);
    main_->addChild(send_);
    // A screen smaller than the dialog's pictures gets it shrunk to fit.
    double fit = 1;
    // The tests keep a zero size out of the division and leave the scale at 1. A 600 x 700 dialog
    // on a 480 x 800 screen takes the smaller of 0.768 and about 1.097, so it is drawn 460.8 wide
    // with 9.6 free on each side. The 1.0 in the list prevents enlarging.
    if (mainW > 0 && mainH > 0 && ctx_.screenWidth > 0 && ctx_.screenHeight > 0)
        fit = std::min({1.0, ctx_.screenWidth * 0.96 / mainW, ctx_.screenHeight * 0.96 / mainH});
    main_->setScaleX(fit);
    main_->setScaleY(fit);
    main_->setX((ctx_.screenWidth - mainW * fit) / 2);
    main_->setY((ctx_.screenHeight - mainH * fit) / 2);
}

FriendRequestScreen::~FriendRequestScreen() {
    if (wait_) wait_->stop();
    // Rows may still be held elsewhere, and each keeps a raw pointer to this dialog until destroy
    // clears it.
    for (auto& row : _allNodes) row->destroy();
}

std::shared_ptr<rt::Sprite> FriendRequestScreen::button(const std::string& name, const std::string& picture,
                                                        const std::string& event, std::function<void()> action) {
    auto b = std::make_shared<rt::Sprite>();
    b->setName(name);
    b->setButtonMode(true);
    b->setUseHandCursor(true);
    b->setMouseChildren(false);
    b->addChild(helpPicture(ctx_, picture));
    const auto alive = life_.watch();
    // The sprite can outlive the dialog and the action holds a raw this, so the token is tested
    // before the action runs.
    auto callback = rt::Callback::fromFunction([alive, action = std::move(action)](rt::Event&) {
        if (alive) action();
    });
    b->addEventListener(event, callback);
    // The callback is kept with its target because close must pass the same one to remove it.
    listeners_.push_back({b, {event, callback}});
    return b;
}

void FriendRequestScreen::onNodeClicked(FriendRequestItem* row) {
    // The list holds raw pointers to rows owned by _allNodes, in the order they were ticked. A row
    // already listed is taken out, so a second tap undoes the first.
    if (auto it = std::find(_requestNodes.begin(), _requestNodes.end(), row); it != _requestNodes.end())
        _requestNodes.erase(it);
    else
        _requestNodes.push_back(row);
}

void FriendRequestScreen::send() {
    if (sending_ || closed_ || _requestNodes.empty()) return;
    // Refusing here leaves sending_ false and the dialog open, so the player can press again after
    // logging in.
    if (!ctx_.serverLoggedIn || !ctx_.serverLoggedIn() || !ctx_.replyRequest) {
        trace("help is not sent: not logged in to the game server");
        return;
    }
    std::vector<std::string> ids;
    for (const auto* row : _requestNodes) ids.push_back(rt::readMemberText(row->data(), "user_id", rt::NumberText::FractionCut).value_or(""));
    // The flag and the timer are set before the request goes out, so a reply delivered inside
    // replyRequest finds a timer to stop.
    sending_ = true;
    const auto alive = life_.watch();
    // The timer fires once, and the wait is raised to at least 1 ms if the configured value is
    // zero or negative.
    wait_ = std::make_unique<rt::Timer>(std::max(1, ctx_.sendWaitMs), 1);
    wait_->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                if (!alive) return;
                                trace("the help request got no answer in time; the dialog closes");
                                onReply();
                            }));
    wait_->start();
    ctx_.replyRequest(
        [this, alive](const rt::json::Value&) {
            if (alive) onReply();
        },
        ids, ITEM);
}

void FriendRequestScreen::sendToAll() {
    if (sending_ || closed_) return;
    // The list is rebuilt in row order from empty. Only unticked rows are toggled, and
    // onNodeClicked is not used, as it would remove rows already chosen. If send then refuses, the
    // rows stay ticked and listed.
    _requestNodes.clear();
    for (auto& row : _allNodes) {
        if (!row->active()) row->toggle();
        _requestNodes.push_back(row.get());
    }
    send();
}

void FriendRequestScreen::onReply() {
    // Closing lets go of the timer only after its delivery.
    if (wait_) {
        wait_->stop();
        // The timer may be the very caller of this method, so destroying it here would free it
        // during its own event. The posted closure owns it until the loop gets there; a shared_ptr
        // keeps that closure copyable.
        rt::EventLoop::current().post([timer = std::shared_ptr<rt::Timer>(std::move(wait_))] {});
    }
    close();
}

void FriendRequestScreen::close() {
    // A reply that comes after a timeout or a manual close ends here, with nothing left to do.
    if (closed_) return;
    closed_ = true;
    if (wait_) wait_->stop();
    // root_ still owns the sprite, so it stays valid after leaving its parent.
    if (auto* parent = root_->parent()) parent->removeChild(root_.get());
    for (auto& [target, listener] : listeners_) target->removeEventListener(listener.first, listener.second);
    listeners_.clear();
    for (auto& row : _allNodes) row->destroy();
}

} // namespace quarklab
