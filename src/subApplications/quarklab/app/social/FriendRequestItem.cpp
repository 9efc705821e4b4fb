/*
 * Lays out one row for a stuck friend and keeps its tick state. The constructor builds the text,
 * icons, check box and picture from the context, then places them from left to right with equal
 * gaps worked out from their widths. From then on a press flips the row and tells the dialog,
 * which keeps its own list of chosen rows. destroy cuts both links to the outside, the listener
 * and the dialog pointer.
 */
#include "subApplications/quarklab/app/social/FriendRequestItem.hpp"

#include <cmath>

#include "SDK2/Managers/SyncManager.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

namespace {

// With a styler the format names no font and leaves that choice to the styler. scaleText runs
// last, once the base size is in the default format.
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

std::string FriendRequestItem::infoText(const rt::json::Value& data, int nameLength) {
    // A member that is missing or unreadable becomes empty text, so the sentence is still built.
    // With userName "Ann", area_id 3 and level 12 it reads "Ann is stuck on Area 3, Level 12!",
    // provided the name is within the limit.
    const auto text = [&data](const char* key) {
        return rt::readMemberText(data, key, rt::NumberText::FractionCut).value_or("");
    };
    return flow::trimName(text("userName"), nameLength) + " is stuck on Area " + text("area_id") + ", Level " +
           text("level") + "!";
}

FriendRequestItem::FriendRequestItem(FriendRequestScreen* dialog, const FriendHelpContext& ctx, rt::json::Value data)
    : dialog_(dialog), data_(std::move(data)) {
    setName("friendRow");
    auto background = helpPicture(ctx, "helpFriendsItem");
    addChild(background);
    const double rowW = background->width(), rowH = background->height();
    plateW_ = rowW;
    plateH_ = rowH;

    info_ = plainText(ctx, "infoText", 24);
    info_->setMultiline(true);
    info_->setWordWrap(true);
    // The width is fixed and the text wraps, so a longer text makes the field taller. The loop
    // below therefore tests the height only.
    info_->setWidth(rowW / 3);
    info_->setAutoSize(rt::AutoSize::Left);
    info_->setText(infoText(data_, ctx.nameLength));
    // A long text on a screen whose pictures stay small is set smaller
    // until it fits the plate.
    for (int i = 0; i < 12 && rowH > 0 && info_->height() > rowH * 0.9; ++i) {
        rt::TextFormat smaller = info_->defaultTextFormat();
        // The check comes before the cut, so the final size can end a little under 10. A format
        // without a size ends the loop, as there is nothing to scale.
        if (!smaller.size || *smaller.size <= 10) break;
        smaller.size = *smaller.size * 0.9;
        info_->setDefaultTextFormat(smaller);
        // The default format governs text set later; this call restyles the text already in the
        // field, which is what changes its height.
        info_->setTextFormat(smaller);
    }

    help_ = plainText(ctx, "helpText", 22);
    help_->setAutoSize(rt::AutoSize::Left);
    help_->setText("Help?");

    box_ = std::make_shared<rt::Sprite>();
    box_->setName("checkBox");
    box_->addChild(helpPicture(ctx, "helpFriendsCheckBox"));
    mark_ = std::make_shared<rt::Sprite>();
    mark_->setName("checkMark");
    mark_->addChild(helpPicture(ctx, "helpFriendsCheckMark"));
    mark_->setVisible(false);
    // The mark is a child of the box, so it is drawn over it and moves with it.
    box_->addChild(mark_);

    const auto move = ctx.moveLevel ? ctx.moveLevel(rt::readMemberInt(data_, "area_id").value_or(0),
                                                    rt::readMemberInt(data_, "level").value_or(0))
                                    : std::nullopt;
    // None and false differ here: false still gets the "BoosterHeadstart" pair, while an unknown
    // level gets two empty bitmaps. These let toggle and the layout run without null checks.
    if (move) {
        const std::string kind = *move ? "BoosterExtraMove" : "BoosterHeadstart";
        off_ = helpPicture(ctx, kind + "_Off");
        on_ = helpPicture(ctx, kind + "_On");
    } else {
        off_ = std::make_shared<rt::Bitmap>();
        on_ = std::make_shared<rt::Bitmap>();
    }
    on_->setVisible(false);

    avatar_ = std::make_shared<rt::Sprite>();
    avatar_->setName("avatar");
    // Either key brings the frame, but a photo also needs a non-empty imageId. A record with only
    // user_pet_class_id shows the bare frame.
    const bool pictured = data_.contains("user_pet_class_id") || data_.contains("imageId");
    double frameW = 0, frameH = 0;
    // The mask is made even for a row without a picture, because its width reserves the avatar
    // column and keeps the rows aligned.
    std::shared_ptr<rt::Bitmap> mask = helpPicture(ctx, "petMask");
    if (pictured) {
        auto frame = helpPicture(ctx, "petFrame");
        frameW = frame->width();
        frameH = frame->height();
        avatar_->addChild(frame);
        const std::string id = rt::readMemberText(data_, "imageId", rt::NumberText::FractionCut).value_or("");
        if (!id.empty() && ctx.profilePicture) {
            if (auto picture = ctx.profilePicture(id, rt::Point{frameW, frameH})) {
                picture->setName("profile");
                avatar_->addChild(picture);
                // The mask joins the same parent as the picture, so both share one coordinate
                // space when the row is moved or scaled.
                avatar_->addChild(mask);
                picture->setMask(mask);
            }
        }
    }

    const double maskW = mask->width(), infoW = rowW / 3, iconW = off_->width(), boxW = box_->width();
    // Four columns leave five gaps, counting both edges. With a row of 600, mask 80, text 200,
    // icon 60 and box 60, s is 40: the columns start at 40, 160, 400 and 500, and the last ends at
    // 560. If the parts are wider than the plate, s is negative and they overlap.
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
    // The bottom of the box lines up with the bottom of the frame. Without a frame frameH is 0, so
    // the box ends at the middle of the plate.
    box_->setY(avatar_->y() + frameH - box_->height());
    help_->setX(box_->x() + (boxW - help_->width()) / 2);
    help_->setY(box_->y() - help_->height());
    for (const std::shared_ptr<rt::DisplayObject>& child :
         std::initializer_list<std::shared_ptr<rt::DisplayObject>>{avatar_, info_, off_, on_, help_, box_})
        addChild(child);

    // With its children deaf to the mouse the row itself is the target, so a press on any part of
    // it counts.
    setMouseChildren(false);
    setButtonMode(true);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback(this, &FriendRequestItem::onPress));
    listening_ = true;
}

void FriendRequestItem::onPress(rt::Event&) {
    // The dialog flips the row's place in its list on each call, so the tick and the list agree
    // only while both calls are made together.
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
    // The dialog calls destroy both on closing and in its destructor, so a second call must do
    // nothing.
    if (!listening_) return;
    listening_ = false;
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback(this, &FriendRequestItem::onPress));
    // A row is shared and may outlive the dialog, so the raw pointer is dropped here.
    dialog_ = nullptr;
}

} // namespace quarklab
