/*
 * Builds one popup window from a skin file and closes it when a button is pressed. A load call
 * starts an asset loader and notes which layout is wanted; the loader's answer then runs the
 * default layout, with its fixed one or two buttons, or the general one, whose buttons are added
 * by call and placed as they report ready. A failed default skin is replaced by a drawn popup,
 * while a failed general skin removes the window. The layouts, tinting and icon code share skin_,
 * so a skin has to be in place before buttons or colours have any effect. Handlers that may lose
 * the window's last reference hold a handle to it first, and destroyed_ turns late events away.
 */
#include "services/systemDialogueService/DialogueWindow.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/ICore.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/systemDialogueService/ServiceUtilityAccessor.hpp"
#include "services/systemDialogueService/SystemDialogueService.hpp"
#include "services/systemDialogueService/events/SkinLoadedEvent.hpp"
#include "services/systemDialogueService/stretchButton/StretchButton.hpp"
#include "services/systemDialogueService/stretchButton/events/SimpleButtonEvent.hpp"

namespace services::systemDialogueService {

using assetLoaderService::events::AssetLoaderEvent;
using stretchButton::SimpleButton;
using stretchButton::StretchButton;
using stretchButton::events::SimpleButtonEvent;

namespace {

// The nine pieces of a frame: four corners, four edges and the fill F. Tinting walks this list and
// skips a piece the skin does not have.
constexpr const char* kPieces[] = {"TL", "T", "TR", "L", "R", "BL", "B", "BR", "F"};
// The order matters: entry i takes colour i of a four-colour scheme, so scheme[0] is the fill and
// scheme[3] the outline. Reordering one side alone would swap colours.
constexpr const char* kParts[] = {"fill", "bevelLight", "bevelDark", "outline"};

// Null in, null out, and null too for a child that is missing or holds no children, so lookups can
// be chained without a check at each step.
rt::DisplayObjectContainer* childContainer(const rt::DisplayObjectContainer* parent, const char* name) {
    if (!parent) return nullptr;
    rt::DisplayObject* child = parent->getChildByName(name);
    return child ? child->asContainer() : nullptr;
}

// The same null-tolerant lookup for a child of whatever kind, container or not.
rt::DisplayObject* child(const rt::DisplayObjectContainer* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// Every part of the four that the object holds takes its colour; an object
// without any of them takes the fill colour itself.
void tintParts(rt::DisplayObject* object, const std::uint32_t (&scheme)[4]) {
    if (!object) return;
    bool any = false;
    if (auto* container = object->asContainer()) {
        for (int i = 0; i < 4; ++i) {
            if (auto* p = container->getChildByName(kParts[i])) {
                p->setColorTransform(rt::ColorTransform::tint(scheme[i]));
                any = true;
            }
        }
    }
    // Reached also by an object that is no container at all, such as a single shape.
    if (!any) object->setColorTransform(rt::ColorTransform::tint(scheme[0]));
}

// Gives the extension in lower case without its dot: "icons/Nimbo.SKIN" gives "skin". A dot that
// belongs to a folder does not count, so "icons.v/Nimbo" gives an empty string.
std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// "assets/SystemDialogueIcons/NimboW.skin" -> "NimboW".
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "a.b.skin" becomes "a.b".
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

} // namespace

// The service is held weakly because it may itself hold the window; a strong reference back would
// keep both alive. Nothing is loaded here: the window stays empty until one of the load calls.
DialogueWindow::DialogueWindow(core::ICore* core, const std::string& serviceName,
                               std::weak_ptr<SystemDialogueService> service, std::string prompt, std::string title,
                               std::uint32_t popupType, std::uint32_t modality,
                               interfaces::PopupParameters parameters)
    : ServiceObjectBase(core, serviceName),
      service_(std::move(service)),
      prompt_(std::move(prompt)),
      title_(std::move(title)),
      popupType_(popupType),
      modalType_(modality),
      parameters_(std::move(parameters)),
      root_(std::make_shared<rt::Sprite>()) {
    // root_ carries everything the window shows, so a layout can be thrown away by emptying root_
    // and the whole window by removing it.
    addChild(root_);
    const rt::Point screen = ServiceUtilityAccessor::screenResolution(core);
    SCREEN_WIDTH = static_cast<int>(screen.x);
    SCREEN_HEIGHT = static_cast<int>(screen.y);
}

// The listeners are bound to this object's address, and loaders and buttons are shared objects
// that may outlive it, so they have to be unhooked here. After destruct the lists and pointers are
// empty and this does nothing.
DialogueWindow::~DialogueWindow() {
    stopSkinLoader();
    stopIconLoader();
    for (const auto& button : buttons_) {
        button->removeEventListener(SimpleButtonEvent::READY, this, &DialogueWindow::onStretchButtonReady);
        button->removeEventListener(SimpleButtonEvent::RELEASE_INSIDE, this, &DialogueWindow::onStretchButtonRelease);
    }
    if (okButton_) okButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOkButtonClick);
    if (otherButton_)
        otherButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOtherButtonClick);
}

std::string DialogueWindow::className() const { return rt::simpleClassName(*this); }

// Joins the utilities folder, the relative name and the skin extension. Without a core the folder
// falls back to "./utilities/", so a path results either way.
std::string DialogueWindow::skinFilePath(core::ICore* core, const std::string& relative) {
    return (core ? core->UTILS_PATH() : std::string("./utilities/")) + relative + SKIN_EXTENSION;
}

