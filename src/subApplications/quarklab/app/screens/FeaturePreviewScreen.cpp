/*
 * Shows one feature's name, description and picture in a panel fitted to the screen width, with a
 * button to close it. makeFeaturePreviewContext gathers the feature data and the asset, style and
 * button services into plain functions, and installFeaturePreviewScreen registers a maker that
 * yields a screen only when there is a feature to show. The screen reaches those services through
 * its context, where a hook may be unset; the step is then skipped or done in a simpler way. Tiles
 * are disabled at the end of construction and enabled again by onClose.
 */
#include "subApplications/quarklab/app/screens/FeaturePreviewScreen.hpp"

#include <cmath>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

using utilities::nimboComponentLibrary::events::NimboButtonEvent;

namespace {

// Anything but a string, null included, reads as empty text, so badly typed feature data does not
// throw.
std::string textOf(const rt::json::Value& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

} // namespace

// Reads the current level and services at the time of the call. The lambdas capture their own
// copies, so a later change of AppReferences does not reach them.
FeaturePreviewContext makeFeaturePreviewContext() {
    using Accessor = ServiceUtilityAccessor;
    FeaturePreviewContext c;
    c.screenWidth = currentScreen().width;
    // The value need not be an object; the maker below tests that before building a screen.
    if (const auto& level = DataModel::currentLevelInfo()) c.feature = level->featurePreview;
    auto assets = AppReferences::assetObject;
    c.skinClass = [assets](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::Sprite> {
        return assets ? std::dynamic_pointer_cast<rt::Sprite>(
                            assets->getScaledAsset(asset, cls, true, false).as<rt::DisplayObject>())
                      : nullptr;
    };
    c.picture = [assets](const std::string& name) -> std::shared_ptr<rt::Bitmap> {
        if (!assets) return nullptr;
        auto bitmap = assets->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        // A new bitmap over the loaded pixels, because the screen renames, moves and reparents its
        // picture; the asset's own bitmap stays untouched. Without pixel data the picture counts
        // as missing.
        return bitmap && bitmap->bitmapData() ? std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true) : nullptr;
    };
    if (auto library = AppReferences::nmbCompLib) c.nimboButton = [library] { return library->nimboButton(); };
    // If the style service or its styler is absent, styleText stays unset and the label keeps the
    // look of its skin.
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    c.closeLabel = Config::text("FeaturePreviewCloseButtonLabel", "OK");
    c.enableTiles = [](bool on) { GameManager::enableTiles(on); };
    return c;
}

void installFeaturePreviewScreen(ScreenMakers& makers, std::function<FeaturePreviewContext()> context) {
    // A maker that is already set stays in place, so the first one installed wins.
    if (makers.featurePreview) return;
    makers.featurePreview = [context]() -> std::shared_ptr<IScreen> {
        // Called anew for each screen, so the feature is that of the level current at that moment.
        auto c = context();
        if (!c.feature.is_object()) return nullptr;
        return std::make_shared<FeaturePreviewScreen>(std::move(c));
    };
}

// Ratio of the widths, rounded to two decimals: 1000 / 640 is 1.5625, times 100 plus 0.5 is
// 156.75, floored to 156, so the result is 1.56. A background without width gives 1, which avoids
// a division by zero.
double FeaturePreviewScreen::fitScale(double screenWidth, double backgroundWidth) {
    if (backgroundWidth <= 0) return 1;
    return std::floor(screenWidth / backgroundWidth * 100 + 0.5) / 100;
}

// Missing skins are replaced by empty sprites, so background_ and buttonView_ are never null in
// the steps that follow.
FeaturePreviewScreen::FeaturePreviewScreen(FeaturePreviewContext context) : ctx_(std::move(context)) {
    background_ = ctx_.skinClass ? ctx_.skinClass(SKIN, BACKGROUND_CLASS) : nullptr;
    if (!background_) {
        trace(std::string("the skin ") + SKIN + " is missing; the feature preview has no background");
        background_ = std::make_shared<rt::Sprite>();
    }
    background_->setName("featurePreview");
    const auto alive = life_.watch();

    // The close button, ready at once; its label takes no mouse input.
    auto skin = ctx_.skinClass ? ctx_.skinClass(BUTTON_SKIN, BUTTON_CLASS) : nullptr;
    if (!skin) skin = std::make_shared<rt::Sprite>();
    // With the component library the button is a component that sends its own event; without it
    // the bare skin listens for the mouse. listener_ is kept because removing it later takes the
    // same object.
    button_ = ctx_.nimboButton ? ctx_.nimboButton() : nullptr;
    if (button_) {
        button_->setLoadedAsset(skin);
        listener_ = rt::Callback::fromFunction([this, alive](rt::Event&) {
            if (alive) onClose();
        });
        button_->addEventListener(NimboButtonEvent::MOUSE_UP, listener_);
        button_->addButton();
        // The component may show an instance other than the skin it was given; that instance is
        // what gets named and placed.
        buttonView_ = button_->instance() ? button_->instance() : skin;
    } else {
        buttonView_ = skin;
        listener_ = rt::Callback::fromFunction([this, alive](rt::Event&) {
            if (alive) onClose();
        });
        buttonView_->addEventListener(rt::MouseEvent::MOUSE_UP, listener_);
    }
    buttonView_->setName("closeFeaturePreview");
    if (auto* label = dynamic_cast<rt::TextField*>(buttonView_->getChildByName("labelText"))) {
        if (ctx_.styleText) ctx_.styleText(*label);
        label->setMouseEnabled(false);
        label->setText(ctx_.closeLabel);
    }

    // The feature's texts (plain, not selectable) and its picture.
    auto* title = dynamic_cast<rt::TextField*>(background_->getChildByName("titleTxt"));
    auto* description = dynamic_cast<rt::TextField*>(background_->getChildByName("descriptionTxt"));
    // A member that is missing or no text empties its field, so sample wording in the art does not
    // show.
    for (auto [field, key] : {std::pair{title, "name"}, std::pair{description, "description"}}) {
        if (!field) continue;
        field->setSelectable(false);
        field->setText(textOf(ctx_.feature.value(key, rt::json::Value())));
    }
    const std::string img = textOf(ctx_.feature.value("img", rt::json::Value()));
    picture_ = ctx_.picture && !img.empty() ? ctx_.picture(img) : nullptr;
    if (auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(background_->getChildByName("imageHolder"));
        holder && picture_) {
        picture_->setName(img);
        // Centres the picture on the holder's origin: one 200 wide gets x = -100.
        picture_->setX(-picture_->width() / 2);
        picture_->setY(-picture_->height() / 2);
        holder->addChild(picture_);
    } else if (!img.empty() && !picture_) {
        trace("the feature picture " + img + " is missing");
    }
    // Children already in the holder make way for the real button. Without a holder the button
    // goes straight onto the background, so the panel can still be closed.
    if (auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(background_->getChildByName("btnHolder"))) {
        while (holder->numChildren() > 0) holder->removeChildAt(0);
        holder->addChild(buttonView_);
        // Centres the holder on the description, after the button is in, since the button decides
        // its width. A description at x = 40 and 400 wide with a holder 100 wide gives 190.
        if (description) holder->setX(description->x() + (description->width() - holder->width()) * 0.5);
    } else {
        background_->addChild(buttonView_);
    }

    // Measured last, when all children are in place, since they can widen the background. One
    // factor for both axes keeps the proportions, and it multiplies the scale the art already has.
    const double s = fitScale(ctx_.screenWidth, background_->width());
    background_->setScaleX(background_->scaleX() * s);
    background_->setScaleY(background_->scaleY() * s);

    if (ctx_.enableTiles) ctx_.enableTiles(false);
}

// Covers a screen that goes away without being closed. After onClose the listener is already
// removed.
FeaturePreviewScreen::~FeaturePreviewScreen() {
    if (closed_) return;
    if (button_) button_->removeEventListener(NimboButtonEvent::MOUSE_UP, listener_);
    else if (buttonView_) buttonView_->removeEventListener(rt::MouseEvent::MOUSE_UP, listener_);
}

std::shared_ptr<rt::DisplayObject> FeaturePreviewScreen::display() { return background_; }

// closed_ is set before anything else, so a second release of the button, or an event sent during
// the removal, has no effect.
void FeaturePreviewScreen::onClose() {
    if (closed_) return;
    closed_ = true;
    if (button_) button_->removeEventListener(NimboButtonEvent::MOUSE_UP, listener_);
    else buttonView_->removeEventListener(rt::MouseEvent::MOUSE_UP, listener_);
    // A background that was never put on display has no parent and needs no removal.
    if (auto* parent = background_->parent()) parent->removeChild(background_.get());
    if (ctx_.enableTiles) ctx_.enableTiles(true);
}

} // namespace quarklab
