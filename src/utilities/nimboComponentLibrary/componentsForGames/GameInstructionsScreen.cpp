/*
 * Builds a paged instructions screen through a chain of button loads. loadScreen starts the two
 * arrows; when both are ready the close button starts; its ready event shows the first page and,
 * if wanted, starts the back button; the last step sends READY. Options and cells should be set
 * before loadScreen, since the button handlers read them. Later, arrows and swipes change page_
 * and call showPage, which swaps the cells and updates the arrows. A button that fails stops the
 * chain and is reported through LOAD_ERROR.
 */
#include "utilities/nimboComponentLibrary/componentsForGames/GameInstructionsScreen.hpp"

#include "contracts/ICore.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/render/Filters.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/utils/StandardComponentSkinPaths.hpp"

namespace utilities::nimboComponentLibrary::componentsForGames {

using events::InstructionsScreenEvent;
using nimboComponentLibrary::events::NimboButtonEvent;
using utils::StandardComponentSkinPaths;

namespace {
// The button interface is not itself a display object, so this casts across. An empty pointer or a
// button that cannot be shown gives null, which widthOf and heightOf turn into 0 and place
// ignores.
rt::DisplayObject* display(const std::shared_ptr<INimboButton>& button) {
    return dynamic_cast<rt::DisplayObject*>(button.get());
}
double widthOf(const std::shared_ptr<INimboButton>& b) { return display(b) ? display(b)->width() : 0; }
double heightOf(const std::shared_ptr<INimboButton>& b) { return display(b) ? display(b)->height() : 0; }
void place(const std::shared_ptr<INimboButton>& b, double x, double y) {
    if (auto* d = display(b)) {
        d->setX(x);
        d->setY(y);
    }
}
} // namespace

GameInstructionsScreen::GameInstructionsScreen(core::ICore* core, std::string utilityName,
                                               std::shared_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(library) {
    // The sizes are static, so each new screen overwrites them for the others too. The accessor
    // slots must be filled before this runs, or the sizes are 0 and the screen acts as a web page.
    SCREEN_WIDTH = ServiceUtilityAccessor::screenWidth();
    SCREEN_HEIGHT = ServiceUtilityAccessor::screenHeight();
    if (device()) {
        // The old mode has to be read before the new one is set, as destroy() puts it back.
        touchModeBefore_ = rt::Multitouch::inputMode();
        touchModeTaken_ = true;
        rt::Multitouch::setInputMode(rt::MultitouchInputMode::Gesture);
    }
}

GameInstructionsScreen::~GameInstructionsScreen() {
    // The callbacks hold a plain pointer to this screen, and buttons can outlive it through other
    // shared pointers, so they must not keep calling it.
    for (const auto& b : {next_, previous_, close_, back_}) forget(b);
    if (cellContainer_)
        cellContainer_->removeEventListener(rt::TransformGestureEvent::GESTURE_SWIPE,
                                            rt::Callback(this, &GameInstructionsScreen::swiped));
}

bool GameInstructionsScreen::device() const { return ServiceUtilityAccessor::isDevice(); }

std::shared_ptr<rt::DisplayObject> GameInstructionsScreen::nextButton() const {
    return std::dynamic_pointer_cast<rt::DisplayObject>(next_);
}
std::shared_ptr<rt::DisplayObject> GameInstructionsScreen::previousButton() const {
    return std::dynamic_pointer_cast<rt::DisplayObject>(previous_);
}
std::shared_ptr<rt::DisplayObject> GameInstructionsScreen::backToMenuButton() const {
    return std::dynamic_pointer_cast<rt::DisplayObject>(back_);
}

// Which handlers a button has depends on its role and on how far loading got, so this takes off
// all that the screen ever adds, whichever button it is given.
void GameInstructionsScreen::forget(const std::shared_ptr<INimboButton>& b) {
    if (!b) return;
    b->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::arrowReady));
    b->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::closeReady));
    b->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::backReady));
    b->removeEventListener(NimboButtonEvent::LOAD_ERROR, rt::Callback(this, &GameInstructionsScreen::buttonFailed));
    b->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &GameInstructionsScreen::nextReleased));
    b->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &GameInstructionsScreen::previousReleased));
    b->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &GameInstructionsScreen::closeReleased));
}

// Returns a configured button that has not started loading: the caller adds its listeners and then
// calls addButton(). Gives null once the library is gone. The localization object is set before
// the label, which is passed as a text key such as "BTN_BackToMainMenu".
std::shared_ptr<INimboButton> GameInstructionsScreen::makeButton(const std::string& path, const std::string& label) {
    auto library = library_.lock();
    if (!library) return nullptr;
    auto button = library->nimboButton();
    button->setAssetPath((coreRef() ? coreRef()->PATH_PREFIX().value_or("") : std::string()) + path);
    if (!label.empty()) {
        button->setLocalizationObject(library->localizationObject());
        button->setLabel(label);
    }
    return button;
}