// Asks the font service first, since its list may name another font; without the service or its
// list the literal name is used.
std::string DialogueWindow::fontName() const {
    if (const auto fonts = ServiceUtilityAccessor::FONT_SERVICE)
        if (const auto list = fonts->fontsList()) return list->IMPACT();
    return "Impact";
}

// --- skin loading -------------------------------------------------------------

void DialogueWindow::loadDefaultSkin() {
    loadSkin_Mobile(skinFilePath(coreRef(), DEFAULT_SKIN_FILE), DEFAULT_SKIN_CLASS);
}

// Chooses the default layout, which is the one with a drawn replacement when the skin fails.
void DialogueWindow::loadSkin_Mobile(const std::string& skinFilePath, const std::string& className) {
    startSkinLoad(skinFilePath, className, Layout::Default);
}

// Chooses the general layout. There is no replacement for it: a skin that fails takes the window
// out of the service.
void DialogueWindow::loadSkin(const std::string& skinFilePath, const std::string& className) {
    startSkinLoad(skinFilePath, className, Layout::General);
}

void DialogueWindow::startSkinLoad(const std::string& path, const std::string& className, Layout layout) {
    if (destroyed_) return;
    // An earlier load still under way must lose its listeners before skinClassName_ and layout_
    // change, or its answer would be handled with the new class name and layout.
    stopSkinLoader();
    skinClassName_ = className;
    layout_ = layout;
    const auto loaderService = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    if (!loaderService) {
        skinPath_ = path;
        traceOut("(loadSkin) No asset loader service to load " + path);
        // Posted instead of called, because the failure may remove the window or raise the skin
        // event, and the caller of the load should have returned before either happens.
        failLater();
        return;
    }
    skinPath_ = path;
    skinLoader_ = loaderService->createFileLoaderObject(path);
    // Both listeners go on before loadFile, so an answer that comes during that call is not lost.
    skinLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &DialogueWindow::onSkinFileLoaded));
    skinLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &DialogueWindow::onSkinFileNotLoaded));
    skinLoader_->loadFile();
}

// Only unhooks the listeners. The loader itself is kept, because createFromSkin goes on taking
// symbols from it after the load has ended.
void DialogueWindow::stopSkinLoader() {
    if (!skinLoader_) return;
    skinLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                     rt::Callback(this, &DialogueWindow::onSkinFileLoaded));
    skinLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                     rt::Callback(this, &DialogueWindow::onSkinFileNotLoaded));
}

void DialogueWindow::onSkinFileNotLoaded(rt::Event&) {
    if (destroyed_) return;
    skinFailed("The popup skin " + skinPath_ + " did not load");
}

void DialogueWindow::failLater() {
    // The window may be gone when the posted call runs. The life token is therefore tested first,
    // and only if it still holds may destroyed_ or another member be read.
    rt::EventLoop::current().post([this, life = life_.watch()] {
        if (life && !destroyed_) skinFailed("The popup skin " + skinPath_ + " could not be loaded");
    });
}

// The common end of each skin failure: no loader service, file not loaded, or a needed class
// absent. The handle keeps the window alive while the service lets go of it or listeners react.
void DialogueWindow::skinFailed(const std::string& why) {
    auto keep = handle();
    if (layout_ != Layout::Default) {
        traceOut("(loadSkin) " + why + "; the popup is removed");
        removeFromService();
        return;
    }
    traceOut("(loadSkin) " + why + "; a plain popup is shown instead");
    buildPlainLayout();
}

// Does nothing once the service itself is gone. Since the window can die when the handle is
// released, a caller that uses members afterwards needs a handle of its own.
void DialogueWindow::removeFromService() {
    auto keep = handle();  // the service may hold the last reference
    if (auto service = service_.lock()) service->removeDialogWindow(*this);
}

void DialogueWindow::onSkinFileLoaded(rt::Event&) {
    if (destroyed_) return;
    auto keep = handle();
    // The builders answer false when a needed symbol is absent. The default one may by then have
    // put parts on root_, which the plain layout clears before it draws.
    const bool built = layout_ == Layout::Default ? buildDefaultLayout() : buildGeneralLayout();
    if (built) return;
    skinFailed("The popup skin " + skinPath_ + " lacks the class " + skinClassName_ + " or a button");
}

// Works only while the loader is held. The plain layout drops the loader, so from then on this
// gives null, and with it addButton answers false and addIcon gets no holder. Callers have to
// check the result.
std::shared_ptr<rt::DisplayObject> DialogueWindow::createFromSkin(const std::string& className) const {
    if (!skinLoader_) return nullptr;
    return skinLoader_->getAsset(className).as<rt::DisplayObject>();
}

// The handle keeps the window alive through the dispatch, even if a listener removes it from the
// service.
void DialogueWindow::raiseSkinLoaded() {
    auto keep = handle();
    events::SkinLoadedEvent event(coreRef(), serviceName(), events::SkinLoadedEvent::SKIN_LOAD_SUCCESS, this,
                                  uniqueIdentifier(), this);
    dispatchEvent(event);
}

// --- the default layout ---------------------------------------------------------

