#pragma once
// A frame that can be dragged by its yellow bar and minimised by its icon:
// it holds one content display, shown only while the frame is expanded.
// Minimised, only the bar shows, 100 wide at the frame's right end;
// expanded, a half-transparent white rounded background fills the frame and
// the bar runs along its top.

#include <memory>

#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"

namespace gameBase {

class DragMinimizableContainer : public rt::Sprite {
public:
    // Starts minimised exactly when the content is to be hidden.
    DragMinimizableContainer(double x, double y, double width, double height, double cornerRadius,
                             std::shared_ptr<rt::DisplayObject> content, bool contentVisible);
    ~DragMinimizableContainer() override;

    // Toggles between minimised and expanded (also the icon's click).
    void minimize(rt::Event* event = nullptr);
    bool getMinimized() const { return minimized_; }
    // Forgets the content and stops listening to the icon and the bar.
    void cleanup();

    const std::shared_ptr<rt::Sprite>& dragArea() const { return dragArea_; }
    const std::shared_ptr<rt::Sprite>& icon() const { return icon_; }

private:
    void draw();
    void pressed(rt::Event&);
    void released(rt::Event&);
    void iconClicked(rt::Event&);

    double width_, height_, radius_;
    std::shared_ptr<rt::DisplayObject> content_;
    std::shared_ptr<rt::Sprite> dragArea_;
    std::shared_ptr<rt::Sprite> icon_;
    bool minimized_;
    rt::Callback pressListener_, releaseListener_, iconListener_;
};

} // namespace gameBase
