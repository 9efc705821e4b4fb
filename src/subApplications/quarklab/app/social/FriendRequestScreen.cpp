#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"

#include <algorithm>
#include <cmath>

#include "SDK2/Managers/FriendsManager.hpp"
#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/UrlBuilder.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/Timer.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

namespace {

bool digitsOnly(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::shared_ptr<rt::Bitmap> pictureOr(const FriendHelpContext& ctx, const std::string& name) {
    auto bitmap = ctx.picture ? ctx.picture(name) : nullptr;
    if (!bitmap) {
        trace("the picture " + name + " is missing; its place stays empty");
        bitmap = std::make_shared<rt::Bitmap>();
    }
    bitmap->setName(name);
    return bitmap;
}

std::shared_ptr<rt::TextField> plainText(const FriendHelpContext& ctx, const std::string& name, int baseSize) {
    auto field = std::make_shared<rt::TextField>();
    field->setName(name);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    if (ctx.styleText) ctx.styleText(*field);
    rt::TextFormat format;
    if (!ctx.styleText) format.font = "Roboto Condensed";
    format.size = baseSize;
    format.color = 0x1A2A55;
    format.bold = true;
    field->setDefaultTextFormat(format);
    if (ctx.scaleText) ctx.scaleText(*field, baseSize);
    return field;
}

} // namespace

// ---- profile pictures

std::map<std::string, rt::BitmapDataPtr>& FacebookProfileImageLoader::cache() {
    static std::map<std::string, rt::BitmapDataPtr> pictures;
    return pictures;
}

bool FacebookProfileImageLoader::cached(const std::string& accountId) { return cache().contains(accountId); }

void FacebookProfileImageLoader::clearCache() { cache().clear(); }

std::string FacebookProfileImageLoader::pictureUrl(const std::string& urlTemplate, const std::string& marker,
                                                   const std::string& accountId) {
    if (!digitsOnly(accountId) || marker.empty()) return {};
    const auto at = urlTemplate.find(marker);
    if (at == std::string::npos) return {};
    std::string prefix = urlTemplate.substr(0, at);
    std::string rest = urlTemplate.substr(at + marker.size());
    for (auto m = rest.find(marker); m != std::string::npos; m = rest.find(marker, m + accountId.size()))
        rest.replace(m, marker.size(), accountId);
    // The id is a path segment of its own where the template makes it one.
    if (!prefix.empty() && prefix.back() == '/') {
        prefix.pop_back();
        return rt::buildUrl(prefix, {accountId}) + rest;
    }
    return prefix + accountId + rest;
}

FacebookProfileImageLoader::FacebookProfileImageLoader(std::string accountId, std::optional<rt::Point> size)
    : id_(std::move(accountId)), size_(size) {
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
    info.addEventListener("complete", rt::Callback(this, &FacebookProfileImageLoader::onComplete));
    info.addEventListener("ioError", rt::Callback(this, &FacebookProfileImageLoader::onFailed));
    info.addEventListener("securityError", rt::Callback(this, &FacebookProfileImageLoader::onFailed));
    loader_->load(url);
}

FacebookProfileImageLoader::~FacebookProfileImageLoader() {
    if (loader_) loader_->unload();
}

void FacebookProfileImageLoader::onComplete(rt::Event&) { onLoaded(true); }
void FacebookProfileImageLoader::onFailed(rt::Event&) { onLoaded(false); }

void FacebookProfileImageLoader::onLoaded(bool ok) {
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
    if (size_) {
        picture->setWidth(size_->x);
        picture->setHeight(size_->y);
    }
    addChild(picture);
}

// ---- the running game's context

FriendHelpContext makeFriendHelpContext() {
    using Accessor = ServiceUtilityAccessor;
    FriendHelpContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    auto assets = AppReferences::assetObject;
    c.picture = [assets](const std::string& name) -> std::shared_ptr<rt::Bitmap> {
        if (!assets) return nullptr;
        auto bitmap = assets->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        return bitmap && bitmap->bitmapData() ? std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true) : nullptr;
    };
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        c.scaleText = [layout](rt::TextField& field, int size) {
            layout->scaleText(field, rt::Point{768, 1280}, size);
        };
    c.profilePicture = [](const std::string& id, rt::Point size) -> std::shared_ptr<rt::DisplayObject> {
        return std::make_shared<FacebookProfileImageLoader>(id, size);
    };
    c.serverLoggedIn = [] { return AppReferences::sdk && AppReferences::sdk->getSyncManager()->loggedIntoVessa; };
    c.replyRequest = [](std::function<void(const rt::json::Value&)> done, const std::vector<std::string>& ids,
                        const std::string& item) {
        if (AppReferences::sdk) AppReferences::sdk->getFriendManagerObj()->replyRequestMobile(std::move(done), ids, item);
    };
    c.moveLevel = [](int areaId, int levelId) -> std::optional<bool> {
        for (const auto& area : References::gameInfo.areas)
            if (area && area->id == areaId)
                for (const auto& level : area->levels)
                    if (level && level->id == levelId) return level->moves > 0;
        return std::nullopt;
    };
    c.nameLength = static_cast<int>(Config::number("FriendRequestDetails", "playerNameLength", -1));
    c.sendWaitMs = Config::integer("SocialReplyTimeoutMs", c.sendWaitMs);
    c.requests = ScreenHandler::friendRequestList;
    return c;
}