std::shared_ptr<rt::TextField> DialogueWindow::makeLayoutText(const std::string& text, std::uint32_t colour,
                                                              double size, const std::string& font) {
    // Needs skin_ to be set, since the width of the field is taken from the panel.
    auto field = std::make_shared<rt::TextField>();
    field->setSelectable(false);
    field->setEmbedFonts(false);
    rt::TextFormat format;
    format.color = colour;
    format.align = rt::TextAlign::Center;
    format.size = size;
    format.font = font;
    field->setDefaultTextFormat(format);
    field->setWordWrap(true);
    field->setAutoSize(rt::AutoSize::Center);
    const double panelWidth = skin_->width();
    // The text takes 90 percent of the panel up to a fixed limit: a panel of 300, if that is below
    // the limit, gives a field of 270.
    field->setWidth(panelWidth >= TEXT_WIDTH_LIMIT ? TEXT_WIDTH_LIMIT : 0.9 * panelWidth);
    // The text goes in last, so that it takes the default format and is wrapped and measured at
    // the final width; callers read the height straight away.
    field->setText(text);
    return field;
}

// A button's label: not selectable, not hit by the pointer, in the popup's
// font and the label colour.
std::shared_ptr<rt::TextField> DialogueWindow::makeButtonLabel(rt::TextAlign align, double size) const {
    auto field = std::make_shared<rt::TextField>();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    rt::TextFormat format;
    format.color = BUTTON_LABEL_COLOR;
    format.align = align;
    format.size = size;
    format.font = fontName();
    field->setDefaultTextFormat(format);
    return field;
}

// Gives null when the skin has no such symbol or the symbol cannot hold a label, and the default
// layout then fails as a whole.
std::shared_ptr<rt::DisplayObject> DialogueWindow::makeDefaultButton(const char* className, const char* label,
                                                                     rt::Point at) {
    auto button = createFromSkin(className);
    if (!button || !button->asContainer()) return nullptr;
    // The art gets its size while the label is not yet inside, so the label's own extent plays no
    // part in it.
    button->setWidth(BUTTON_WIDTH);
    button->setHeight(BUTTON_HEIGHT);
    auto field = makeButtonLabel(rt::TextAlign::Left, 18);
    // Placed with its first box, then sized about that box's centre, which
    // centres the label on the art.
    field->setX(at.x);
    field->setY(at.y);
    field->setAutoSize(rt::AutoSize::Center);
    field->setText(label);
    button->asContainer()->addChild(field);
    if (auto* sprite = dynamic_cast<rt::Sprite*>(button.get())) sprite->setButtonMode(true);
    // Art with state frames answers the pointer.
    if (auto* clip = dynamic_cast<rt::MovieClip*>(button.get()); clip && clip->hasLabel("down"))
        buttonStates_.push_back(std::make_unique<SimpleButton>(button, nullptr));
    return button;
}

// Works from top to bottom, each step using sizes the one before has set: panel, title, prompt,
// then buttons. It answers false without raising the skin event, so the plain layout that follows
// raises it once.
bool DialogueWindow::buildDefaultLayout() {
    auto panelObject = createFromSkin(skinClassName_);
    if (!panelObject || !panelObject->asContainer()) return false;
    skin_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(panelObject);
    skin_->setName("panel");
    const double screenWidth = SCREEN_WIDTH;

    // 1-2: the panel, as wide as the screen.
    holder_ = std::make_shared<rt::Sprite>();
    holder_->setName("holder");
    root_->addChild(holder_);
    holder_->addChild(skin_);
    skin_->setWidth(screenWidth);

    // 3-4: title and prompt; the panel grows by their heights.
    const std::string font = fontName();
    auto titleField = makeLayoutText(title_.value_or(""), TITLE_COLOR, 30, font);
    titleField->setName("title");
    titleField->setX(skin_->x() + skin_->width() / 2 - titleField->width() / 2);
    titleField->setY(skin_->y() + 5);
    holder_->addChild(titleField);
    // Each text adds its full height to the panel: a panel of 200 with a title of 40 becomes 240,
    // and a prompt of 60 then makes it 300. The buttons are placed from that last value.
    skin_->setHeight(skin_->height() + titleField->height());

    auto promptField = makeLayoutText(prompt_.value_or(""), PROMPT_COLOR, 24, "Arial");
    promptField->setName("prompt");
    promptField->setX(titleField->x());
    // Placed from the title's measured height, so a title that wraps over several lines pushes the
    // prompt down.
    promptField->setY(titleField->y() + titleField->height() + 40);
    holder_->addChild(promptField);
    skin_->setHeight(skin_->height() + promptField->height());

    // 5: a word longer than the text width widens the panel.
    const double textWidth = std::max(titleField->textWidth(), promptField->textWidth());
    if (textWidth >= TEXT_WIDTH_LIMIT) skin_->setWidth(textWidth + 0.05 * skin_->width());

    // 6: the buttons, hanging half below the panel's lower edge.
    const char* okLabel = "OK";
    const char* otherLabel = "Cancel";
    rt::Point okAt{15, 10}, otherAt{10, 10};
    if (popupType_ == ISystemDialogueService::POPUP_TYPE_INFORMATIONAL) {
        okAt = {17, 7.5};
    } else if (popupType_ == ISystemDialogueService::POPUP_TYPE_QUESTION) {
        okLabel = "Yes";
        otherLabel = "No";
        otherAt = {15, 10};
    }
    okButton_ = makeDefaultButton(OK_BUTTON_CLASS, okLabel, okAt);
    if (!okButton_) return false;
    okButton_->setName("OK");
    // Read only now, because the text step above may have changed the width. Two buttons stand 10
    // to either side of the middle: on a panel of 800 the other button ends at 390 and the OK
    // button begins at 410.
    const double panelWidth = skin_->width();
    const double buttonY = skin_->height() - BUTTON_HEIGHT / 2;
    if (popupType_ == ISystemDialogueService::POPUP_TYPE_INFORMATIONAL) {
        okButton_->setX(panelWidth / 2 - BUTTON_WIDTH / 2);
    } else {
        otherButton_ = makeDefaultButton(OTHER_BUTTON_CLASS, otherLabel, otherAt);
        if (!otherButton_) return false;
        otherButton_->setName("NotOK");
        otherButton_->setX(panelWidth / 2 - BUTTON_WIDTH - 10);
        otherButton_->setY(buttonY);
        okButton_->setX(panelWidth / 2 + 10);
        holder_->addChild(otherButton_);
        otherButton_->addEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOtherButtonClick);
    }
    okButton_->setY(buttonY);
    holder_->addChild(okButton_);
    okButton_->addEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOkButtonClick);

    // 8: placed at the origin; the service centres it when it is shown.
    setX(0);
    setY(0);
    // Raised last, when panel, texts and buttons are all in place, since a listener may measure or
    // show the window at once.
    raiseSkinLoaded();
    return true;
}

