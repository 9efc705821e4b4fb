/*
 * Loads the buttons of a game's splash screen, places them on a background sprite and turns clicks
 * into SplashScreenEvents. loadScreen starts the wanted web buttons, and buttonReady counts them
 * until the number equals wanted_. Then the buttons go onto the background and startCloseButton
 * loads one more button, whose readiness makes closeReady send READY. On a device,
 * replaceForDevice swaps the web buttons for push buttons that send the same events. Handlers are
 * tied to this object, so destroy and the destructor take them off again.
 */
#include "utilities/nimboComponentLibrary/componentsForGames/SplashScreen.hpp"

#include <algorithm>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/PushButton.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/utils/StandardComponentSkinPaths.hpp"

namespace utilities::nimboComponentLibrary::componentsForGames {

using events::SplashScreenEvent;
using nimboComponentLibrary::events::NimboButtonEvent;

namespace {
// Cross-casts from the button contract to the display class, as the contract type gives no direct
// conversion. An empty pointer, or a button that is no display object, gives null. The result does
// not own the button.
rt::DisplayObject* asDisplay(const std::shared_ptr<INimboButton>& button) {
    return dynamic_cast<rt::DisplayObject*>(button.get());
}
} // namespace

// The library is kept as a weak pointer, so the screen does not keep it alive. Each method that
// needs it must lock it and cope with an empty result.
SplashScreen::SplashScreen(core::ICore* core, std::string utilityName, std::shared_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(library) {
    // These two are static, so each new screen overwrites the size that existing screens use in
    // fitToScreen.
    SCREEN_WIDTH = ServiceUtilityAccessor::screenWidth();
    SCREEN_HEIGHT = ServiceUtilityAccessor::screenHeight();
}

// Buttons are shared pointers and can outlive the screen, so callbacks holding this must be taken
// off first.
SplashScreen::~SplashScreen() {
    release(playButton_);
    release(instructionsButton_);
    release(closeButton_);
}

// One routine serves all three button roles by removing each handler a role might have. It relies
// on removal of a handler that was not added having no effect, as the play button for one has no
// closeReady. The callbacks are rebuilt from the same object and method, which is how removal
// finds them.
void SplashScreen::release(const std::shared_ptr<INimboButton>& button) {
    if (!button) return;
    button->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::buttonReady));
    button->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::closeReady));
    button->removeEventListener(NimboButtonEvent::LOAD_ERROR, rt::Callback(this, &SplashScreen::buttonFailed));
    button->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &SplashScreen::playReleased));
    button->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &SplashScreen::instructionsReleased));
}

// Shares ownership with playButton_. It is empty before loadScreen, when no play button was asked
// for, and when the button is no display object.
std::shared_ptr<rt::DisplayObject> SplashScreen::playButton() const {
    return std::dynamic_pointer_cast<rt::DisplayObject>(playButton_);
}

std::shared_ptr<rt::DisplayObject> SplashScreen::instructionsButton() const {
    return std::dynamic_pointer_cast<rt::DisplayObject>(instructionsButton_);
}

// Index 0 is play, 1 is instructions and 2 is arcade; another index gives null. A valid index also
// gives null until replaceForDevice has filled its slot, or if the art lacked its holder. The
// screen keeps ownership.
rt::PushButton* SplashScreen::devicePushButton(int index) const {
    switch (index) {
    case 0: return devicePlay_.get();
    case 1: return deviceInstructions_.get();
    case 2: return deviceArcade_.get();
    default: return nullptr;
    }
}

// Makes a button and sets it up without starting it, so the caller can add listeners before
// addButton. An empty path or label leaves that setting of the button untouched, and a library
// that is gone gives null.
std::shared_ptr<INimboButton> SplashScreen::makeButton(const std::string& path, const std::string& label, double x,
                                                       double y) {
    auto library = library_.lock();
    if (!library) return nullptr;
    auto button = library->nimboButton();
    if (!path.empty()) button->setAssetPath(path);
    if (!label.empty()) {
        // An arcade game is drawn at 650/800 of its size on the web page; at
        // 15 the label stays 12 px tall there (the button's own 14 does not).
        button->setFontSize(15);
        button->setLocalizationObject(library->localizationObject());
        button->setLabel(label);
    }
    if (auto* display = asDisplay(button)) {
        display->setX(x);
        display->setY(y);
    }
    return button;
}