void GameInstructionsScreen::watchFailure(const std::shared_ptr<INimboButton>& button) {
    button->addEventListener(NimboButtonEvent::LOAD_ERROR, rt::Callback(this, &GameInstructionsScreen::buttonFailed));
}

void GameInstructionsScreen::loadScreen(const std::shared_ptr<rt::Sprite>& container) {
    container_ = container;
    cellContainer_ = std::make_shared<rt::Sprite>();
    cellContainer_->setName("cellContainer");
    if (device()) {
        cellContainer_->addEventListener(rt::TransformGestureEvent::GESTURE_SWIPE,
                                         rt::Callback(this, &GameInstructionsScreen::swiped));
    } else {
        // On the web the cells sit at a fixed offset inside the container; on a device the cell
        // container stays at 0, 0.
        cellContainer_->setX(90);
        cellContainer_->setY(190);
    }
    if (container_) container_->addChild(cellContainer_);
    // An arrow set beforehand by the caller skips the arrow loading. arrowReady then never runs,
    // so adding the arrows to the container is left to the caller.
    if (next_) return startCloseButton();

    next_ = makeButton(StandardComponentSkinPaths::NEXT_PREVIOUS_BUTTON_PATH);
    previous_ = makeButton(StandardComponentSkinPaths::NEXT_PREVIOUS_BUTTON_PATH);
    if (!next_ || !previous_) return;
    // Both arrows use the same art, so the previous one is turned around.
    if (auto* p = display(previous_)) p->setRotation(180);
    // Both arrows get their listeners before either starts, so a quick load cannot fire READY
    // unheard and leave the count short.
    for (const auto& arrow : {next_, previous_}) {
        arrow->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::arrowReady));
        watchFailure(arrow);
    }
    next_->addButton();
    previous_->addButton();
}

void GameInstructionsScreen::setScale(const std::shared_ptr<INimboButton>& button, double scale) {
    if (auto* d = display(button)) {
        d->setScaleX(scale);
        d->setScaleY(scale);
    }
}

void GameInstructionsScreen::arrowReady(rt::Event& event) {
    auto* framework = dynamic_cast<base::FrameworkEventBase*>(&event);
    for (const auto& arrow : {next_, previous_}) {
        // Both sides are compared as rt::Object pointers, because the event knows its sender by
        // that base and not by the button interface.
        if (framework && dynamic_cast<rt::Object*>(arrow.get()) == framework->vessaTarget())
            arrow->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::arrowReady));
    }
    // Runs once per arrow; the first call ends here and the second carries on with both arrows
    // loaded.
    if (++arrowsReady_ != 2) return;
    appScale_ = SCREEN_WIDTH > 500 ? 2 : 1;
    if (container_) {
        container_->addChild(nextButton());
        container_->addChild(previousButton());
    }
    // Applies where no back button will come; otherwise backReady places the arrows beside it.
    if (device() && !backWanted_) {
        setScale(next_, 1);
        setScale(previous_, 1);
        const double w = widthOf(next_);
        // Makes the arrow a tenth of the screen wide: at screen width 1000 and a natural width of
        // 50 the scale is 2. The scale was set to 1 above so that the natural width is what gets
        // measured.
        const double scale = w > 0 ? 0.1 * SCREEN_WIDTH / w : 1;
        setScale(next_, scale);
        setScale(previous_, scale);
        place(next_, SCREEN_WIDTH, 0.87 * SCREEN_HEIGHT);
        // The formulas treat next_ as placed by its lower right corner and the turned previous_ by
        // its upper left one; subtracting the height puts both on the same line.
        place(previous_, 0, display(next_)->y() - heightOf(previous_));
    }
    startCloseButton();
}

void GameInstructionsScreen::startCloseButton() {
    close_ = makeButton(StandardComponentSkinPaths::CLOSE_BUTTON_PATH);
    if (!close_) return;
    close_->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::closeReady));
    watchFailure(close_);
    close_->addButton();
}

