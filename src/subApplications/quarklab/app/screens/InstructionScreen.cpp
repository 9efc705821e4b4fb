/*
 * Builds the paged how-to-play screen by handing a skin holder and four cells to the component
 * library. The constructor fills the cells, listens for the component's notices and then starts
 * loading; the holder joins the root sprite from display() only on the ready notice. The close
 * notice destroys the component, parks it in a static pointer and tells the controller.
 */
#include "subApplications/quarklab/app/screens/InstructionScreen.hpp"

#include <algorithm>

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
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IGameInstructionsScreen.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

using utilities::nimboComponentLibrary::componentsForGames::events::InstructionsScreenEvent;

namespace {

constexpr double DESIGN_W = 768, DESIGN_H = 1280;

} // namespace

InstructionScreen::InstructionScreen(InstructionContext context)
    : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("instructionScreen");
    // A new screen frees the component that the last closed one left behind.
    retired_.reset();
    const std::string skin = ctx_.device ? "instructions_Mobile" : "instructions_Web";
    if (ctx_.library) component_ = ctx_.library->gameInstructionsScreen();
    // Without a component the constructor ends here: display() still gives a sprite, but no
    // listener exists, so neither onReady() nor onClose() runs.
    if (!component_) {
        trace("no instructions component; the how-to-play screen stays empty");
        return;
    }
    if (ctx_.device) component_->setHasBackToMenuButton(false);
    holder_ = ctx_.skinClass ? ctx_.skinClass(skin, skin) : nullptr;
    if (!holder_) {
        trace("the skin " + skin + " is missing; the how-to-play screen has no background");
        // An empty sprite stands in, because the code below and loadScreen() use the holder
        // without a null check.
        holder_ = std::make_shared<rt::Sprite>();
    }
    auto text = [this](const std::string& key) { return ctx_.text ? ctx_.text(key) : std::string(); };
    if (!ctx_.device) {
        if (auto* top = dynamic_cast<rt::TextField*>(holder_->getChildByName("instructionsTopText"))) {
            if (ctx_.styleText) ctx_.styleText(*top);
            top->setText(text("INSTRUCTIONS_AboveTop"));
        }
        if (auto* bottom = holder_->getChildByName("instructionsBottomText")) holder_->removeChild(bottom);
    }
    // The cell classes run from quarklab.InstructionsCell0 to quarklab.InstructionsCell3, and on
    // the web cell i takes its text from CELL_KEYS[i].
    for (int i = 0; i < 4; ++i) {
        const std::string cls = CELL_CLASS + std::to_string(i);
        auto cell = ctx_.skinClass ? ctx_.skinClass(skin, cls) : nullptr;
        if (!cell) {
            trace("the cell " + cls + " of " + skin + " is missing; its page stays empty");
            cell = std::make_shared<rt::Sprite>();
        }
        if (ctx_.device) {
            if (cell->width() > 0 && cell->height() > 0) {
                cell->setWidth(ctx_.screenWidth);
                cell->setHeight(ctx_.screenHeight);
            }
        } else if (auto* field = dynamic_cast<rt::TextField*>(cell->getChildByName("cellText"))) {
            // The styler goes first so that the black format is laid over whatever colour it
            // chose.
            if (ctx_.styleText) ctx_.styleText(*field);
            rt::TextFormat black;
            black.color = 0;
            field->setDefaultTextFormat(black);
            field->setTextFormat(black);
            field->setText(text(CELL_KEYS[i]));
            field->setTextFormat(black);
        }
        cells_.push_back(cell);
        component_->addCell(cell);
    }
    // The callbacks capture this, and the component can outlive the screen through retired_. The
    // weak pointer expires with the screen and turns late notices into no-ops.
    const std::weak_ptr<bool> alive = alive_;
    {
        component_->addEventListener(InstructionsScreenEvent::READY,
                                     rt::Callback::fromFunction([this, alive](rt::Event&) {
                                         if (!alive.expired()) onReady();
                                     }));
        component_->addEventListener(InstructionsScreenEvent::CLOSE_BUTTON_CLICKED,
                                     rt::Callback::fromFunction([this, alive](rt::Event&) {
                                         if (!alive.expired() && ready_) onClose();
                                     }));
    }
    // Loading comes last, so the cells and both listeners are in place even if the ready notice
    // comes at once.
    component_->loadScreen(holder_);
}

InstructionScreen::~InstructionScreen() {
    *alive_ = false;
    // A closed screen has already destroyed its component in onClose(); this covers one dropped
    // while its holder is still on display.
    if (component_ && !closed_ && holder_ && holder_->parent()) component_->destroy();
}

std::shared_ptr<rt::DisplayObject> InstructionScreen::display() { return root_; }

void InstructionScreen::onReady() {
    if (ready_) return;
    ready_ = true;
    if (!ctx_.device) keepCloseButtonOnScreen();
    root_->addChild(holder_);
}

// On the web the component puts its close button 32 pixels in from the
// right edge of everything in the holder, which includes the previous
// arrow: turned about its origin at x 0, that arrow reaches left of the
// holder and so pushes the button past the screen's right edge. The button
// is moved back to 32 pixels in from the screen's edge.
void InstructionScreen::keepCloseButtonOnScreen() {
    if (!holder_ || !component_) return;
    // The close button is found by elimination: a child that is none of these parts and sticks out
    // on the right is moved. Null entries do no harm, as they match no child.
    const std::vector<rt::DisplayObject*> known{
        holder_->getChildByName("backdrop"), holder_->getChildByName("instructionsTopText"),
        component_->cellContainer().get(),   component_->nextButton().get(),
        component_->previousButton().get(),  component_->backToMenuButton().get()};
    for (int i = 0; i < holder_->numChildren(); ++i) {
        rt::DisplayObject* child = holder_->getChildAt(i);
        if (std::find(known.begin(), known.end(), child) != known.end()) continue;
        const auto box = child->getBounds(holder_.get());
        // With a screen 768 wide and a button from 760 to 810, the overshoot is 42, so x drops by
        // 74 and the right edge lands at 736.
        if (box.x + box.width > ctx_.screenWidth) child->setX(child->x() - (box.x + box.width - ctx_.screenWidth) - 32);
    }
}

void InstructionScreen::onClose() {
    if (closed_) return;
    // Set before destroy(), so a second close notice does nothing.
    closed_ = true;
    if (component_) component_->destroy();
    retired_ = component_;
    holder_.reset();
    // Called last, since the controller may drop this screen in response; retired_ already keeps
    // the component alive by then.
    if (ctx_.closed) ctx_.closed();
}

} // namespace quarklab