// Stores the request before any button starts, because buttonReady and destroy read these members.
void SplashScreen::loadScreen(const std::shared_ptr<rt::Sprite>& background, bool playButton, bool instructionsButton) {
    background_ = background;
    playWanted_ = playButton;
    instructionsWanted_ = instructionsButton;
    // Both buttons give 2 and one alone gives 1. With 0 there is nothing to count, so the close
    // button alone decides when READY is sent.
    wanted_ = (playButton ? 1u : 0u) + (instructionsButton ? 1u : 0u);
    if (wanted_ == 0) return startCloseButton();
    // A missing core or an unset prefix counts as an empty string, which leaves the standard
    // button path as it is.
    const std::string path = (coreRef() ? coreRef()->PATH_PREFIX().value_or("") : std::string()) +
                             utils::StandardComponentSkinPaths::STANDARD_BUTTON_PATH;
    if (playWanted_) playButton_ = makeButton(path, "PLAY", 300, 430);
    if (instructionsWanted_) instructionsButton_ = makeButton(path, "INSTRUCTIONS", 300, 470);
    for (const auto& button : {playButton_, instructionsButton_}) {
        if (!button) continue;
        button->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::buttonReady));
        button->addEventListener(NimboButtonEvent::LOAD_ERROR, rt::Callback(this, &SplashScreen::buttonFailed));
    }
    if (playButton_)
        playButton_->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &SplashScreen::playReleased));
    if (instructionsButton_)
        instructionsButton_->addEventListener(NimboButtonEvent::MOUSE_UP,
                                              rt::Callback(this, &SplashScreen::instructionsReleased));
    // Started last, with wanted_ and all listeners in place. A READY or LOAD_ERROR sent from
    // within addButton is therefore not lost, and a first button that is ready at once counts as 1
    // of 2.
    if (playButton_) playButton_->addButton();
    if (instructionsButton_) instructionsButton_->addButton();
}

void SplashScreen::buttonReady(rt::Event& event) {
    // Each web button counts once, whatever later label changes send.
    auto* framework = dynamic_cast<base::FrameworkEventBase*>(&event);
    // The target is compared as an rt::Object pointer below, so the button is cast to that same
    // type; addresses of different base classes need not match.
    rt::Object* sender = framework ? framework->vessaTarget() : nullptr;
    for (const auto& button : {playButton_, instructionsButton_}) {
        if (button && dynamic_cast<rt::Object*>(button.get()) == sender)
            button->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::buttonReady));
    }
    // With two buttons the first call gives 1 and returns, and the second gives 2 and goes on. A
    // count past wanted_ returns too, so the steps below run once.
    if (++readyCount_ != wanted_) return;
    if (background_) {
        if (playWanted_ && playButton_) background_->addChild(playButton());
        if (instructionsWanted_ && instructionsButton_) background_->addChild(instructionsButton());
    }
    startCloseButton();
    if (ServiceUtilityAccessor::isDevice()) replaceForDevice();
}

// The web buttons and the close button share this handler. The flag is set before sending, so two
// failed skins still give one LOAD_ERROR.
void SplashScreen::buttonFailed(rt::Event&) {
    if (failed_) return;
    failed_ = true;
    send(SplashScreenEvent::LOAD_ERROR);
}

// Last loading stage, entered when the web buttons are ready or none were wanted. Its button must
// report READY before the screen does.
void SplashScreen::startCloseButton() {
    auto library = library_.lock();
    if (!library) return;
    closeButton_ = library->nimboButton();
    closeButton_->setAssetPath(closeButton_->CLOSE_BUTTON());
    closeButton_->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::closeReady));
    closeButton_->addEventListener(NimboButtonEvent::LOAD_ERROR, rt::Callback(this, &SplashScreen::buttonFailed));
    closeButton_->addButton();
}

void SplashScreen::closeReady(rt::Event&) {
    // Taken off before sending, so a later READY of the close button does not announce the screen
    // a second time.
    closeButton_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &SplashScreen::closeReady));
    send(SplashScreenEvent::READY);
}

// Runs once at most and needs a background, since the holders for the new buttons are looked up in
// it.
void SplashScreen::replaceForDevice() {
    if (replaced_ || !background_) return;
    replaced_ = true;
    // A button that now has another parent is left there, because removeChild is meant for
    // children of the background.
    for (const auto& button : {playButton(), instructionsButton()})
        if (button && button->parent() == background_.get()) background_->removeChild(button.get());
    // Fitting needs the scale of the parents, which is settled once the art is on the stage.
    // Otherwise the work waits for ADDED_TO_STAGE.
    if (background_->stage()) {
        fitToScreen();
    } else {
        background_->addEventListener(rt::Event::ADDED_TO_STAGE, rt::Callback(this, &SplashScreen::fitWhenOnStage));
    }

    auto library = library_.lock();
    const auto group = library ? library->assetLoaderObject() : nullptr;
    // One row describes one device button. The slot points at the member that will own the button,
    // so a single loop can fill three different members.
    struct Row {
        const char* holder;
        const char* skin;
        const char* label;
        std::shared_ptr<rt::PushButton>* slot;
        void (SplashScreen::*handler)(rt::Event&);
    };
    const Row rows[] = {
        {"btnHolder1", "Yellow_UI_Btn_Skin_Mobile", "Play", &devicePlay_, &SplashScreen::devicePlay},
        {"btnHolder2", "Yellow_UI_Btn_Skin_Mobile", "Instructions", &deviceInstructions_,
         &SplashScreen::deviceInstructions},
        {"btnHolder3", "Blue_UI_Btn_Skin_Mobile", "Arcade", &deviceArcade_, &SplashScreen::deviceArcade},
    };
    for (const Row& row : rows) {
        // The result is null both when no child has that name and when the child cannot hold
        // children.
        auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(background_->getChildByName(row.holder));
        // A missing holder costs just its own button: the slot stays empty and the loop goes on
        // with the next row.
        if (!holder) {
            base::Report::ERROR(*this, base::Report::SEV_4_ERROR(),
                                std::string("The splash art has no holder \"") + row.holder + "\".");
            continue;
        }
        auto button = rt::PushButton::create(holder, 0, 0, "");
        // Without a library or loader object the skin is null, but the button is still made with
        // its label and click handler.
        button->setSkinClass(group ? group->getAssetClass("StandardSkins", row.skin) : nullptr);
        button->setHtmlLabel(std::string("<b>") + row.label + "</b>");
        button->setFontSize(30);
        button->setLabelFilters({});
        button->setFixedWidth(250);
        button->setSkinHeight(80);
        button->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, row.handler));
        *row.slot = button;
    }
}