void installFriendRequestScreen(ScreenMakers& makers, std::function<FriendHelpContext()> context) {
    if (!makers.friendRequestScreen)
        makers.friendRequestScreen = [context] { return std::make_shared<FriendRequestScreen>(context()); };
}

// ---- one row

std::string FriendRequestItem::infoText(const rt::json::Value& data, int nameLength) {
    const auto text = [&data](const char* key) {
        return rt::readMemberText(data, key, rt::NumberText::FractionCut).value_or("");
    };
    return flow::trimName(text("userName"), nameLength) + " is stuck on Area " + text("area_id") + ", Level " +
           text("level") + "!";
}

FriendRequestItem::FriendRequestItem(FriendRequestScreen* dialog, const FriendHelpContext& ctx, rt::json::Value data)
    : dialog_(dialog), data_(std::move(data)) {
    setName("friendRow");
    auto background = pictureOr(ctx, "helpFriendsItem");
    addChild(background);
    const double rowW = background->width(), rowH = background->height();
    plateW_ = rowW;
    plateH_ = rowH;

    info_ = plainText(ctx, "infoText", 24);
    info_->setMultiline(true);
    info_->setWordWrap(true);
    info_->setWidth(rowW / 3);
    info_->setAutoSize(rt::AutoSize::Left);
    info_->setText(infoText(data_, ctx.nameLength));
    // A long text on a screen whose pictures stay small is set smaller
    // until it fits the plate.
    for (int i = 0; i < 12 && rowH > 0 && info_->height() > rowH * 0.9; ++i) {
        rt::TextFormat smaller = info_->defaultTextFormat();
        if (!smaller.size || *smaller.size <= 10) break;
        smaller.size = *smaller.size * 0.9;
        info_->setDefaultTextFormat(smaller);
        info_->setTextFormat(smaller);
    }

    help_ = plainText(ctx, "helpText", 22);
    help_->setAutoSize(rt::AutoSize::Left);
    help_->setText("Help?");

    box_ = std::make_shared<rt::Sprite>();
    box_->setName("checkBox");
    box_->addChild(pictureOr(ctx, "helpFriendsCheckBox"));
    mark_ = std::make_shared<rt::Sprite>();
    mark_->setName("checkMark");
    mark_->addChild(pictureOr(ctx, "helpFriendsCheckMark"));
    mark_->setVisible(false);
    box_->addChild(mark_);

    const auto move = ctx.moveLevel ? ctx.moveLevel(rt::readMemberInt(data_, "area_id").value_or(0),
                                                    rt::readMemberInt(data_, "level").value_or(0))
                                    : std::nullopt;
    if (move) {
        const std::string kind = *move ? "BoosterExtraMove" : "BoosterHeadstart";
        off_ = pictureOr(ctx, kind + "_Off");
        on_ = pictureOr(ctx, kind + "_On");
    } else {
        off_ = std::make_shared<rt::Bitmap>();
        on_ = std::make_shared<rt::Bitmap>();
    }
    on_->setVisible(false);

    avatar_ = std::make_shared<rt::Sprite>();
    avatar_->setName("avatar");
    const bool pictured = data_.contains("user_pet_class_id") || data_.contains("imageId");
    double frameW = 0, frameH = 0;
    std::shared_ptr<rt::Bitmap> mask = pictureOr(ctx, "petMask");
    if (pictured) {
        auto frame = pictureOr(ctx, "petFrame");
        frameW = frame->width();
        frameH = frame->height();
        avatar_->addChild(frame);
        const std::string id = rt::readMemberText(data_, "imageId", rt::NumberText::FractionCut).value_or("");
        if (!id.empty() && ctx.profilePicture) {
            if (auto picture = ctx.profilePicture(id, rt::Point{frameW, frameH})) {
                picture->setName("profile");
                avatar_->addChild(picture);
                avatar_->addChild(mask);
                picture->setMask(mask);
            }
        }
    }

    const double maskW = mask->width(), infoW = rowW / 3, iconW = off_->width(), boxW = box_->width();
    const double s = std::trunc((rowW - maskW - infoW - iconW - boxW) / 5);
    avatar_->setX(s);
    avatar_->setY((rowH - frameH) / 2);
    info_->setX(avatar_->x() + maskW + s);
    info_->setY((rowH - info_->height()) / 2);
    for (auto& icon : {off_, on_}) {
        icon->setX(info_->x() + infoW + s);
        icon->setY(avatar_->y());
    }
    box_->setX(off_->x() + iconW + s);
    box_->setY(avatar_->y() + frameH - box_->height());
    help_->setX(box_->x() + (boxW - help_->width()) / 2);
    help_->setY(box_->y() - help_->height());
    for (const std::shared_ptr<rt::DisplayObject>& child :
         std::initializer_list<std::shared_ptr<rt::DisplayObject>>{avatar_, info_, off_, on_, help_, box_})
        addChild(child);

    setMouseChildren(false);
    setButtonMode(true);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback(this, &FriendRequestItem::onPress));
    listening_ = true;
}