void GameInstructionsScreen::closeReady(rt::Event&) {
    close_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::closeReady));
    close_->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &GameInstructionsScreen::closeReleased));
    setScale(close_, 1);
    const double w = widthOf(close_);
    // Seven percent of the screen width: 35 wide on a screen of 1000 gives scale 2 and a final
    // width of 70.
    setScale(close_, w > 0 ? 0.07 * SCREEN_WIDTH / w : 1);
    const double scaled = widthOf(close_);
    if (device()) {
        // With those numbers x is 1000 - 70 - 10 = 920 and y is 10. The top margin is also taken
        // from the width, so both margins are equal.
        place(close_, SCREEN_WIDTH - scaled - 0.01 * SCREEN_WIDTH, 0.01 * SCREEN_WIDTH);
    } else {
        // Reads the container's width before the close button and the cells are added, so they do
        // not affect the result.
        place(close_, (container_ ? container_->width() : 0) - scaled - 32, 4);
    }
    if (container_) container_->addChild(std::dynamic_pointer_cast<rt::DisplayObject>(close_));
    showPage();
    // READY is sent once, by whichever step comes last: backReady, glowTexts or the line at the
    // end here.
    if (backWanted_) return startBackButton();
    if (glowWanted_) return glowTexts();
    send(InstructionsScreenEvent::READY);
}

void GameInstructionsScreen::startBackButton() {
    back_ = makeButton(StandardComponentSkinPaths::STANDARD_BUTTON_PATH, "BTN_BackToMainMenu");
    if (!back_) return;
    back_->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::backReady));
    watchFailure(back_);
    back_->addButton();
}

void GameInstructionsScreen::backReady(rt::Event&) {
    back_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &GameInstructionsScreen::backReady));
    // Shares the close button's handler, so listeners get the same event from both buttons.
    back_->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &GameInstructionsScreen::closeReleased));
    // Worked out again because arrowReady does not run when the caller brought its own arrows. A
    // width of 500 still gives 1, 501 gives 2.
    appScale_ = SCREEN_WIDTH > 500 ? 2 : 1;
    const bool onDevice = device();
    if (onDevice) setScale(back_, appScale_);
    const double bw = widthOf(back_), bh = heightOf(back_);
    // Centred, with its top two and a half button heights above the lower edge: a 200 by 40 button
    // on 1000 by 600 goes to 400, 500.
    const double bx = SCREEN_WIDTH / 2.0 - bw / 2, by = SCREEN_HEIGHT - 2.5 * bh;
    place(back_, bx, by);
    if (onDevice) {
        const double g = appScale_ == 2 ? 40 : 20;
        const double nw = widthOf(next_), nh = heightOf(next_), pw = widthOf(previous_);
        place(next_, bx + bw + nw + g, by + nh * appScale_);
        place(previous_, bx - pw - g, by);
        setScale(next_, appScale_);
        setScale(previous_, appScale_);
    } else {
        // Here the arrows are scaled before they are measured, so the sizes below include the 1.6.
        // With the button at y 500 and 40 high and arrows 32 high, next_ gets y 536 and previous_
        // 504, which centres both on the button.
        setScale(next_, 1.6);
        setScale(previous_, 1.6);
        const double nw = widthOf(next_), nh = heightOf(next_), pw = widthOf(previous_), ph = heightOf(previous_);
        place(next_, bx + bw + nw + 20, by + (bh + nh) / 2);
        place(previous_, bx - pw - 20, by + (bh - ph) / 2);
    }
    if (container_) container_->addChild(backToMenuButton());
    if (glowWanted_) return glowTexts();
    send(InstructionsScreenEvent::READY);
}

void GameInstructionsScreen::glowTexts() {
    if (container_) {
        for (const char* name : {"instructionsTopText", "instructionsBottomText"}) {
            rt::DisplayObject* field = container_->getChildByName(name);
            // A container without one of these texts is accepted; READY is sent even if both are
            // absent.
            if (!field) continue;
            rt::GlowFilter glow;
            glow.color = 0x1A0A55;
            glow.alpha = 1;
            glow.blurX = glow.blurY = 3;
            glow.strength = 8;
            rt::DropShadowFilter shadow;
            shadow.distance = 1;
            shadow.angle = 90;
            shadow.color = 0x05081E;
            shadow.alpha = 0.8;
            shadow.blurX = shadow.blurY = 0;
            // Both filters go in as one list, since setting them one after the other would leave
            // just the second.
            field->setFilters({glow, shadow});
        }
    }
    send(InstructionsScreenEvent::READY);
}