// The listener serves once, so taking the art off the stage and adding it again does not repeat
// the fit.
void SplashScreen::fitWhenOnStage(rt::Event&) {
    if (!background_) return;
    background_->removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Callback(this, &SplashScreen::fitWhenOnStage));
    fitToScreen();
}

void SplashScreen::fitToScreen() {
    if (!background_) return;
    // The art as large as the screen allows, whole and with its own
    // proportions: one scale for both sides, in screen pixels (the art's
    // parent may itself be scaled, as a game fitted to the stage is, so
    // this waits until the art is on the stage).
    const double w = background_->width(), h = background_->height();
    double sx = 1, sy = 1;
    if (const auto* parent = background_->parent()) {
        // The distance between two points one unit apart gives the screen pixels per unit of the
        // parent. Under a parent scaled to 0.5 both differences are 0.5. If either is zero or
        // negative, both factors stay 1.
        const rt::Point a = parent->localToGlobal({0, 0}), b = parent->localToGlobal({1, 1});
        if (b.x - a.x > 0 && b.y - a.y > 0) {
            sx = b.x - a.x;
            sy = b.y - a.y;
        }
    }
    if (w > 0 && h > 0 && SCREEN_WIDTH > 0 && SCREEN_HEIGHT > 0) {
        // The smaller ratio wins so that neither side overflows. Art of 800 by 600 on a 1280 by
        // 720 screen, with factors of 1, gives 1.6 and 1.2; 1.2 is used and the art becomes 960 by
        // 720.
        const double fit = std::min(SCREEN_WIDTH / (w * sx), SCREEN_HEIGHT / (h * sy));
        // The fit is relative to the present scale, so it multiplies it: a scale of 0.5 and a fit
        // of 1.2 give 0.6.
        background_->setScaleX(background_->scaleX() * fit);
        background_->setScaleY(background_->scaleY() * fit);
    }
}

// The event lives on the stack for the length of the dispatch, so a listener that needs it later
// must clone it. The screen itself is the target.
void SplashScreen::send(const char* type) {
    SplashScreenEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

// Web and device buttons send the same event types, so a game needs no separate handling for
// devices.
void SplashScreen::playReleased(rt::Event&) { send(SplashScreenEvent::PLAY_BUTTON_CLICKED); }
void SplashScreen::instructionsReleased(rt::Event&) { send(SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED); }
void SplashScreen::devicePlay(rt::Event&) { send(SplashScreenEvent::PLAY_BUTTON_CLICKED); }
void SplashScreen::deviceInstructions(rt::Event&) { send(SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED); }

void SplashScreen::deviceArcade(rt::Event&) {
    // Removed before sending, so the arcade button reports one click at most.
    deviceArcade_->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SplashScreen::deviceArcade));
    send(SplashScreenEvent::BACK_TO_ARCADE_BUTTON_CLICKED);
}

// Takes down the buttons, the pending listeners and the background, then leaves the library. The
// local handle is held to the end because removeComponent may let go of the library's own
// reference.
void SplashScreen::destroy() {
    auto keep = handle();
    if (playWanted_ && playButton_) playButton_->destroy();
    if (instructionsWanted_ && instructionsButton_) instructionsButton_->destroy();
    if (closeButton_) closeButton_->destroy();
    for (const auto& button : {devicePlay_, deviceInstructions_, deviceArcade_})
        if (button) button->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SplashScreen::devicePlay));
    if (deviceArcade_)
        deviceArcade_->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SplashScreen::deviceArcade));
    if (deviceInstructions_)
        deviceInstructions_->removeEventListener(rt::MouseEvent::CLICK,
                                                 rt::Callback(this, &SplashScreen::deviceInstructions));
    // The wait for the stage may still be pending if the art was never shown.
    if (background_)
        background_->removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Callback(this, &SplashScreen::fitWhenOnStage));
    if (background_ && background_->parent()) background_->parent()->removeChild(background_.get());
    // Done last, when the screen has no more work of its own; a library that is already gone needs
    // no notice.
    if (auto library = library_.lock()) library->removeComponent(this);
}

} // namespace utilities::nimboComponentLibrary::componentsForGames
