/*
 * Keeps one minimised flag and derives the rest from it: minimize flips the flag, switches the
 * content's visibility and has draw repaint the bar and background. Presses on the bar drag the
 * whole frame, and a click on the icon goes through minimize as well. The owner has to add the
 * content as a child itself, since the frame only shows or hides it.
 */
#include "gameBase/panels/DragMinimizableContainer.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "runtime/render/Graphics.hpp"

namespace gameBase {

// minimized_ is first given the opposite of the wanted state, because the minimize call at the end
// flips it. With contentVisible false it goes from false to true, so the content is hidden and the
// small bar drawn by the same code that serves later clicks.
DragMinimizableContainer::DragMinimizableContainer(double x, double y, double width, double height,
                                                   double cornerRadius, std::shared_ptr<rt::DisplayObject> content,
                                                   bool contentVisible)
    : width_(width), height_(height), radius_(cornerRadius), content_(std::move(content)),
      dragArea_(std::make_shared<rt::Sprite>()), icon_(std::make_shared<rt::Sprite>()), minimized_(contentVisible) {
    setName("developerPanelFrame");
    setX(x);
    setY(y);
    pressListener_ = rt::Callback(this, &DragMinimizableContainer::pressed);
    releaseListener_ = rt::Callback(this, &DragMinimizableContainer::released);
    iconListener_ = rt::Callback(this, &DragMinimizableContainer::iconClicked);
    dragArea_->setName("dragArea");
    dragArea_->setButtonMode(true);
    dragArea_->addEventListener(rt::MouseEvent::MOUSE_DOWN, pressListener_);
    dragArea_->addEventListener(rt::MouseEvent::MOUSE_UP, releaseListener_);
    addChild(dragArea_);
    icon_->setName("minimizeIcon");
    icon_->setButtonMode(true);
    icon_->addEventListener(rt::MouseEvent::CLICK, iconListener_);
    auto& g = icon_->graphics();
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(0, 0, 18, 18, 4, 4);
    g.endFill();
    g.lineStyle(2, 0x570000);
    g.drawRect(9, 4, 7, 7);
    g.drawRect(4, 9, 7, 7);
    g.lineStyle();
    icon_->setX(width_ - 22);
    icon_->setY(6);
    // Added after the bar, so the icon lies on top of it and remains clickable.
    addChild(icon_);
    minimize();
}

DragMinimizableContainer::~DragMinimizableContainer() { cleanup(); }

void DragMinimizableContainer::minimize(rt::Event*) {
    minimized_ = !minimized_;
    if (content_) content_->setVisible(!minimized_);
    draw();
}

// Clears both drawings first, as the two states differ in shape. For a width of 400 the minimised
// bar runs from x 298 to 398 and the expanded one from 2 to 398; the icon at 378 lies on the bar
// either way.
void DragMinimizableContainer::draw() {
    auto& g = graphics();
    g.clear();
    auto& bar = dragArea_->graphics();
    bar.clear();
    bar.beginFill(0xFFE600);
    if (minimized_) {
        dragArea_->setX(width_ - 102);
        dragArea_->setY(2);
        bar.drawRoundRect(0, 0, 100, 30, 12, 12);
    } else {
        g.beginFill(0xFFFFFF, 0.5);
        g.drawRoundRect(0, 0, width_, height_, radius_, radius_);
        g.endFill();
        dragArea_->setX(2);
        dragArea_->setY(2);
        bar.drawRoundRect(0, 0, width_ - 4, 30, 12, 12);
    }
    bar.endFill();
}

// Called on the frame and not on the bar, so background, icon and content move together.
void DragMinimizableContainer::pressed(rt::Event&) { startDrag(); }
void DragMinimizableContainer::released(rt::Event&) { stopDrag(); }
void DragMinimizableContainer::iconClicked(rt::Event&) { minimize(); }

// Releasing the content also ends the shared ownership between the frame and a content that holds
// the frame.
void DragMinimizableContainer::cleanup() {
    content_.reset();
    icon_->removeEventListener(rt::MouseEvent::CLICK, iconListener_);
    dragArea_->removeEventListener(rt::MouseEvent::MOUSE_DOWN, pressListener_);
    dragArea_->removeEventListener(rt::MouseEvent::MOUSE_UP, releaseListener_);
}

} // namespace gameBase