// The fallback that needs no skin file. It can follow a default layout that stopped halfway, so it
// first clears what that one left and then draws panel and buttons itself.
void DialogueWindow::buildPlainLayout() {
    // Whatever a half-built skin layout left.
    if (okButton_) okButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOkButtonClick);
    if (otherButton_)
        otherButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOtherButtonClick);
    okButton_.reset();
    otherButton_.reset();
    buttonStates_.clear();
    // Takes the abandoned panel, texts and buttons off the screen in one go, as all of them hang
    // below root_.
    root_->removeChildren();
    // Unhooking comes before the reset, because afterwards there is no pointer left to unhook
    // through.
    stopSkinLoader();
    skinLoader_.reset();

    holder_ = std::make_shared<rt::Sprite>();
    holder_->setName("holder");
    root_->addChild(holder_);
    auto panel = std::make_shared<rt::Sprite>();
    panel->setName("panel");
    holder_->addChild(panel);
    // The drawn panel stands in as skin_, so the null checks elsewhere pass. It has no named
    // frames, which makes layoutFrames return early and frame tinting do nothing.
    skin_ = panel;

    const double margin = 24;
    // Adds one centred, wrapped text at height y and returns the field, because the next item's
    // position depends on how tall this one turned out.
    auto text = [&](const std::string& value, const char* name, std::uint32_t colour, double size,
                    const std::string& font, double y) {
        auto field = std::make_shared<rt::TextField>();
        field->setName(name);
        field->setSelectable(false);
        field->setMouseEnabled(false);
        field->setWordWrap(true);
        field->setMultiline(true);
        rt::TextFormat format;
        format.color = colour;
        format.align = rt::TextAlign::Center;
        format.size = size;
        format.font = font;
        field->setDefaultTextFormat(format);
        // Leaves the margin on both sides: with a PLAIN_WIDTH of 600 the text would get 600 - 2 *
        // 24 = 552.
        field->setWidth(PLAIN_WIDTH - 2 * margin);
        field->setAutoSize(rt::AutoSize::Center);
        field->setText(value);
        field->setX(margin);
        field->setY(y);
        holder_->addChild(field);
        return field;
    };
    const auto titleField = text(title_.value_or(""), "title", HEADER_COLOR, 30, fontName(), margin);
    const auto promptField =
        text(prompt_.value_or(""), "prompt", PROMPT_COLOR, 24, "Arial", titleField->y() + titleField->height() + 16);
    // Follows the measured texts: a prompt that ends at 200 puts the buttons at 224, and the panel
    // then ends one margin below them.
    const double buttonY = promptField->y() + promptField->height() + margin;
    const double height = buttonY + BUTTON_HEIGHT + margin;

    // The panel can be drawn only now, as its height depends on both texts. It was added to
    // holder_ before them and so still lies beneath.
    rt::Graphics& g = panel->graphics();
    g.lineStyle(4, WINDOW_SCHEME[3]);
    g.beginFill(WINDOW_SCHEME[0]);
    g.drawRoundRect(0, 0, PLAIN_WIDTH, height, 40, 40);
    g.endFill();

    const char* okLabel = "OK";
    const char* otherLabel = "Cancel";
    if (popupType_ == ISystemDialogueService::POPUP_TYPE_QUESTION) {
        okLabel = "Yes";
        otherLabel = "No";
    }
    // Unlike the skinned buttons these cannot fail, so no check follows.
    okButton_ = makePlainButton(okLabel, PANEL_SCHEME[0]);
    okButton_->setName("OK");
    okButton_->setY(buttonY);
    if (popupType_ == ISystemDialogueService::POPUP_TYPE_INFORMATIONAL) {
        okButton_->setX(PLAIN_WIDTH / 2 - BUTTON_WIDTH / 2);
    } else {
        otherButton_ = makePlainButton(otherLabel, WINDOW_SCHEME[1]);
        otherButton_->setName("NotOK");
        otherButton_->setX(PLAIN_WIDTH / 2 - BUTTON_WIDTH - 10);
        otherButton_->setY(buttonY);
        // The same arrangement as in the default layout: a gap of 20 about the middle, with the OK
        // button on the right.
        okButton_->setX(PLAIN_WIDTH / 2 + 10);
        holder_->addChild(otherButton_);
        otherButton_->addEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOtherButtonClick);
    }
    holder_->addChild(okButton_);
    okButton_->addEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOkButtonClick);

    setX(0);
    setY(0);
    raiseSkinLoaded();
}