void FriendRequestItem::onPress(rt::Event&) {
    toggle();
    if (dialog_) dialog_->onNodeClicked(this);
}

void FriendRequestItem::toggle() {
    _active = !_active;
    mark_->setVisible(_active);
    on_->setVisible(_active);
    off_->setVisible(!_active);
}

void FriendRequestItem::destroy() {
    if (!listening_) return;
    listening_ = false;
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback(this, &FriendRequestItem::onPress));
    dialog_ = nullptr;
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

    auto background = pictureOr(ctx_, "helpFriendsBG");
    main_->addChild(background);
    title_ = pictureOr(ctx_, "helpFriendsTitle");
    main_->addChild(title_);
    const auto alive = life_.watch();
    close_ = button("closeButton", "helpFriendsCloseBtn", rt::MouseEvent::CLICK, [this] { close(); });
    sendAll_ = button("sendAllButton", "helpFriendSendAllBtn", rt::MouseEvent::MOUSE_DOWN, [this] { sendToAll(); });
    send_ = button("sendButton", "helpFriendSendBtn", rt::MouseEvent::MOUSE_DOWN, [this] { send(); });

    const double mainW = background->width(), mainH = background->height();
    if (ctx_.requests.is_object() || ctx_.requests.is_array()) {
        std::size_t k = 0;
        for (const auto& record : ctx_.requests) {
            if (k == MAX_NODES) break;
            if (!record.is_object()) continue;
            ++k;
            auto row = std::make_shared<FriendRequestItem>(this, ctx_, record);
            row->setX((mainW - row->plateWidth()) / 2);
            row->setY(static_cast<double>(k) * row->plateHeight());
            main_->addChild(row);
            _allNodes.push_back(row);
        }
    }

    const double t = std::trunc((mainW - close_->width() - title_->width()) / 3);
    title_->setX(t);
    title_->setY(title_->height());
    close_->setX(title_->x() + title_->width() + t);
    close_->setY(title_->y() + (title_->height() - close_->height()) / 2);
    const double b = std::trunc((mainW - send_->width() - sendAll_->width()) / 3);
    sendAll_->setX(b);
    send_->setX(sendAll_->x() + sendAll_->width() + b);
    sendAll_->setY(mainH - 1.2 * sendAll_->height());
    send_->setY(mainH - 1.2 * send_->height());
    main_->addChild(close_);
    main_->addChild(sendAll_);
    main_->addChild(send_);
    // A screen smaller than the dialog's pictures gets it shrunk to fit.
    double fit = 1;
    if (mainW > 0 && mainH > 0 && ctx_.screenWidth > 0 && ctx_.screenHeight > 0)
        fit = std::min({1.0, ctx_.screenWidth * 0.96 / mainW, ctx_.screenHeight * 0.96 / mainH});
    main_->setScaleX(fit);
    main_->setScaleY(fit);
    main_->setX((ctx_.screenWidth - mainW * fit) / 2);
    main_->setY((ctx_.screenHeight - mainH * fit) / 2);
}

