#pragma once
// The root of the display tree on screen, and the place where front-ends
// feed input and frame ticks.
//
// Input entry points take stage coordinates. Pointer events go to the
// topmost mouse-enabled object under the pointer (the stage when there is
// none) with capture, target and bubble phases; over/out and
// rollOver/rollOut follow the pointer also while a button is held. The
// primary touch point drives the same mouse events. Keyboard events go to
// the focus, or the stage when nothing has it.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/MouseEvent.hpp"

namespace rt {

class Sprite;

class Stage : public DisplayObjectContainer {
public:
    static constexpr int DOUBLE_CLICK_MS = 500;

    explicit Stage(int width = 800, int height = 600);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Front-ends call this when the window changes; dispatches "resize"
    // when the size really changed.
    void setStageSize(int width, int height);

    // Plain values, kept for the code that sets and reads them ("TL",
    // "noScale" ...); the front-end decides what they mean.
    const std::string& align() const { return align_; }
    void setAlign(std::string a) { align_ = std::move(a); }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string m) { scaleMode_ = std::move(m); }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    // Background 0xRRGGBB.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    // Keyboard focus: an object on this stage, or nullptr.
    InteractiveObject* focus() const { return focus_; }
    void setFocus(InteractiveObject* o);

    // One frame: playing clips move on one frame, then every object that
    // listens hears "enterFrame" (objects on this stage first, in tree
    // order, then listeners that are not on any stage). Finally the
    // pointer's over state is brought up to date with the moved scene.
    void advanceFrame();
    // Whether the next frame has anything to do even if nothing else
    // happens before it: a clip on this stage plays, an object (on a stage
    // or not) listens to "enterFrame", or the last frame moved the pointer
    // over another object (whose listeners may have changed the scene).
    // Without any of these a frame changes nothing.
    bool wantsFrames() const;

    // --- input ------------------------------------------------------------
    void pointerMove(double x, double y, Modifiers m = {});
    void pointerDown(double x, double y, Modifiers m = {});
    void pointerUp(double x, double y, Modifiers m = {});
    // The pointer left the window: out/rollOut to what it was over.
    void pointerLeave();
    void wheel(double x, double y, int delta, Modifiers m = {});
    void keyDown(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m = {});
    void keyUp(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m = {});
    // Touch points; only the first finger down (the primary) drives the
    // pointer, the others are ignored until it lifts.
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);

    double mouseX() const { return pointer_.x; }
    double mouseY() const { return pointer_.y; }
    bool buttonDown() const { return buttonDown_; }
    // What a pointer event at this stage point would target.
    InteractiveObject* pointerTargetAt(double x, double y);
    // The object the pointer is over now (nullptr before any pointer input).
    InteractiveObject* pointerOver() const { return over_; }
    // Whether the front-end should show a hand cursor now.
    bool handCursorWanted() const;

    // Dragging, driven by Sprite::startDrag/stopDrag.
    void beginDrag(Sprite& s, bool lockCenter, const std::optional<Rect>& bounds);
    void endDrag(Sprite& s);
    Sprite* dragged() const { return drag_.target; }

    // Grows whenever something that is shown on this stage changes, so a
    // front-end can skip redrawing an unchanged scene.
    std::uint64_t sceneRevision() const { return sceneRevision_; }
    void noteSceneChanged() { ++sceneRevision_; }

    // Called for every object that leaves this stage.
    void objectLeft(DisplayObject* o);

    std::string className() const override { return "Stage"; }

private:
    struct Drag {
        Sprite* target = nullptr;
        Point offset;  // object position minus pointer, in the parent's space
        std::optional<Rect> bounds;
    };

    InteractiveObject* pick(Point global);
    void updateOver(InteractiveObject* target);
    void moveDragged();
    MouseEvent mouseEvent(const char* type, InteractiveObject* target, bool bubbles = true);
    void dispatchMouse(const char* type, InteractiveObject* target, bool bubbles = true,
                       InteractiveObject* related = nullptr, int delta = 0);
    void dispatchKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode, Modifiers m);

    int width_ = 0, height_ = 0;
    std::string align_;
    std::string scaleMode_ = "showAll";
    double frameRate_ = 60;
    std::uint32_t color_ = 0xFFFFFF;
    InteractiveObject* focus_ = nullptr;

    Point pointer_;
    bool pointerSeen_ = false;
    bool buttonDown_ = false;
    Modifiers modifiers_;
    InteractiveObject* over_ = nullptr;
    InteractiveObject* pressed_ = nullptr;
    InteractiveObject* lastClick_ = nullptr;
    std::int64_t lastClickMs_ = 0;
    int primaryTouch_ = -1;
    Drag drag_;
    bool overMovedInFrame_ = false;
    std::uint64_t sceneRevision_ = 0;
};

} // namespace rt