void GameInstructionsScreen::showPage() {
    if (!cellContainer_) return;
    // A cell that something else has moved to another parent in the meantime is left where it is.
    for (const auto& cell : shownCells_)
        if (cell->parent() == cellContainer_.get()) cellContainer_->removeChild(cell.get());
    shownCells_.clear();
    const int count = static_cast<int>(cells_.size());
    if (!device()) {
        // Page 1 shows cells 0 and 1, page 2 shows 2 and 3. With five cells page 3 starts at 4,
        // and the second test fails, so the last page holds one cell.
        const int first = 2 * (page_ - 1);
        if (first >= 0 && first < count) shownCells_.push_back(cells_[first]);
        if (first + 1 >= 0 && first + 1 < count) {
            // The lower cell starts below the upper one's current height plus the gap: 120 high
            // and a gap of 20 give y 140.
            if (!shownCells_.empty()) cells_[first + 1]->setY(shownCells_.front()->height() + gap_);
            shownCells_.push_back(cells_[first + 1]);
        }
    } else if (page_ >= 1 && page_ <= count) {
        shownCells_.push_back(cells_[page_ - 1]);
    }
    for (const auto& cell : shownCells_) cellContainer_->addChild(cell);
    setArrowState();
}

void GameInstructionsScreen::setArrowState() {
    const int count = static_cast<int>(cells_.size());
    // Dividing by 2.0 keeps the half page of an odd count: with five cells the limit is 2.5, so
    // page 2 still leads to page 3. Whole-number division would give 2 and make the last cell
    // unreachable.
    const bool nextLive = device() ? (count > 1 && page_ < count) : (count > 2 && page_ < count / 2.0);
    const bool previousLive = page_ > 1;
    auto apply = [this](const std::shared_ptr<INimboButton>& arrow, bool live,
                        void (GameInstructionsScreen::*handler)(rt::Event&)) {
        if (!arrow) return;
        if (auto* d = display(arrow)) d->setVisible(live);
        if (live) {
            arrow->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, handler));
        } else {
            // Taking the handler off matters as well as hiding the arrow, because nextReleased and
            // previousReleased change page_ without checking its range.
            arrow->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, handler));
        }
    };
    apply(next_, nextLive, &GameInstructionsScreen::nextReleased);
    apply(previous_, previousLive, &GameInstructionsScreen::previousReleased);
}

void GameInstructionsScreen::nextReleased(rt::Event&) {
    ++page_;
    showPage();
}

void GameInstructionsScreen::previousReleased(rt::Event&) {
    --page_;
    showPage();
}

// Just tells the listeners; the screen stays up until its owner calls destroy().
void GameInstructionsScreen::closeReleased(rt::Event&) { send(InstructionsScreenEvent::CLOSE_BUTTON_CLICKED); }

void GameInstructionsScreen::swiped(rt::Event& event) {
    auto* swipe = dynamic_cast<rt::TransformGestureEvent*>(&event);
    if (!swipe) return;
    const int count = static_cast<int>(cells_.size());
    // Swipes do not pass through the arrows, so the range is checked here. The test counts one
    // cell per page, which fits because the swipe listener is added on devices alone. A vertical
    // swipe with offsetX 0 does nothing.
    if (swipe->offsetX < 0 && page_ + 1 <= count) {
        ++page_;
        showPage();
    } else if (swipe->offsetX > 0 && page_ - 1 > 0) {
        --page_;
        showPage();
    }
}

void GameInstructionsScreen::buttonFailed(rt::Event&) {
    // Several buttons can fail, but listeners are told once.
    if (failed_) return;
    failed_ = true;
    send(InstructionsScreenEvent::LOAD_ERROR);
}

// Callers make this their last step, so a listener sees the screen's state already updated.
void GameInstructionsScreen::send(const char* type) {
    InstructionsScreenEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void GameInstructionsScreen::destroy() {
    // Leaving the library's registry at the end can release the last owner, so a handle keeps the
    // screen alive until this returns.
    auto keep = handle();
    for (const auto& b : {previous_, next_, back_, close_}) {
        if (!b) continue;
        // Handlers come off before the button is destroyed, so nothing it dispatches while going
        // down reaches this screen.
        forget(b);
        b->destroy();
    }
    if (touchModeTaken_) {
        // The mode is program-wide: give back what this screen found.
        rt::Multitouch::setInputMode(touchModeBefore_);
        // Clearing the flag keeps a second call from overwriting a mode that was set since.
        touchModeTaken_ = false;
    }
    if (cellContainer_) {
        cellContainer_->removeEventListener(rt::TransformGestureEvent::GESTURE_SWIPE,
                                            rt::Callback(this, &GameInstructionsScreen::swiped));
        if (cellContainer_->parent()) cellContainer_->parent()->removeChild(cellContainer_.get());
    }
    // The container came from the caller of loadScreen, yet it is taken off the display here along
    // with the screen.
    if (container_ && container_->parent()) container_->parent()->removeChild(container_.get());
    if (auto library = library_.lock()) library->removeComponent(this);
}

} // namespace utilities::nimboComponentLibrary::componentsForGames
