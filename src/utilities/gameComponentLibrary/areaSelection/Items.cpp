/*
 * Builds the area cards and level icons from pictures of an asset group, with texts laid over
 * them. Positions are worked out from the measured size of the base picture, so pictures and text
 * are set up before anything is placed. Fields go through styleAndScale first, then setFormat, and
 * fitText shrinks what is still too large. A missing picture is skipped and the rest of the item
 * is still built. Both items keep some state in what they display: the numbers are read back from
 * their text fields.
 */
#include "utilities/gameComponentLibrary/areaSelection/Items.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/data/Utf8.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/ChildLookup.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/TextStyling.hpp"
#include "utilities/gameComponentLibrary/FacebookProfileImageLoader.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"

namespace utilities::gameComponentLibrary::areaSelection {

using services::styleService::interfaces::styleTextField;

namespace {
constexpr double kRefW = 768, kRefH = 1280;

// The text takes no selection or mouse input, so it does not get between the pointer and the item
// under it.
std::shared_ptr<rt::TextField> newField() {
    auto f = std::make_shared<rt::TextField>();
    f->setSelectable(false);
    f->setMouseEnabled(false);
    return f;
}

// The first seven 16-bit text units of a name and "...", when it is longer.
std::string shortName(const std::string& name) {
    // Counts as UTF-16 does: a code point above 0xFFFF takes two units and is never split.
    // "Alexander" becomes "Alexand...", a seven-letter name stays whole, and six letters followed
    // by an emoji make eight units, so the six letters and the dots remain.
    const std::u32string points = rt::utf8::decode(name);
    std::size_t units = 0;
    std::u32string kept;
    for (char32_t cp : points) {
        const std::size_t size = cp > 0xFFFF ? 2 : 1;
        if (units + size > 7) return rt::utf8::encode(kept) + "...";
        units += size;
        kept += cp;
    }
    return name;
}

// Starts from the field's current default format, so size and font set earlier survive. The
// default covers text set later, and the second call covers text already there.
void setFormat(rt::TextField& f, std::uint32_t color, rt::TextAlign align) {
    rt::TextFormat format = f.defaultTextFormat();
    format.color = color;
    format.align = align;
    f.setDefaultTextFormat(format);
    f.setTextFormat(format);
}
} // namespace

std::shared_ptr<rt::DisplayObject> scaledPicture(const AssetGroup& asset, const std::string& name, bool keepAspect) {
    if (!asset) return nullptr;
    return asset->getScaledAsset(name, std::nullopt, keepAspect, true).as<rt::DisplayObject>();
}

void styleAndScale(rt::TextField& field, int size) {
    styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, &field);
    const double width = field.width(), height = field.height();
    if (const auto& layout = ServiceUtilityAccessor::MOBILE_LAYOUT_UTILITY) {
        layout->scaleText(field, {kRefW, kRefH}, size);
    } else {
        // Without the layout utility the size is used as given, with no scaling to the screen.
        rt::TextFormat format = field.defaultTextFormat();
        format.size = size;
        field.setDefaultTextFormat(format);
        field.setTextFormat(format);
    }
    // The box is placed by the caller; only the text size follows the screen.
    field.setWidth(width);
    field.setHeight(height);
}

std::shared_ptr<rt::DisplayObject> coverPicture(const AssetGroup& asset, const std::string& name, rt::Point screen) {
    auto picture = asset ? asset->getAsset(name).as<rt::Bitmap>() : nullptr;
    if (!picture || !picture->bitmapData() || picture->bitmapData()->width() <= 0 || screen.x < 1 || screen.y < 1)
        return nullptr;
    const auto& source = *picture->bitmapData();
    // The larger ratio leaves no gap on either axis. A 400 x 800 picture on an 800 x 1200 screen
    // gives ratios 2 and 1.5; at 2 it becomes 800 x 1600 and the lowest 400 rows are cut.
    const double s = std::max(screen.x / source.width(), screen.y / source.height());
    // Rounded up so that a fractional screen size is still covered: 768.4 becomes 769. Drawing
    // into new pixels leaves the group's own picture unchanged.
    auto pixels = rt::BitmapData::create(static_cast<int>(std::ceil(screen.x)), static_cast<int>(std::ceil(screen.y)),
                                         false, 0xFF0B1A4A);
    pixels->draw(source, rt::Matrix::scaling(s, s), nullptr, true);
    return std::make_shared<rt::Bitmap>(pixels, true);
}