// The label is a child of the returned sprite, so moving the sprite moves both.
std::shared_ptr<rt::Sprite> DialogueWindow::makePlainButton(const char* label, std::uint32_t fill) {
    auto button = std::make_shared<rt::Sprite>();
    rt::Graphics& g = button->graphics();
    g.lineStyle(3, PANEL_SCHEME[3]);
    g.beginFill(fill);
    // The corner size equals the button's height, which rounds each end into a half circle.
    g.drawRoundRect(0, 0, BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_HEIGHT, BUTTON_HEIGHT);
    g.endFill();
    auto field = makeButtonLabel(rt::TextAlign::Center, 20);
    field->setWidth(BUTTON_WIDTH);
    field->setAutoSize(rt::AutoSize::Center);
    field->setText(label);
    // Done after the text is set, because the label's height is known only then: a label 24 high
    // in a button of 60 would sit at 18.
    field->setY(BUTTON_HEIGHT / 2 - field->height() / 2);
    button->addChild(field);
    button->setButtonMode(true);
    return button;
}

// The window leaves the service first and the callback runs after it, so a callback that opens
// another popup finds this one already taken out. The handle keeps parameters_ readable in
// between.
void DialogueWindow::onOkButtonClick(rt::Event&) {
    auto keep = handle();
    removeFromService();
    runOkRule();
}

void DialogueWindow::onOtherButtonClick(rt::Event&) {
    auto keep = handle();
    removeFromService();
    runCancelRule();
}

// This and the next three only read parameters_. Destruct leaves that member alone, so a rule can
// still run after the window has been torn down, as long as a handle holds it.
void DialogueWindow::runOkRule() const {
    interfaces::runPopupCallback(parameters_.okCallback, parameters_.okScope, parameters_.okArgs);
}
void DialogueWindow::runCancelRule() const {
    interfaces::runPopupCallback(parameters_.cancelCallback, parameters_.cancelScope, parameters_.cancelArgs);
}
void DialogueWindow::runYesRule() const {
    interfaces::runPopupCallback(parameters_.yesCallback, parameters_.yesScope, parameters_.yesArgs);
}
void DialogueWindow::runNoRule() const {
    interfaces::runPopupCallback(parameters_.noCallback, parameters_.noScope, parameters_.noArgs);
}

// --- the general layout -----------------------------------------------------------

rt::DisplayObjectContainer* DialogueWindow::part(const char* name) const { return childContainer(skin_.get(), name); }

// Fails only when the skin class is absent or is no container. The texts "header" and "msg" are
// optional, and the buttons come later through addButton.
bool DialogueWindow::buildGeneralLayout() {
    auto panelObject = createFromSkin(skinClassName_);
    if (!panelObject || !panelObject->asContainer()) return false;
    skin_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(panelObject);
    root_->addChild(skin_);

    const auto fonts = ServiceUtilityAccessor::FONT_SERVICE ? ServiceUtilityAccessor::FONT_SERVICE->fontsList() : nullptr;
    auto setUp = [&](rt::TextField* field, const std::string& text) {
        // Auto-size makes the field as wide as its unwrapped text, and that natural width is what
        // the limits below are compared with.
        field->setAutoSize(rt::AutoSize::Left);
        rt::TextFormat font;
        font.font = fontName();
        field->setDefaultTextFormat(font);
        if (fonts) field->setEmbedFonts(fonts->embedState());
        field->setText(text);
    };
    auto* header = dynamic_cast<rt::TextField*>(child(skin_.get(), "header"));
    auto* msg = dynamic_cast<rt::TextField*>(child(skin_.get(), "msg"));
    if (header) setUp(header, title_.value_or(""));
    if (msg) {
        setUp(msg, prompt_.value_or(""));
        // Keeps the message between its two limits. If they were 200 and 400, a text of 520 would
        // wrap at 400, one of 120 would get a box of 200, and one of 300 would stay as it is.
        if (msg->width() >= maxMsgWidth_) {
            msg->setWordWrap(true);
            msg->setWidth(maxMsgWidth_);
            msg->setAutoSize(rt::AutoSize::Center);
        } else if (msg->width() < minMsgWidth_) {
            // Auto-size goes off first; left on, it would pull the field back to the width of its
            // text.
            msg->setAutoSize(rt::AutoSize::None);
            msg->setWidth(minMsgWidth_);
        }
    }
    // The wider of the two texts, kept as a member because layoutFrames needs it again each time a
    // button reports ready.
    xExtent_ = std::max(msg ? msg->width() : 0.0, header ? header->width() : 0.0);
    layoutFrames();
    afterGeneralLayout();
    return true;
}

