/*
 * Drives a stage with pointer, wheel, touch and key calls and checks which display objects hear
 * which events, in what order. The fixture runs on a virtual clock, so double-click timing is
 * exact. A typical test builds boxes, attaches recording listeners, feeds input to the stage and
 * compares the log from take(). Other tests ask the stage directly for the target at a point or
 * copy the event to look at its fields. The stage remembers hover target, held button, focus and
 * drag between calls, so the order of input calls within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace {

using rt::MouseEvent;
using rt::Sprite;

// The default set for record(). Its order has no effect on the log, which follows the order of
// dispatch.
const std::vector<const char*> kMouseTypes = {
    MouseEvent::CLICK,      MouseEvent::DOUBLE_CLICK, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
    MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OVER,   MouseEvent::MOUSE_OUT,  MouseEvent::MOUSE_WHEEL,
    MouseEvent::ROLL_OVER,  MouseEvent::ROLL_OUT};

// A stage on a virtual clock, with helpers to build boxes and record
// what each object hears: "who:type@target".
class InputTest : public ::testing::Test {
protected:
    InputTest() : loop(rt::ClockMode::Virtual) {
        // Makes the virtual loop the installed one for the length of the test, so loop.advance()
        // controls the time that the input code sees.
        rt::EventLoop::install(&loop);
        stage.setName("stage");
    }
    // The destructor body runs before the members are destroyed, so the loop is uninstalled while
    // it still exists.
    ~InputTest() override { rt::EventLoop::install(nullptr); }

    // Adds a filled rectangle whose top left corner is at (x, y) in the parent's coordinates. The
    // fill matters: it is what the pointer can hit. Parent and caller share ownership, so dropping
    // the returned pointer does not remove the box.
    std::shared_ptr<Sprite> box(rt::DisplayObjectContainer& parent, const std::string& name, double x, double y,
                                double w, double h, double fillAlpha = 1) {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        s->graphics().beginFill(0x336699, fillAlpha);
        s->graphics().drawRect(0, 0, w, h);
        s->setX(x);
        s->setY(y);
        parent.addChild(s);
        return s;
    }

    void record(rt::DisplayObject& o, std::vector<const char*> types = kMouseTypes, bool capture = false) {
        // The name is copied when the listener is added, so name an object before recording it.
        const std::string who = o.name() + (capture ? "(cap)" : "");
        for (const char* t : types)
            o.addEventListener(t, rt::Callback::fromFunction([this, who](rt::Event& e) {
                                   // Logs the target, not the object the listener sits on; the two
                                   // differ while an event is captured or bubbles. Only events
                                   // aimed at display objects may be recorded, since the name is
                                   // read without a null check.
                                   auto* target = dynamic_cast<rt::DisplayObject*>(e.target());
                                   log.push_back(who + ":" + e.type() + "@" + target->name());
                               }),
                               capture);
    }
    // Hands over the log and leaves it empty, so each comparison covers just the events since the
    // previous call.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // Declared before the stage, so it is destroyed after it.
    rt::EventLoop loop;
    rt::Stage stage{200, 200};
    std::vector<std::string> log;
};

TEST_F(InputTest, PressReleaseClickWithOverAndMove) {
    // Covers 10 to 60 on both axes, so (20, 20) and (21, 21) are inside and (150, 150) is outside.
    auto b = box(stage, "b", 10, 10, 50, 50);
    record(*b);
    stage.pointerMove(20, 20);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:rollOver@b", "b:mouseOver@b", "b:mouseMove@b"}));
    stage.pointerDown(20, 20);
    // The release is one pixel away from the press. A click needs the same object, not the same
    // point.
    stage.pointerUp(21, 21);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:mouseDown@b", "b:mouseUp@b", "b:click@b"}));
    // Released elsewhere: no click.
    stage.pointerDown(20, 20);
    // The release first updates what is under the pointer, which yields the out events. The
    // mouseUp itself goes to the stage, where nothing is recorded.
    stage.pointerUp(150, 150);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:mouseDown@b", "b:mouseOut@b", "b:rollOut@b"}));
    // The wheel also updates the hover state first, so the over events come before mouseWheel,
    // without a mouseMove.
    stage.wheel(30, 30, -3);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:rollOver@b", "b:mouseOver@b", "b:mouseWheel@b"}));
}

TEST_F(InputTest, EventFieldsCarryPositionsAndButtonState) {
    auto b = box(stage, "b", 10, 10, 50, 50);
    b->setScaleX(2);
    // The listener copies the event into this variable, so its fields can be read after dispatch
    // has ended.
    MouseEvent seen("none");
    for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_WHEEL})
        b->addEventListener(t, rt::Callback::fromFunction([&](rt::Event& e) { seen = static_cast<MouseEvent&>(e); }));
    stage.pointerDown(30, 20, rt::Modifiers{.shift = true});
    EXPECT_EQ(seen.type(), "mouseDown");
    EXPECT_DOUBLE_EQ(seen.stageX, 30);
    EXPECT_DOUBLE_EQ(seen.localX, 10);  // (30 - 10) / 2
    EXPECT_DOUBLE_EQ(seen.localY, 10);
    EXPECT_TRUE(seen.buttonDown);
    EXPECT_TRUE(seen.shiftKey());
    // No release came in between, so the button still counts as held.
    stage.wheel(30, 20, 3);
    EXPECT_EQ(seen.delta, 3);
    EXPECT_TRUE(seen.buttonDown);
}

TEST_F(InputTest, CaptureTargetBubbleThroughThreeLevels) {
    auto outer = box(stage, "outer", 0, 0, 100, 100);
    auto middle = box(*outer, "middle", 10, 10, 50, 50);
    // Offsets add up through the parents: 10 + 10 puts inner at 20 to 40 on the stage, so (25, 25)
    // hits it.
    auto inner = box(*middle, "inner", 10, 10, 20, 20);
    for (auto* o : {static_cast<rt::DisplayObject*>(&stage), static_cast<rt::DisplayObject*>(outer.get()),
                    static_cast<rt::DisplayObject*>(middle.get()), static_cast<rt::DisplayObject*>(inner.get())}) {
        // Inner gets a capture listener too, but the expected log has no "inner(cap)" entry: the
        // capture phase covers the ancestors and stops short of the target.
        record(*o, {MouseEvent::MOUSE_DOWN}, true);
        record(*o, {MouseEvent::MOUSE_DOWN});
    }
    stage.pointerDown(25, 25);
    EXPECT_EQ(take(), (std::vector<std::string>{"stage(cap):mouseDown@inner", "outer(cap):mouseDown@inner",
                                                "middle(cap):mouseDown@inner", "inner:mouseDown@inner",
                                                "middle:mouseDown@inner", "outer:mouseDown@inner",
                                                "stage:mouseDown@inner"}));
}

TEST_F(InputTest, StopPropagationAndStopImmediatePropagation) {
    auto outer = box(stage, "outer", 0, 0, 100, 100);
    auto inner = box(*outer, "inner", 10, 10, 20, 20);
    struct Case {
        const char* name;
        bool immediate;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // stopPropagation: the other listeners of the same object still run.
        {"stop", false, {"first", "second"}},
        {"stopImmediate", true, {"first"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        // These callbacks refer to seen and c, which end with this pass of the loop. They are
        // therefore removed below, by the same Callback objects that were added.
        auto first = rt::Callback::fromFunction([&](rt::Event& e) {
            seen.push_back("first");
            if (c.immediate) e.stopImmediatePropagation();
            else e.stopPropagation();
        });
        auto second = rt::Callback::fromFunction([&](rt::Event&) { seen.push_back("second"); });
        auto parent = rt::Callback::fromFunction([&](rt::Event&) { seen.push_back("parent"); });
        inner->addEventListener(MouseEvent::CLICK, first);
        inner->addEventListener(MouseEvent::CLICK, second);
        outer->addEventListener(MouseEvent::CLICK, parent);
        stage.pointerDown(15, 15);
        stage.pointerUp(15, 15);
        EXPECT_EQ(seen, c.expected) << c.name;
        inner->removeEventListener(MouseEvent::CLICK, first);
        inner->removeEventListener(MouseEvent::CLICK, second);
        outer->removeEventListener(MouseEvent::CLICK, parent);
    }
}

TEST_F(InputTest, HitTestingRules) {
    // Two overlapping boxes, `top` above `bottom`, both covering (50, 50).
    struct Case {
        const char* name;
        std::function<void(Sprite& bottom, Sprite& top, Sprite& topChild)> setup;
        const char* expected;
    };
    // The child covers exactly the same area as top, so without changes it wins at (50, 50). The
    // alpha 0 case hides it first; otherwise the child would be hit and top's transparent fill
    // would go untested. In the last case the child moves away with its parent.
    const std::vector<Case> cases = {
        {"topmost wins", [](Sprite&, Sprite&, Sprite&) {}, "topChild"},
        {"fill of alpha 0 still hits",
         [](Sprite&, Sprite& top, Sprite& child) {
             child.setVisible(false);
             top.graphics().clear();
             top.graphics().beginFill(0, 0);
             top.graphics().drawRect(0, 0, 100, 100);
         },
         "top"},
        {"invisible objects do not hit",
         [](Sprite&, Sprite& top, Sprite&) { top.setVisible(false); }, "bottom"},
        {"mouseEnabled false passes through to the child",
         [](Sprite&, Sprite& top, Sprite&) { top.setMouseEnabled(false); }, "topChild"},
        {"mouseEnabled false on both passes through to what is below",
         [](Sprite&, Sprite& top, Sprite& child) {
             top.setMouseEnabled(false);
             child.setMouseEnabled(false);
         },
         "bottom"},
        {"mouseChildren false makes the container the target",
         [](Sprite&, Sprite& top, Sprite&) { top.setMouseChildren(false); }, "top"},
        {"mouseChildren and mouseEnabled false: nothing of it hits",
         [](Sprite&, Sprite& top, Sprite&) {
             top.setMouseChildren(false);
             top.setMouseEnabled(false);
         },
         "bottom"},
        {"nothing hit: the stage",
         [](Sprite& bottom, Sprite& top, Sprite&) {
             bottom.setX(150);
             top.setX(150);
         },
         "stage"},
    };
    for (const auto& c : cases) {
        // Gives every case fresh objects, because setup changes their flags and positions.
        stage.removeChildren();
        auto bottom = box(stage, "bottom", 0, 0, 100, 100);
        auto top = box(stage, "top", 40, 40, 20, 20);
        auto child = box(*top, "topChild", 0, 0, 20, 20);
        c.setup(*bottom, *top, *child);
        // Yields the stage, not null, when no object is hit, so the name can be read directly.
        auto* target = stage.pointerTargetAt(50, 50);
        EXPECT_EQ(target->name(), c.expected) << c.name;
    }
}

TEST_F(InputTest, ShapesAndBitmapsCountAsTheirContainer) {
    auto holder = std::make_shared<Sprite>();
    holder->setName("holder");
    stage.addChild(holder);
    // A Shape or Bitmap cannot be a pointer target itself, so a hit on it is reported as its
    // container. The shape covers x from 0 to 10 and the bitmap 20 to 30; x = 15 falls in the gap
    // and reaches the stage.
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(0);
    shape->graphics().drawRect(0, 0, 10, 10);
    holder->addChild(shape);
    auto bmp = std::make_shared<rt::Bitmap>(rt::BitmapData::create(10, 10));
    bmp->setX(20);
    holder->addChild(bmp);
    EXPECT_EQ(stage.pointerTargetAt(5, 5), holder.get());
    EXPECT_EQ(stage.pointerTargetAt(25, 5), holder.get());
    EXPECT_EQ(stage.pointerTargetAt(15, 5), &stage);
    // With the container disabled, the hit on its shape has nothing left to count for and falls to
    // the stage.
    holder->setMouseEnabled(false);
    EXPECT_EQ(stage.pointerTargetAt(5, 5), &stage);
}

TEST_F(InputTest, MasksAndHitAreas) {
    auto b = box(stage, "b", 0, 0, 100, 100);
    auto m = std::make_shared<rt::Shape>();
    m->graphics().beginFill(0);
    m->graphics().drawRect(0, 0, 30, 30);
    stage.addChild(m);
    b->setMask(m);
    EXPECT_EQ(stage.pointerTargetAt(10, 10), b.get());
    EXPECT_EQ(stage.pointerTargetAt(50, 50), &stage);  // clipped away by the mask
    // Taken off so that the next checks depend on the hit area alone.
    b->setMask(nullptr);

    // A hit area replaces the sprite's own shape for the pointer.
    auto area = std::make_shared<Sprite>();
    area->graphics().beginFill(0);
    area->graphics().drawRect(200, 200, 10, 10);
    // An invisible hit area still works. It supplies only the geometry, and the sprite that uses
    // it becomes the target.
    area->setVisible(false);
    b->addChild(area);
    b->setHitArea(area);
    // The point lies inside the sprite's own fill, which no longer counts once a hit area is set.
    EXPECT_EQ(stage.pointerTargetAt(50, 50), &stage);
    EXPECT_EQ(stage.pointerTargetAt(205, 205), b.get());
}

TEST_F(InputTest, DraggingOntoANeighbourWhileHeld) {
    auto left = box(stage, "left", 0, 0, 50, 50);
    auto right = box(stage, "right", 50, 0, 50, 50);
    record(*left);
    record(*right);
    stage.pointerMove(25, 25);
    stage.pointerDown(25, 25);
    // Discards the hover and press events, which are not under test here.
    take();
    stage.pointerMove(75, 25);
    // Everything about leaving the old object comes before anything about entering the new one,
    // and the move is reported last, to the new one.
    EXPECT_EQ(take(), (std::vector<std::string>{"left:mouseOut@left", "left:rollOut@left", "right:rollOver@right",
                                                "right:mouseOver@right", "right:mouseMove@right"}));
    MouseEvent over("none");
    right->addEventListener(MouseEvent::MOUSE_OVER,
                            rt::Callback::fromFunction([&](rt::Event& e) { over = static_cast<MouseEvent&>(e); }));
    // The listener was added while the pointer was already over right, so it has to leave and come
    // back to trigger mouseOver.
    stage.pointerMove(25, 25);
    stage.pointerMove(75, 25);
    EXPECT_TRUE(over.buttonDown);
    EXPECT_EQ(over.relatedObject, left.get());
    take();
    // Released over the neighbour: its mouseUp, but no click anywhere.
    stage.pointerUp(75, 25);
    // The press was on left and the release on right, so neither saw both halves of a click.
    EXPECT_EQ(take(), (std::vector<std::string>{"right:mouseUp@right"}));
}

TEST_F(InputTest, RollEventsGoToEachEnteredAndLeftAncestor) {
    auto a = box(stage, "a", 0, 0, 100, 100);
    auto a1 = box(*a, "a1", 0, 0, 40, 40);
    auto a2 = box(*a, "a2", 50, 0, 40, 40);
    // Lies at 50 to 70 across and 0 to 20 down on the stage, so (55, 5) goes three levels deep.
    auto a2x = box(*a2, "a2x", 0, 0, 20, 20);
    for (auto* o : {a.get(), a1.get(), a2.get(), a2x.get()})
        record(*o, {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT});
    stage.pointerMove(10, 10);
    // Roll events do not bubble: each entered object is the target of its own, from the outermost
    // inward. The mouseOver is a single event on the deepest object that then bubbles to a.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:rollOver@a", "a1:rollOver@a1", "a1:mouseOver@a1",
                                                "a:mouseOver@a1"}));
    stage.pointerMove(55, 5);
    // Out of a1, into a2 and a2x; a is common, so it gets no roll event,
    // but hears the bubbling over/out.
    EXPECT_EQ(take(), (std::vector<std::string>{"a1:mouseOut@a1", "a:mouseOut@a1", "a1:rollOut@a1",
                                                "a2:rollOver@a2", "a2x:rollOver@a2x", "a2x:mouseOver@a2x",
                                                "a2:mouseOver@a2x", "a:mouseOver@a2x"}));
    // With the pointer gone there is no common ancestor left, so a gets its rollOut this time,
    // after the inner objects.
    stage.pointerLeave();
    EXPECT_EQ(take(), (std::vector<std::string>{"a2x:mouseOut@a2x", "a2:mouseOut@a2x", "a:mouseOut@a2x",
                                                "a2x:rollOut@a2x", "a2:rollOut@a2", "a:rollOut@a"}));
}

TEST_F(InputTest, DoubleClickWithin500msOnEnabledObjects) {
    auto b = box(stage, "b", 0, 0, 50, 50);
    record(*b, {MouseEvent::CLICK, MouseEvent::DOUBLE_CLICK});
    auto clickTwice = [&](std::int64_t gapMs) {
        stage.pointerDown(5, 5);
        stage.pointerUp(5, 5);
        loop.advance(gapMs);
        stage.pointerDown(5, 5);
        stage.pointerUp(5, 5);
        // Moves past the double-click limit, so the second click of one call cannot pair with the
        // first click of the next.
        loop.advance(1000);
        return take();
    };
    // Double clicks are off by default, so a quick pair gives two plain clicks.
    EXPECT_EQ(clickTwice(100), (std::vector<std::string>{"b:click@b", "b:click@b"}));
    b->setDoubleClickEnabled(true);
    // The doubleClick takes the place of the second click. A gap of exactly 500 ms still counts;
    // 501 does not.
    EXPECT_EQ(clickTwice(500), (std::vector<std::string>{"b:click@b", "b:doubleClick@b"}));
    EXPECT_EQ(clickTwice(501), (std::vector<std::string>{"b:click@b", "b:click@b"}));
}

TEST_F(InputTest, TouchDrivesThePrimaryPointerOnly) {
    auto b = box(stage, "b", 0, 0, 50, 50);
    record(*b, {MouseEvent::ROLL_OVER, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK,
                MouseEvent::ROLL_OUT});
    stage.touchBegin(7, 10, 10);
    // Finger 7 is still down and owns the pointer, so finger 8 must neither move the hover target
    // nor release the button.
    stage.touchBegin(8, 150, 150);  // a second finger: ignored
    stage.touchEnd(8, 150, 150);
    stage.touchEnd(7, 10, 10);
    // A lifted finger hovers over nothing, so touchEnd finishes with a rollOut even though it
    // ended inside the box.
    EXPECT_EQ(take(), (std::vector<std::string>{"b:rollOver@b", "b:mouseDown@b", "b:mouseUp@b", "b:click@b",
                                                "b:rollOut@b"}));
}

TEST_F(InputTest, RemovingTheTargetDuringItsEventsIsSafe) {
    auto b = box(stage, "b", 0, 0, 50, 50);
    std::weak_ptr<rt::DisplayObject> weak = b;
    bool clicked = false;
    // Finds the object through the event. Capturing the shared pointer by value would keep the box
    // alive and defeat the check below.
    b->addEventListener(MouseEvent::MOUSE_UP, rt::Callback::fromFunction([&](rt::Event& e) {
                            auto* t = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
                            stage.removeChild(t);
                        }));
    b->addEventListener(MouseEvent::CLICK, rt::Callback::fromFunction([&](rt::Event&) { clicked = true; }));
    stage.pointerDown(5, 5);
    b.reset();  // only the stage holds it now
    stage.pointerUp(5, 5);
    // The box was last held by the stage, so once pointerUp has returned nothing may still own it,
    // including the stage's own press and hover records.
    EXPECT_TRUE(weak.expired());
    // The mouseUp listener took the box off the stage before the click was due, so the click is
    // dropped.
    EXPECT_FALSE(clicked);
    stage.pointerMove(6, 6);  // nothing left pointing at it
    EXPECT_EQ(stage.pointerOver(), &stage);
}

TEST_F(InputTest, KeyboardGoesToFocusOrStage) {
    auto field = box(stage, "field", 0, 0, 50, 50);
    record(stage, {rt::KeyboardEvent::KEY_DOWN, rt::KeyboardEvent::KEY_UP});
    record(*field, {rt::KeyboardEvent::KEY_DOWN});
    rt::KeyboardEvent last("none");
    stage.addEventListener(rt::KeyboardEvent::KEY_DOWN,
                           rt::Callback::fromFunction([&](rt::Event& e) { last = static_cast<rt::KeyboardEvent&>(e); }));
    // Without a focus the stage itself is the target, and field hears nothing.
    stage.keyDown(65, 'a', rt::Modifiers{.ctrl = true});
    stage.setFocus(field.get());
    stage.keyDown(13, 13);
    // Field records no KEY_UP, but the event is still aimed at it and the stage hears it by
    // bubbling.
    stage.keyUp(13, 13);
    EXPECT_EQ(take(), (std::vector<std::string>{"stage:keyDown@stage", "field:keyDown@field", "stage:keyDown@field",
                                                "stage:keyUp@field"}));
    EXPECT_EQ(last.keyCode, 13u);
    // Focus leaves with the object.
    stage.removeChild(field.get());
    // The test still holds field, so the focus is cleared by the removal, not by the object's
    // destruction.
    EXPECT_EQ(stage.focus(), nullptr);
}

TEST_F(InputTest, StartDragFollowsThePointerWithinBounds) {
    auto piece = box(stage, "piece", 10, 10, 20, 20);
    // Sets the grab point: the pointer is 5 right of and 5 below the piece's corner, and the drag
    // keeps that distance, so (45, 25) puts the piece at (40, 20).
    stage.pointerMove(15, 15);
    piece->startDrag(false, rt::Rect{0, 0, 100, 50});
    stage.pointerMove(45, 25);
    EXPECT_DOUBLE_EQ(piece->x(), 40);
    EXPECT_DOUBLE_EQ(piece->y(), 20);
    stage.pointerMove(500, 500);
    // The rectangle limits the piece's x and y, not its far edge: at x = 100 a piece 20 wide
    // reaches to 120.
    EXPECT_DOUBLE_EQ(piece->x(), 100);
    EXPECT_DOUBLE_EQ(piece->y(), 50);
    piece->stopDrag();
    stage.pointerMove(0, 0);
    // After stopDrag the pointer moves but the piece stays where it was last put.
    EXPECT_DOUBLE_EQ(piece->x(), 100);
}

TEST_F(InputTest, HandCursorOverButtonModeSprites) {
    auto b = box(stage, "b", 0, 0, 50, 50);
    b->setButtonMode(true);
    stage.pointerMove(10, 10);
    EXPECT_TRUE(stage.handCursorWanted());
    b->setUseHandCursor(false);
    // The pointer has not moved since the last check, so the flag has to be read at the time of
    // asking and not stored on a move.
    EXPECT_FALSE(stage.handCursorWanted());
    b->setUseHandCursor(true);
    stage.pointerMove(100, 100);
    EXPECT_FALSE(stage.handCursorWanted());
}

} // namespace