FriendRequestScreen::~FriendRequestScreen() {
    if (wait_) wait_->stop();
    for (auto& row : _allNodes) row->destroy();
}

std::shared_ptr<rt::Sprite> FriendRequestScreen::button(const std::string& name, const std::string& picture,
                                                        const std::string& event, std::function<void()> action) {
    auto b = std::make_shared<rt::Sprite>();
    b->setName(name);
    b->setButtonMode(true);
    b->setUseHandCursor(true);
    b->setMouseChildren(false);
    b->addChild(pictureOr(ctx_, picture));
    const auto alive = life_.watch();
    auto callback = rt::Callback::fromFunction([alive, action = std::move(action)](rt::Event&) {
        if (alive) action();
    });
    b->addEventListener(event, callback);
    listeners_.push_back({b, {event, callback}});
    return b;
}

void FriendRequestScreen::onNodeClicked(FriendRequestItem* row) {
    if (auto it = std::find(_requestNodes.begin(), _requestNodes.end(), row); it != _requestNodes.end())
        _requestNodes.erase(it);
    else
        _requestNodes.push_back(row);
}

void FriendRequestScreen::send() {
    if (sending_ || closed_ || _requestNodes.empty()) return;
    if (!ctx_.serverLoggedIn || !ctx_.serverLoggedIn() || !ctx_.replyRequest) {
        trace("help is not sent: not logged in to the game server");
        return;
    }
    std::vector<std::string> ids;
    for (const auto* row : _requestNodes) ids.push_back(rt::readMemberText(row->data(), "user_id", rt::NumberText::FractionCut).value_or(""));
    sending_ = true;
    const auto alive = life_.watch();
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
        rt::EventLoop::current().post([timer = std::shared_ptr<rt::Timer>(std::move(wait_))] {});
    }
    close();
}

void FriendRequestScreen::close() {
    if (closed_) return;
    closed_ = true;
    if (wait_) wait_->stop();
    if (auto* parent = root_->parent()) parent->removeChild(root_.get());
    for (auto& [target, listener] : listeners_) target->removeEventListener(listener.first, listener.second);
    listeners_.clear();
    for (auto& row : _allNodes) row->destroy();
}

} // namespace quarklab