// Runs after the frames have been laid out, so a listener can measure the window and already has
// what addButton needs: the skin and its loader.
void DialogueWindow::afterGeneralLayout() { raiseSkinLoaded(); }

// Fits the two nested frames to the content. The panel frame gets positions worked out from the
// texts and buttons; the window frame is moved by however much the panel frame grew. It runs after
// the texts are set and again as buttons report ready, so it has to stand being repeated.
void DialogueWindow::layoutFrames() {
    auto* panel = part("panelParts");
    if (!panel) return;
    auto* msg = child(skin_.get(), "msg");
    auto piece = [](rt::DisplayObjectContainer* frame, const char* name) { return child(frame, name); };

    // 1: what the panel frame measured before.
    const double oldWidth = std::trunc(panel->width());
    const double oldHeight = std::trunc(panel->height());
    rt::DisplayObject* bl = piece(panel, "BL");
    const double oldBottom = bl ? bl->y() : 0;

    // 2-3: its right column and bottom row move out to the message.
    const double rightX = std::max(msg ? msg->width() : 0.0, xExtent_) + 14;
    for (const char* name : {"TR", "BR", "R"})
        if (auto* p = piece(panel, name)) p->setX(rightX);
    // With buttons, the bottom row goes down to the button row, whose height on the window the
    // front button tells for all of them; without buttons the message's height decides.
    const double contentBottom = !buttons_.empty() ? buttons_.front()->buttonMCRef()->y() : (msg ? msg->height() : 0.0);
    // The bottom never moves up: an old bottom of 200 stays for content that ends at 160.
    const double bottomY = std::max(oldBottom, contentBottom);
    for (const char* name : {"BL", "BR", "B"})
        if (auto* p = piece(panel, name)) p->setY(bottomY);

    // 4: the edges and the fill stretch between the corners.
    auto stretch = [&](rt::DisplayObjectContainer* frame) {
        rt::DisplayObject *tl = piece(frame, "TL"), *t = piece(frame, "T"), *tr = piece(frame, "TR"),
                          *l = piece(frame, "L"), *r = piece(frame, "R"), *bottomLeft = piece(frame, "BL"),
                          *b = piece(frame, "B"), *f = piece(frame, "F");
        if (tr) {
            // The extra 1 makes the edge reach just under the corner, so no gap shows: with T at
            // 20 and TR at 314 the edge is 295 wide and ends at 315.
            if (t) t->setWidth(tr->x() - t->x() + 1);
            if (b && t) b->setWidth(tr->x() - t->x() + 1);
            if (f) f->setWidth(tr->x() - f->x() + 1);
        }
        if (bottomLeft && tl) {
            // The height left for the sides: with TL at 0, BL at 160 and a corner 20 high, they
            // become 140.
            const double sideHeight = bottomLeft->y() - tl->y() - bottomLeft->height();
            if (l) l->setHeight(sideHeight);
            if (r) r->setHeight(sideHeight);
        }
        if (bottomLeft && f) f->setHeight(bottomLeft->y() - f->y());
    };
    stretch(panel);

    // 5: the window frame follows the panel frame's change of size.
    auto* window = part("windowParts");
    if (!window) return;
    // Measured after the panel has been stretched. When a repeated call changes nothing both
    // differences are 0, and the window frame stays where it is.
    const double dw = std::trunc(panel->width()) - oldWidth;
    const double dh = std::trunc(panel->height()) - oldHeight;
    for (const char* name : {"TR", "BR", "R"})
        if (auto* p = piece(window, name)) p->setX(p->x() + dw);
    for (const char* name : {"BL", "BR", "B"})
        if (auto* p = piece(window, name)) p->setY(p->y() + dh);
    stretch(window);
}

// Answers false when the window is destroyed, has no skin yet, or the skin offers no button
// symbol, as after the plain layout. The button is not placed here: that waits for its READY
// event.
bool DialogueWindow::addButton(const std::string& label, std::function<void()> callback) {
    if (destroyed_ || !skin_) return false;
    auto clip = createFromSkin(GENERIC_BUTTON_CLASS);
    if (!clip) return false;
    std::shared_ptr<fontService::interfaces::IFontsList> fonts;
    if (core::ICore* core = coreRef())
        if (auto fontService = core->getInstanceByInterface<fontService::IFontService>()) fonts = fontService->fontsList();
    auto button = std::make_shared<StretchButton>(clip, label, std::move(callback), std::move(fonts));
    button->addEventListener(SimpleButtonEvent::RELEASE_INSIDE, this, &DialogueWindow::onStretchButtonRelease);
    button->addEventListener(SimpleButtonEvent::READY, this, &DialogueWindow::onStretchButtonReady);
    // New buttons go to the front and the row is laid from the right, so the last one added stands
    // rightmost: after adding A and then B, B is at the right edge with A to its left.
    buttons_.insert(buttons_.begin(), button);
    skin_->addChild(clip);
    return true;
}

// The whole row is placed again each time, because one button's final width shifts those to its
// left, and the frames follow since their bottom depends on the row. Events beyond the number of
// buttons change nothing.
void DialogueWindow::onStretchButtonReady(rt::Event&) {
    if (destroyed_) return;
    ++readyCount_;
    if (readyCount_ > buttons_.size()) return;
    positionButtons();
    layoutFrames();
}