// Lowers the size a point at a time and measures again after each step. With a width of 100 the
// text must be no wider than 96. The size is never raised, so a field shrunk for a long text stays
// small when a shorter one follows. A format without a size counts as 12.
void fitText(rt::TextField& field, double width, double height) {
    rt::TextFormat format = field.defaultTextFormat();
    double size = format.size.value_or(12);
    while (size > 8 && (field.textWidth() > width - 4 || field.textHeight() > height)) {
        size -= 1;
        format.size = size;
        field.setDefaultTextFormat(format);
        field.setTextFormat(format);
    }
}

// --- AreaSelectionItem -----------------------------------------------------

AreaSelectionItem::AreaSelectionItem(const AssetGroup& asset, std::string worldName, int number, bool locked)
    : worldName_(std::move(worldName)) {
    const std::string n = std::to_string(number);
    picture_ = scaledPicture(asset, "areaImage_" + n);
    circle_ = scaledPicture(asset, "areaCircle_" + n);
    lock_ = scaledPicture(asset, "areaLock");
    // Zero sizes stand in for a missing picture, so the arithmetic below still works.
    const double w = picture_ ? picture_->width() : 0, h = picture_ ? picture_->height() : 0;
    if (picture_) addChild(picture_);
    if (circle_) {
        // Lines up the right edges: a card 300 wide and a circle 60 wide put the circle at 240.
        circle_->setX(w - circle_->width());
        addChild(circle_);
    }
    // Children draw in the order they are added, so the lock covers the picture and circle while
    // the texts, added last, stay on top.
    if (lock_) addChild(lock_);
    numberText_ = newField();
    starsText_ = newField();
    if (circle_) {
        numberText_->setX(circle_->x());
        numberText_->setWidth(circle_->width());
        numberText_->setHeight(circle_->height());
    }
    styleAndScale(*numberText_, 24);
    setFormat(*numberText_, 0x7A3300, rt::TextAlign::Center);
    // Comes after the formatting, because the vertical placing measures the text at its final
    // size.
    setWorldNumber(number);
    // Inside the card's rounded panel, clear of its right edge.
    starsText_->setX(w * 0.06);
    // On a card 300 x 200 the box starts at 18 and is 258 wide, ending at 276; it runs from 168 to
    // 194 in height.
    starsText_->setWidth(w * 0.86);
    starsText_->setHeight(h * 0.13);
    starsText_->setY(h * 0.84);
    styleAndScale(*starsText_, 22);
    setFormat(*starsText_, 0xFFFFFF, rt::TextAlign::Right);
    addChild(numberText_);
    addChild(starsText_);
    setLocked(locked);
    setMouseChildren(false);
}

// The lock picture's visibility is the only record of the state. Without that picture the answer
// is false, even after setLocked(true).
bool AreaSelectionItem::locked() const { return lock_ && lock_->visible(); }

void AreaSelectionItem::setLocked(bool locked) {
    if (lock_) lock_->setVisible(locked);
}

int AreaSelectionItem::worldNumber() const { return static_cast<int>(rt::parseInt(numberText_->text())); }

void AreaSelectionItem::setWorldNumber(int number) {
    // The text goes in first because its height is measured next. A circle 60 high with text 20
    // high puts the field (60 - 20 - 4) / 2 = 18 below the circle's top.
    numberText_->setText(std::to_string(number));
    // Centred in the bubble both ways.
    if (circle_) numberText_->setY(circle_->y() + (circle_->height() - numberText_->textHeight() - 4) / 2);
}

void AreaSelectionItem::setStarsText(const std::string& text) {
    starsText_->setText(text);
    // Fits the text to the box set in the constructor; the box itself keeps its size.
    fitText(*starsText_, starsText_->width(), starsText_->height());
}

