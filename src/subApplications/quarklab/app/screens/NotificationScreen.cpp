/*
 * Builds a prompt with a title, a description, a mascot and two buttons over a dim of the stage.
 * The constructor lays everything out from configurable numbers, each part placed relative to
 * earlier ones, and the prompt is centred once it reaches the stage. A click on either button runs
 * its action, takes the prompt off its parent and drops its parts. Pictures come from a pool of
 * cloned pixels that outlasts cleanUp() and is emptied by destroy().
 */
#include "subApplications/quarklab/app/screens/NotificationScreen.hpp"

#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IGameInstructionsScreen.hpp"

namespace quarklab {

// The order of steps matters: positions are read back from parts already placed, and the order of
// addChild() decides what covers what.
NotificationScreen::NotificationScreen(NoticeContext context, const std::string& title, const std::string& description,
                                       const std::string& okPicture, std::function<void()> okAction,
                                       std::optional<std::string> kind, std::function<void()> cancelAction)
    : ctx_(std::move(context)), screen_(std::make_shared<rt::Sprite>()), dim_(std::make_shared<rt::Sprite>()),
      root_(std::make_shared<rt::Sprite>()), okAction_(std::move(okAction)), cancelAction_(std::move(cancelAction)),
      kind_(std::move(kind)) {
    // The prompt stands over a dim of the whole stage, like the game's
    // other popups; the dim takes the taps meant for what lies beneath.
    screen_->setName("notificationScreen");
    dim_->setName("notificationDim");
    keepStageDim(dim_->graphics(), *dim_, POPUP_DIM_COLOR, POPUP_DIM_ALPHA, ctx_.screenWidth, ctx_.screenHeight);
    screen_->addChild(dim_);
    root_->setName("notificationPrompt");
    // The prompt has a sprite of its own beside the dim, so scaling and centring it later leaves
    // the dim in place.
    screen_->addChild(root_);
    if (!pool_) pool_ = std::make_shared<std::map<std::string, rt::BitmapDataPtr>>();

    const double buffer = number("buffer", 10);
    const double iconShift = number("iconHorizontalMultiplier", 0.1);

    background_ = picture("AchievementShareBG");
    inner_ = picture("AchievementShareInnerBG");
    tape_ = picture("AchievementShareTape");
    root_->addChild(background_);
    const double bgW = background_->width(), bgH = background_->height();
    inner_->setX((bgW - inner_->width()) / 2);
    // With the default 1.2 and a background 100 high, the inner panel starts at y 120, below the
    // background's bottom edge.
    inner_->setY(bgH * number("innerBGVerticalMultiplier", 1.2));
    root_->addChild(inner_);
    tape_->setX(inner_->x() + (inner_->width() - tape_->width()) / 2);
    // The tape straddles the panel's top edge: panel y 120 and tape height 30 give y 105. It is
    // added only after the description and icon, so it lies over them.
    tape_->setY(inner_->y() - tape_->height() / 2);

    // Description
    description_ = std::make_shared<rt::TextField>();
    description_->setName("description");
    description_->setSelectable(false);
    description_->setMouseEnabled(false);
    description_->setMultiline(true);
    description_->setWordWrap(true);
    rt::TextFormat dfmt;
    if (!ctx_.styleText) dfmt.font = "Roboto Condensed"; // the styler picks the font otherwise
    dfmt.color = colour("descriptionColor");
    dfmt.align = rt::TextAlign::Left;
    // On a device the format carries no size, which leaves the size to scaleText.
    if (!ctx_.device) dfmt.size = number("descriptionFontSize", 18);
    // Styling comes before the format, so the configured colour and alignment have the last word.
    if (ctx_.styleText) ctx_.styleText(*description_);
    if (ctx_.device && ctx_.scaleText)
        ctx_.scaleText(*description_, static_cast<int>(number("descriptionFontSizeMobile", 28)));
    description_->setWidth(inner_->width() * number("descriptionWidthMultiplier", 0.8));
    description_->setDefaultTextFormat(dfmt);
    description_->setText(description);
    description_->setTextFormat(dfmt);
    description_->setAutoSize(rt::AutoSize::Left);
    // Read after the text and auto-size are set. A panel 500 wide at x 50 with a field 400 wide
    // gives x 100.
    description_->setX(inner_->x() + (inner_->width() - description_->width()) / 2);
    description_->setY(inner_->y() + inner_->height() * 0.23);
    root_->addChild(description_);

    // Icon: sticks out to the left, its bottom on the description's top.
    icon_ = std::make_shared<rt::Bitmap>(ctx_.mascot ? ctx_.mascot() : nullptr, true);
    icon_->setName("icon");
    // With the default 0.1 an icon 100 wide goes to x -10, so a tenth of it hangs over the left
    // edge.
    icon_->setX(-icon_->width() * iconShift);
    icon_->setY(description_->y() - icon_->height());
    root_->addChild(icon_);
    root_->addChild(tape_);

    // Buttons
    cancel_ = button("cancelButton", "AchievementShareCancelBtn", false);
    ok_ = button("okButton", okPicture, true);
    // The buttons sit below the panel: y 120 plus height 200 plus twice a buffer of 10 gives 340.
    const double top = inner_->y() + inner_->height() + 2 * buffer;
    // Cancel ends at the background's centre and ok starts one buffer to the right of it. For a
    // background 600 wide that is 300 and 310.
    cancel_->setX(bgW / 2 - cancel_->width());
    cancel_->setY(top);
    ok_->setX(bgW / 2 + buffer);
    ok_->setY(top);
    root_->addChild(cancel_);
    root_->addChild(ok_);

    // Title: one line around its centre.
    title_ = std::make_shared<rt::TextField>();
    title_->setName("title");
    title_->setSelectable(false);
    title_->setMouseEnabled(false);
    rt::TextFormat tfmt;
    if (!ctx_.styleText) tfmt.font = "Roboto Condensed";
    tfmt.bold = true;
    tfmt.color = colour("titleColor");
    tfmt.align = rt::TextAlign::Center;
    if (!ctx_.device) tfmt.size = number("titleFontSize", 24);
    if (ctx_.styleText) ctx_.styleText(*title_);
    if (ctx_.device && ctx_.scaleText) ctx_.scaleText(*title_, static_cast<int>(number("titleFontSizeMobile", 36)));
    title_->setDefaultTextFormat(tfmt);
    title_->setText(title);
    title_->setTextFormat(tfmt);
    title_->setAutoSize(rt::AutoSize::Center);
    // The title is centred in the space right of the icon. With a background 600 wide and 90 of
    // the icon's 100 showing, the centre is at 345, midway between 90 and 600.
    const double visibleIcon = icon_->width() * (1 - iconShift);
    title_->setX((bgW + visibleIcon) / 2 - title_->width() / 2);
    title_->setY(ctx_.device ? buffer : buffer * 0.5);
    root_->addChild(title_);

    const std::weak_ptr<bool> alive = alive_;
    // Centring waits for this event because the web layout needs the stage's size. The weak
    // pointer stops the callback from using a prompt that is gone.
    root_->addEventListener(rt::Event::ADDED_TO_STAGE, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                if (!alive.expired()) onAddedToStage();
                            }));
}

