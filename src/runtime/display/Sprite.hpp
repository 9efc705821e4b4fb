#pragma once
// Sprite: a container with vector drawing of its own, the base of most
// interface objects. Shape: vector drawing without children or input.

#include <memory>
#include <optional>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/render/Graphics.hpp"

namespace rt {

class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;

    // Drawing through the non-const accessor marks the sprite changed, so
    // caches above it are redrawn.
    Graphics& graphics() {
        invalidateContent();
        return graphics_;
    }
    const Graphics& graphics() const { return graphics_; }

    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }
    bool wantsHandCursor() const override { return buttonMode_ && useHandCursor_; }

    // Another object whose shape stands in for this sprite's own for
    // pointer hits. Held weakly; it is usually a child of the sprite.
    DisplayObject* hitArea() const { return hitArea_.lock().get(); }
    void setHitArea(const std::shared_ptr<DisplayObject>& o) { hitArea_ = o; }

    // Follows the pointer until stopDrag(), keeping the offset it had when
    // the drag began (lockCenter: its origin sits on the pointer), within
    // bounds given in the parent's space. Only on a stage.
    void startDrag(bool lockCenter = false, const std::optional<Rect>& bounds = std::nullopt);
    void stopDrag();

    Rect contentBounds() const override { return graphics_.bounds(); }
    void renderContent(RenderContext& ctx) override;
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }
    std::string className() const override { return "Sprite"; }

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
    std::weak_ptr<DisplayObject> hitArea_;
};

class Shape : public DisplayObject {
public:
    Graphics& graphics() {
        invalidateContent();
        return graphics_;
    }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds() const override { return graphics_.bounds(); }
    void renderContent(RenderContext& ctx) override;
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }
    std::string className() const override { return "Shape"; }

private:
    Graphics graphics_;
};

} // namespace rt