// --- LevelSelectionItem ----------------------------------------------------

LevelSelectionItem::LevelSelectionItem(const AssetGroup& asset, int levelNumber, int stars, bool locked)
    : asset_(asset) {
    levelNumber_ = newField();
    // The box follows the text, so its width can be used to centre the number once the size is
    // settled.
    levelNumber_->setAutoSize(rt::AutoSize::Center);
    styleAndScale(*levelNumber_, 45);
    setFormat(*levelNumber_, 0xFFFFFF, rt::TextAlign::Center);
    setLevelNumber(levelNumber);
    locked_ = locked;
    flaskImage_ = scaledPicture(asset_, locked ? "flask_locked" : "flask");
    if (flaskImage_) addChild(flaskImage_);
    // Needs the flask in place, since the stars take their position and child index from it.
    setStars(stars);
    addChild(levelNumber_);
    placeLevelNumbers(locked);
    setMouseChildren(false);
}

// Takes the marker's listeners off, because their callbacks refer to this object.
LevelSelectionItem::~LevelSelectionItem() { toggleGiftIcon(false); }

int LevelSelectionItem::levelNumber() const { return static_cast<int>(rt::parseInt(levelNumber_->text())); }

void LevelSelectionItem::setLevelNumber(int number) { levelNumber_->setText(std::to_string(number)); }

void LevelSelectionItem::setLocked(bool locked) {
    locked_ = locked;
    if (flaskImage_ && flaskImage_->parent() == this) removeChild(flaskImage_.get());
    flaskImage_ = scaledPicture(asset_, locked ? "flask_locked" : "flask");
    // Index 0 keeps the new flask beneath the stars and the number.
    if (flaskImage_) addChildAt(flaskImage_, 0);
    placeLevelNumbers(locked);
}

void LevelSelectionItem::setStars(int stars) {
    if (stars_ && stars_->parent() == this) removeChild(stars_.get());
    stars_.reset();
    // Only 1 to 3 stars have pictures; other counts are clamped.
    const int n = std::clamp(stars, 0, 3);
    // Zero and negative counts end here, with the old stars already removed.
    if (n == 0) return;
    stars_ = scaledPicture(asset_, "stars_" + std::to_string(n));
    if (!stars_) return;
    const double fw = flaskImage_ ? flaskImage_->width() : 0, fh = flaskImage_ ? flaskImage_->height() : 0;
    // Centres the stars across the flask and rests them on its lower edge: a flask 100 x 120 with
    // stars 60 x 20 puts them at 20, 100.
    stars_->setX((fw - stars_->width()) / 2);
    stars_->setY(fh - stars_->height());
    // Directly above the flask and below anything added later, such as the number.
    addChildAt(stars_, flaskImage_ ? 1 : 0);
}

void LevelSelectionItem::placeLevelNumbers(bool locked) {
    const double fw = flaskImage_ ? flaskImage_->width() : 0, fh = flaskImage_ ? flaskImage_->height() : 0;
    // The number stays inside the flask's bulb, clear of the stars.
    if (fw > 0 && fh > 0) fitText(*levelNumber_, 0.7 * fw, 0.36 * fh);
    levelNumber_->setX((fw - levelNumber_->width()) / 2);
    levelNumber_->setY(fh / 2);
    levelNumber_->setAlpha(locked ? 0.4 : 1);
}