NotificationScreen::~NotificationScreen() { *alive_ = false; }

std::shared_ptr<rt::DisplayObject> NotificationScreen::display() { return screen_; }

double NotificationScreen::number(const char* key, double fallback) const {
    return rt::readMemberNumber(ctx_.shareData, key, rt::NumberReading::Leading).value_or(fallback);
}

// Accepts a number or a hex string. A missing key, another type or an unreadable string gives 0,
// black.
std::uint32_t NotificationScreen::colour(const char* key) const {
    if (!ctx_.shareData.is_object() || !ctx_.shareData.contains(key)) return 0;
    const auto& v = ctx_.shareData[key];
    if (v.is_number()) return rt::toUint32(v.get<double>());
    return v.is_string() ? rt::readHexColour(v.get_ref<const std::string&>()).value_or(0) : 0;
}

rt::BitmapDataPtr NotificationScreen::pooled(const std::string& name) {
    if (!pool_) pool_ = std::make_shared<std::map<std::string, rt::BitmapDataPtr>>();
    if (auto it = pool_->find(name); it != pool_->end()) return it->second;
    auto pixels = ctx_.scaledPixels ? ctx_.scaledPixels(name) : nullptr;
    // A miss is not stored, so the next request for that name asks the assets again.
    if (!pixels) {
        trace("the picture " + name + " is missing; its place stays empty");
        return nullptr;
    }
    // The pool owns its copy: releasing it must not dispose pixels that the
    // asset object still hands out.
    pixels = pixels->clone();
    (*pool_)[name] = pixels;
    return pixels;
}