void DialogueWindow::positionButtons() {
    auto* window = part("windowParts");
    auto* br = child(window, "BR");
    auto* msg = child(skin_.get(), "msg");
    rt::DisplayObject* previous = nullptr;
    for (const auto& button : buttons_) {
        rt::DisplayObject& clip = *button->buttonMCRef();
        if (!previous) {
            // The row starts at the window frame's right corner and runs leftwards with gaps of
            // 10: with the corner at 400 and buttons 80 wide, they stand at 320, then 230.
            clip.setX((br ? br->x() : 0) - clip.width());
            clip.setY(msg ? msg->y() + msg->height() : 0);
        } else {
            clip.setX(previous->x() - clip.width() - 10);
            clip.setY(previous->y());
        }
        // A short message would otherwise pull the row up too far. Later buttons copy the height
        // of the one before, so lifting the limit onto the first keeps the row level.
        if (clip.y() < MIN_BUTTON_Y) clip.setY(MIN_BUTTON_Y);
        previous = &clip;
    }
}

void DialogueWindow::onStretchButtonRelease(rt::Event& event) {
    if (destroyed_) return;
    auto keep = handle();
    auto* released = dynamic_cast<SimpleButtonEvent&>(event).simpleButtonRef();
    // The callback first, then the window goes.
    if (released && released->callback()) {
        // A copy, because the callback may close this very window, which destroys the buttons and
        // with them the function that is running.
        const auto callback = released->callback();
        callback();
    }
    removeFromService();
}

// --- colours --------------------------------------------------------------------

void DialogueWindow::tintDefaultSkin(std::uint32_t, double) {
    // The colours come from the fixed panel and window schemes, not from the arguments. The skin
    // must be loaded; before that the call has no effect.
    if (!skin_) return;
    auto tintFrame = [](rt::DisplayObjectContainer* frame, const std::uint32_t (&scheme)[4]) {
        if (!frame) return;
        for (const char* name : kPieces) {
            auto* piece = childContainer(frame, name);
            // A piece that is absent, or is no container, is passed over, so a skin with fewer
            // pieces still gets its other colours.
            if (!piece) continue;
            for (int i = 0; i < 4; ++i)
                if (auto* p = piece->getChildByName(kParts[i])) p->setColorTransform(rt::ColorTransform::tint(scheme[i]));
        }
    };
    tintFrame(part("panelParts"), PANEL_SCHEME);
    tintFrame(part("windowParts"), WINDOW_SCHEME);
    if (auto* holder = iconHolder_ ? iconHolder_->asContainer() : nullptr) {
        tintParts(holder->getChildByName("panelIcon"), PANEL_SCHEME);
        tintParts(holder->getChildByName("windowIcon"), WINDOW_SCHEME);
    }
    if (auto* header = dynamic_cast<rt::TextField*>(child(skin_.get(), "header"))) header->setTextColor(HEADER_COLOR);
    if (auto* msg = dynamic_cast<rt::TextField*>(child(skin_.get(), "msg"))) msg->setTextColor(MSG_COLOR);
}

// Follows a dotted path of child names down from the skin, as in "panelParts.F.fill", and colours
// the object at its end. It answers false, with nothing changed, when a step is not found.
bool DialogueWindow::tintArea(const std::string& path, std::uint32_t colour, double percent) {
    if (!skin_) return false;
    rt::DisplayObject* current = skin_.get();
    std::size_t begin = 0;
    // The comparison includes the end of the string, so a trailing dot gives one more, empty step,
    // and "panelParts." is turned down like an empty path.
    while (begin <= path.size()) {
        const std::size_t dot = path.find('.', begin);
        const std::string name = path.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        // Unnamed children are not reached by an empty step.
        auto* container = current->asContainer();
        rt::DisplayObject* next = container && !name.empty() ? container->getChildByName(name) : nullptr;
        if (!next) return false;
        current = next;
        if (dot == std::string::npos) break;
        begin = dot + 1;
    }
    if (current == skin_.get()) return false;
    rt::ColorTransform transform;
    // Each channel becomes percent times the sum of its old value and the colour's: with 0.5 and a
    // colour whose red is 200, a red of 100 becomes 50 + 100 = 150.
    transform.redMultiplier = transform.greenMultiplier = transform.blueMultiplier = percent;
    transform.alphaMultiplier = 1;
    transform.redOffset = percent * double((colour >> 16) & 0xFF);
    transform.greenOffset = percent * double((colour >> 8) & 0xFF);
    transform.blueOffset = percent * double(colour & 0xFF);
    current->setColorTransform(transform);
    return true;
}

// --- the icon -------------------------------------------------------------------