void LevelSelectionItem::setFriendIcon(double accountId, const std::string& name) {
    // The old marker goes first, so a call with the default arguments simply removes it.
    if (friendIndicator_) {
        if (friendIndicator_->parent() == this) removeChild(friendIndicator_.get());
        friendIndicator_.reset();
    }
    // Written as a negation so that NaN is refused along with zero and negative ids.
    if (!(accountId > 0) || name.empty() || !asset_) return;
    const auto factory = asset_->getAssetClass("LSIcon", "friendHolder");
    auto marker = factory ? std::dynamic_pointer_cast<rt::Sprite>(factory()) : nullptr;
    // If the group has no such sprite, the icon is left without a marker.
    if (!marker) return;
    const std::string shown = shortName(name);
    auto* holder = marker->getChildByName("petHolder_mc");
    if (auto* field = rt::childNamed<rt::TextField>(marker.get(), "name_txt")) {
        field->setSelectable(false);
        // The name starts right of the picture slot.
        if (holder) field->setX(holder->x() + holder->width() + 3);
        field->setAutoSize(rt::AutoSize::Left);
        rt::TextFormat format = field->defaultTextFormat();
        format.size = 16;
        format.align = rt::TextAlign::Left;
        if (const auto& fonts = ServiceUtilityAccessor::FONT_SERVICE)
            if (auto list = fonts->fontsList()) format.font = list->IMPACT();
        if (!ServiceUtilityAccessor::STYLE_SERVICE) field->setDefaultTextFormat(format);
        // Styling comes before the text, so the name is set with the format already in place.
        styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, field, format);
        field->setText(shown);
    }
    // The loader is added only if the slot exists and can hold children; the name shows either
    // way.
    if (auto* pictureHolder = dynamic_cast<rt::DisplayObjectContainer*>(holder))
        pictureHolder->addChild(std::make_shared<FacebookProfileImageLoader>(rt::numberToString(accountId)));
    if (const auto& layout = ServiceUtilityAccessor::MOBILE_LAYOUT_UTILITY) {
        const bool device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE && ServiceUtilityAccessor::DEVICE_DATA_SERVICE->isDevice();
        layout->scaleImage(*marker, device ? rt::Point{kRefW, kRefH} : rt::Point{900, 900}, true);
    }
    friendIndicator_ = marker;
    addChild(marker);
}

// Null when there is no marker or it is not a movie clip; the two handlers below then do nothing.
rt::MovieClip* LevelSelectionItem::giftHolder() const { return dynamic_cast<rt::MovieClip*>(giftHolder_.get()); }

void LevelSelectionItem::toggleGiftIcon(bool show) {
    // Clearing first means repeated calls with true leave one marker and one pair of listeners.
    if (giftHolder_) {
        giftHolder_->removeEventListener(rt::MouseEvent::MOUSE_OVER, rt::Callback(this, &LevelSelectionItem::giftOver));
        giftHolder_->removeEventListener(rt::MouseEvent::MOUSE_OUT, rt::Callback(this, &LevelSelectionItem::giftOut));
        if (giftHolder_->parent() == this) removeChild(giftHolder_.get());
        giftHolder_.reset();
    }
    if (!show || !asset_) return;
    giftHolder_ = asset_->getScaledAsset("LSIcon", std::string("friendRequestMarker"), true, false).as<rt::DisplayObject>();
    if (!giftHolder_) return;
    // Measured before the marker is added, so that the marker does not count towards the icon's
    // height.
    const double h = height();
    giftHolder_->setY(h / 2);
    const double gh = giftHolder_->height();
    if (gh > 0) {
        // Makes the marker a fifth of the icon's height, allowing for the scale it already has.
        // For an icon 200 high and a marker 80 high at scale 0.5, 40 / 80 * 0.5 gives 0.25. Using
        // the result on both axes makes the scale uniform.
        const double s = (h / 5) / gh * giftHolder_->scaleY();
        giftHolder_->setScaleY(s);
        giftHolder_->setScaleX(s);
    }
    giftHolder_->addEventListener(rt::MouseEvent::MOUSE_OVER, rt::Callback(this, &LevelSelectionItem::giftOver));
    giftHolder_->addEventListener(rt::MouseEvent::MOUSE_OUT, rt::Callback(this, &LevelSelectionItem::giftOut));
    addChild(giftHolder_);
}

void LevelSelectionItem::giftOver(rt::Event&) {
    auto* clip = giftHolder();
    if (!clip) return;
    // The frame changes before the lookup, so the field is searched for among the children of
    // frame 2.
    clip->gotoAndStop(2);
    styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, rt::childNamed<rt::TextField>(clip, "desc_txt"));
}

void LevelSelectionItem::giftOut(rt::Event&) {
    if (auto* clip = giftHolder()) clip->gotoAndStop(1);
}

} // namespace utilities::gameComponentLibrary::areaSelection