// Never returns null: a missing picture gives a bitmap without pixels, so the constructor can
// measure and place it unchecked.
std::shared_ptr<rt::Bitmap> NotificationScreen::picture(const std::string& name) {
    auto bitmap = std::make_shared<rt::Bitmap>(pooled(name), true);
    bitmap->setName(name);
    return bitmap;
}

std::shared_ptr<rt::Sprite> NotificationScreen::button(const std::string& name, const std::string& pictureName,
                                                       bool ok) {
    auto b = std::make_shared<rt::Sprite>();
    b->setName(name);
    b->setButtonMode(true);
    b->setUseHandCursor(true);
    // The picture inside takes no mouse events of its own, so the click belongs to the button
    // sprite.
    b->setMouseChildren(false);
    b->addChild(picture(pictureName));
    const std::weak_ptr<bool> alive = alive_;
    b->addEventListener(rt::MouseEvent::CLICK, rt::Callback::fromFunction([this, alive, ok](rt::Event&) {
                            if (!alive.expired()) answer(ok);
                        }));
    return b;
}

void NotificationScreen::onAddedToStage() {
    auto* stage = root_->stage();
    if (ctx_.device) {
        const double w = ctx_.screenWidth, h = ctx_.screenHeight;
        if (w > 0 && root_->width() > w) {
            // Shrinks a prompt that is too wide to 80 percent of the screen. At width 960 on a
            // screen of 768 the scale is 0.64 and the new width 614.4; a prompt that fits keeps
            // its scale.
            const double s = w / root_->width() * 0.8;
            root_->setScaleX(s);
            root_->setScaleY(s);
        }
        // Measured after scaling, so the centring uses the shrunken size.
        root_->setX((w - root_->width()) / 2);
        root_->setY((h - root_->height()) / 2);
    } else if (stage) {
        root_->setX((stage->stageWidth() - root_->width()) / 2);
        root_->setY((stage->stageHeight() - root_->height()) / 2);
    }
}

void NotificationScreen::answer(bool ok) {
    // The action may drop the caller's hold on this prompt.
    auto self = weak_from_this().lock();
    // A local copy keeps the function alive while it runs, even if the action leads to the members
    // being cleared.
    auto action = ok ? okAction_ : cancelAction_;
    if (action) action();
    // The parent is looked up after the action, which may already have taken the prompt off the
    // display.
    if (auto* parent = screen_->parent()) parent->removeChild(screen_.get());
    cleanUp();
}

void NotificationScreen::cleanUp() {
    // Clearing the actions releases what they captured and leaves a further answer with nothing to
    // run.
    okAction_ = nullptr;
    cancelAction_ = nullptr;
    kind_.reset();
    // Removes a part only if it still hangs on the root and then lets go of it, so a second
    // cleanUp() finds null pointers and does nothing.
    auto drop = [this](auto& child) {
        if (child && child->parent() == root_.get()) root_->removeChild(child.get());
        child.reset();
    };
    drop(ok_);
    drop(cancel_);
    drop(title_);
    drop(description_);
    drop(tape_);
    drop(inner_);
    drop(background_);
}

// Disposes the pooled pixels themselves, which the bitmaps from picture() draw from, so call it
// only when no prompt is on display. The pool is made anew on the next use.
void NotificationScreen::destroy() {
    if (!pool_) return;
    for (auto& [name, pixels] : *pool_)
        if (pixels) pixels->dispose();
    pool_.reset();
}

std::size_t NotificationScreen::pooledPictures() { return pool_ ? pool_->size() : 0; }

} // namespace quarklab