bool DialogueWindow::addIcon(const std::string& filePath, double xOffset, double yOffset, double scale) {
    // The answer is true on each path, also when the file is refused or no loader service exists,
    // so it does not tell whether an icon will appear.
    if (destroyed_) return true;
    // Position and scale are stored because the icon arrives later, in onIconLoaded.
    iconX_ = xOffset;
    iconY_ = yOffset;
    iconScale_ = scale;
    // Measured before the holder goes in, to find out below how much the holder widens the window.
    const double oldWidth = std::trunc(width());

    // A second call replaces the first: its load loses its listeners, so a late answer cannot put
    // the old icon back, and an icon already shown is taken off.
    stopIconLoader();
    iconLoader_.reset();
    if (icon_) {
        if (auto* parent = icon_->parent()) parent->removeChild(icon_.get());
        icon_.reset();
    }

    // The holder is made once and then reused for later icons. It comes from the skin, so a popup
    // without a loaded skin has none, and the icon then stands alone.
    if (!iconHolder_) {
        iconHolder_ = createFromSkin(ICON_HOLDER_CLASS);
        if (iconHolder_) {
            iconHolder_->setName(ICON_HOLDER_NAME);
            // A panel without a window frame (the default skin) carries the
            // holder on the window itself, under the icon.
            if (auto* frame = part("windowParts")) {
                frame->addChild(iconHolder_);
            } else {
                root_->addChild(iconHolder_);
            }
            // The skin moves right by what the holder added: a window that went from 500 to 560
            // shifts it by 60. The width has changed, so the service is asked to centre again.
            if (skin_) skin_->setX(skin_->x() + (std::trunc(width()) - oldWidth));
            if (auto service = service_.lock()) service->centerWindow();
        }
    }

    // Icons are pictures or symbol libraries: data, never module code.
    const std::string extension = lowerExtension(filePath);
    // The extension was put in lower case, so "Icon.SO" is refused as well. The previous icon is
    // already gone by now, and a refusal leaves the window without one.
    if (extension == "so") {
        traceOut("(addIcon) Refused to load code as an icon: " + filePath);
        return true;
    }
    const auto loaderService = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    if (!loaderService) return true;
    // Kept for onIconLoaded, which decides by the extension how to take the icon out of the loaded
    // file.
    iconPath_ = filePath;
    iconLoader_ = loaderService->createFileLoaderObject(filePath);
    iconLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &DialogueWindow::onIconLoaded));
    iconLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &DialogueWindow::onIconNotLoaded));
    iconLoader_->loadFile();
    return true;
}

// As with the skin loader, this only unhooks; callers reset the pointer themselves where they want
// the loader gone.
void DialogueWindow::stopIconLoader() {
    if (!iconLoader_) return;
    iconLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                     rt::Callback(this, &DialogueWindow::onIconLoaded));
    iconLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                     rt::Callback(this, &DialogueWindow::onIconNotLoaded));
}

void DialogueWindow::onIconLoaded(rt::Event&) {
    if (destroyed_ || !iconLoader_) return;
    // A picture arrives as its bitmap; a symbol library carries the icon as
    // the symbol named after the file.
    std::shared_ptr<rt::DisplayObject> content;
    if (lowerExtension(iconPath_) == "skin") {
        content = iconLoader_->getAsset(baseName(iconPath_)).as<rt::DisplayObject>();
    } else {
        content = iconLoader_->loadedFile().as<rt::DisplayObject>();
    }
    // A file that loaded but holds no matching display object leaves the window without an icon
    // and gives no trace.
    if (!content) return;
    // The content may still hang in another container; it is taken out there before this window
    // adopts it.
    if (auto* parent = content->parent()) parent->removeChild(content.get());
    icon_ = content;
    icon_->setX(iconX_);
    icon_->setY(iconY_);
    icon_->setScaleX(iconScale_);
    icon_->setScaleY(iconScale_);
    // Added to the end of root_, which puts the icon above the skin and the holder.
    root_->addChild(icon_);
}

// The window stays up without the icon; the holder, if there is one, remains.
void DialogueWindow::onIconNotLoaded(rt::Event&) {
    traceOut("(addIcon) The icon did not load: " + iconPath_);
}

// Worked out from the stored offsets and not from the icon, so it can be asked while the icon is
// still loading.
rt::Point DialogueWindow::iconScreenPosition() const { return localToGlobal(rt::Point{iconX_, iconY_}); }

// --- the end ----------------------------------------------------------------------

void DialogueWindow::destruct() {
    // A second call returns at once, so the service and an owner may both call this.
    if (destroyed_) return;
    // Set before anything is taken apart, so that an event or posted call arriving during or after
    // the teardown finds the flag and returns.
    destroyed_ = true;
    prompt_.reset();
    title_.reset();
    popupType_ = 0;
    modalType_ = 0;
    for (const auto& button : buttons_) {
        // The listeners go before the button is destructed, so nothing it sends while ending comes
        // back to this window.
        button->removeEventListener(SimpleButtonEvent::READY, this, &DialogueWindow::onStretchButtonReady);
        button->removeEventListener(SimpleButtonEvent::RELEASE_INSIDE, this, &DialogueWindow::onStretchButtonRelease);
        button->destruct();
    }
    buttons_.clear();
    for (const auto& states : buttonStates_) states->destruct();
    buttonStates_.clear();
    if (okButton_) okButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOkButtonClick);
    if (otherButton_)
        otherButton_->removeEventListener(rt::MouseEvent::CLICK, this, &DialogueWindow::onOtherButtonClick);
    okButton_.reset();
    otherButton_.reset();
    // Both loaders lose their listeners while the pointers are still set; the resets come after.
    stopSkinLoader();
    stopIconLoader();
    skinLoader_.reset();
    iconLoader_.reset();
    if (root_) {
        // Takes the whole content off the window at once; the resets that follow only let go of
        // references into that same tree.
        removeChild(root_.get());
        root_.reset();
    }
    skin_.reset();
    holder_.reset();
    iconHolder_.reset();
    icon_.reset();
}

} // namespace services::systemDialogueService
