/*
 * Checks the display tree: child order and ownership, lookup, geometry, masks and event delivery.
 * Each test builds a small tree of named sprites, changes it through the public calls and compares
 * the outcome, often as one string of child names or a list of recorded events. Sprites are held
 * by shared pointers, and several tests depend on who still holds one at a given moment. The event
 * tests register listeners first and then add, remove or dispatch, because the recorded order is
 * what they compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"

namespace {

using rt::DisplayObject;
using rt::Sprite;

// Gives the sprite its name before it joins a tree, so lookups and event logs can tell it apart
// from the first moment.
std::shared_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_shared<Sprite>();
    s->setName(n);
    return s;
}

// Joins the direct children's names from index 0 upwards, so one-letter names turn the child order
// into a string such as "cab". Grandchildren are not included.
std::string names(const rt::DisplayObjectContainer& c) {
    std::string out;
    for (const auto& ch : c.children()) out += ch->name();
    return out;
}

TEST(Tree, ChildOrderOperations) {
    Sprite p;
    auto a = p.addChild(named("a"));
    auto b = p.addChild(named("b"));
    auto c = p.addChildAt(named("c"), 0);
    EXPECT_EQ(names(p), "cab");
    EXPECT_EQ(p.getChildIndex(b.get()), 2);
    // The index is the place after the move: taking b out of "cab" leaves "ca", and putting it in
    // at 0 gives "bca".
    EXPECT_TRUE(p.setChildIndex(b.get(), 0));
    EXPECT_EQ(names(p), "bca");
    EXPECT_TRUE(p.swapChildren(b.get(), a.get()));
    EXPECT_EQ(names(p), "acb");
    EXPECT_TRUE(p.swapChildrenAt(0, 1));
    EXPECT_EQ(names(p), "cab");
    // Re-adding a child only moves it to the top.
    p.addChild(c);
    EXPECT_EQ(names(p), "abc");

    // Refusals are values, not crashes.
    EXPECT_EQ(p.getChildAt(7), nullptr);
    EXPECT_EQ(p.removeChildAt(-1), nullptr);
    // With three children the valid places are 0 to 2, so 3 is refused even though it is only one
    // past the end.
    EXPECT_FALSE(p.setChildIndex(a.get(), 3));
    EXPECT_EQ(p.addChildAt(named("x"), 9), nullptr);
    EXPECT_EQ(p.addChild(std::shared_ptr<Sprite>()), nullptr);
    // A container may hold neither itself nor one of its ancestors, since either would make a
    // cycle in the tree.
    EXPECT_EQ(b->addChild(std::shared_ptr<Sprite>(b)), nullptr);  // itself
    auto inner = a->addChild(named("inner"));
    EXPECT_EQ(inner->addChild(a), nullptr);                        // an ancestor
    // Only direct children have an index. The sprite called inner is a grandchild of p, so the
    // answer is -1.
    EXPECT_EQ(p.getChildIndex(inner.get()), -1);

    // A removed child lives on while someone holds it, without a parent.
    std::weak_ptr<DisplayObject> weakB = b;
    auto removed = p.removeChild(b.get());
    // Drops the test's own pointer, which leaves the one returned by removeChild as the last
    // owner. The weak pointer expires once that is reset too, which shows that the old parent kept
    // no reference.
    b.reset();
    ASSERT_FALSE(weakB.expired());
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(names(p), "ac");
    removed.reset();
    EXPECT_TRUE(weakB.expired());

    p.addChild(named("d"));
    p.addChild(named("e"));
    // Both ends of the range are included: from "acde", places 1 to 2 take out c and d and leave
    // "ae".
    p.removeChildren(1, 2);
    EXPECT_EQ(names(p), "ae");
}

TEST(Tree, MovingAChildToAnotherParentAndParentDeath) {
    auto child = named("c");
    auto other = std::make_shared<Sprite>();
    {
        // Lives on the stack of this inner block, so its destructor runs at the closing brace
        // while child is still in it.
        Sprite first;
        first.addChild(child);
        // Adding to a second parent takes the child out of the first without an explicit removal,
        // so a sprite never sits in two child lists here.
        other->addChild(child);
        EXPECT_EQ(first.numChildren(), 0);
        EXPECT_EQ(child->parent(), other.get());
        first.addChild(child);
    }
    // The parent died; the child survives as a root.
    EXPECT_EQ(child->parent(), nullptr);
    // An object without a parent is its own root.
    EXPECT_EQ(child->root(), child.get());
    EXPECT_EQ(other->numChildren(), 0);
}

TEST(Tree, LookupByNameAndPath) {
    Sprite root;
    auto panel = root.addChild(named("panel"));
    auto header = panel->addChild(named("header"));
    auto title = header->addChild(named("title"));
    root.addChild(named("panel"));  // a second one of the same name: the first wins
    EXPECT_EQ(root.getChildByName("panel"), panel.get());
    // Each dot goes one level down by name, starting at the children of the container that is
    // asked.
    EXPECT_EQ(root.findByPath("panel.header.title"), title.get());
    EXPECT_EQ(root.findAs<Sprite>("panel.header"), header.get());
    EXPECT_TRUE(root.contains(title.get()));
    EXPECT_FALSE(header->contains(panel.get()));
    // A path must match in full. A leading, trailing or doubled dot leaves a segment without a
    // name, "nope" matches no child, and "more" asks for a child below the last sprite.
    for (const char* bad : {"", "panel.", ".panel", "panel..title", "panel.nope", "panel.header.title.more"})
        EXPECT_EQ(root.findByPath(bad), nullptr) << bad;
}

// Keeps all three sprites at hand, so a test can measure the leaf in the space of any level above
// it.
struct Geometry {
    std::shared_ptr<Sprite> outer, inner, leaf;
};

// outer at (100, 50) scaled 2, rotated 90; inner at (10, 0) scaled 0.5;
// leaf a 10x20 rectangle at (0, 0).
Geometry nested(rt::DisplayObjectContainer& root) {
    // Nothing is transformed yet. The positions, scales and rotation are set after the sprites are
    // linked, so bounds must follow changes made to a tree that is already built.
    Geometry g{named("outer"), named("inner"), named("leaf")};
    root.addChild(g.outer);
    g.outer->addChild(g.inner);
    g.inner->addChild(g.leaf);
    g.outer->setX(100);
    g.outer->setY(50);
    g.outer->setScaleX(2);
    g.outer->setScaleY(2);
    g.outer->setRotation(90);
    g.inner->setX(10);
    g.inner->setScaleX(0.5);
    g.inner->setScaleY(0.5);
    g.leaf->graphics().beginFill(0xFF0000);
    g.leaf->graphics().drawRect(0, 0, 10, 20);
    return g;
}

TEST(Tree, BoundsOfNestedRotatedAndScaledChildren) {
    rt::Stage stage;
    Geometry g = nested(stage);
    // leaf (0..10, 0..20) in inner -> (10..15, 0..10) in outer -> rotated
    // 90 and doubled: x = -2y, y = 2x -> (-20..0, 20..30), then +(100, 50).
    EXPECT_EQ(g.leaf->getBounds(&stage), (rt::Rect{80, 70, 20, 10}));
    EXPECT_EQ(g.leaf->getBounds(g.outer.get()), (rt::Rect{10, 0, 5, 10}));
    // A null target space means the object's own coordinates, which leave out its position, scale
    // and rotation.
    EXPECT_EQ(g.outer->getBounds(nullptr), (rt::Rect{10, 0, 5, 10}));
    // Width and height are measured in the parent's space. The 5x10 content is turned by 90
    // degrees and doubled, so its height of 10 becomes a width of 20 and its width of 5 a height
    // of 10.
    EXPECT_DOUBLE_EQ(g.outer->width(), 20);
    EXPECT_DOUBLE_EQ(g.outer->height(), 10);

    // The corner (10, 20) becomes (15, 10) in outer, turns to (-10, 15), doubles to (-20, 30) and
    // lands on (80, 80). The way back must undo each step.
    const rt::Point global = g.leaf->localToGlobal({10, 20});
    EXPECT_NEAR(global.x, 80, 1e-9);
    EXPECT_NEAR(global.y, 80, 1e-9);
    const rt::Point back = g.leaf->globalToLocal(global);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 20, 1e-9);

    // On the stage the leaf covers x 80 to 100 and y 70 to 80. The second point lies above it and
    // the third is one pixel to its left.
    EXPECT_TRUE(g.leaf->hitTestPoint(85, 75, true));
    EXPECT_FALSE(g.leaf->hitTestPoint(85, 65, true));
    EXPECT_FALSE(g.leaf->hitTestPoint(79, 75, false));

    // Writing width scales so that the parent-space width matches.
    auto box = stage.addChild(named("box"));
    box->graphics().beginFill(0);
    box->graphics().drawRect(0, 0, 40, 10);
    // The drawing is 40 wide, so a width of 100 is stored as a scale of 100 / 40 = 2.5.
    box->setWidth(100);
    EXPECT_DOUBLE_EQ(box->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(box->width(), 100);
    auto empty = stage.addChild(named("empty"));
    empty->setWidth(50);  // no content: nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST(Tree, MatrixRoundTripAndRotationRange) {
    Sprite s;
    // Angles are brought into the range above -180 up to and including 180, so 270 reads back as
    // -90 and -180 as 180.
    s.setRotation(270);
    EXPECT_DOUBLE_EQ(s.rotation(), -90);
    s.setRotation(-180);
    EXPECT_DOUBLE_EQ(s.rotation(), 180);
    // The steps apply from left to right: scale, rotate, move. acos(0) is a quarter turn, and a
    // third of it is 30 degrees. Reading the matrix back must put the mirroring on scaleY and not
    // turn it into another angle.
    s.setMatrix(rt::Matrix::scaling(3, -2).then(rt::Matrix::rotation(std::acos(0.0) / 3)).then(rt::Matrix::translation(5, 6)));
    EXPECT_NEAR(s.scaleX(), 3, 1e-9);
    EXPECT_NEAR(s.scaleY(), -2, 1e-9);
    EXPECT_NEAR(s.rotation(), 30, 1e-9);
    EXPECT_DOUBLE_EQ(s.x(), 5);
}

TEST(Tree, MaskClipsBoundsAndShapeHits) {
    rt::Stage stage;
    auto content = stage.addChild(named("content"));
    content->graphics().beginFill(0);
    content->graphics().drawRect(0, 0, 100, 100);
    auto mask = stage.addChild(named("mask"));
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(20, 20, 10, 10);
    content->setMask(mask);
    // The mask cuts the 100x100 content down to the part both share, so the bounds shrink to the
    // mask's own rectangle.
    EXPECT_EQ(content->getBounds(&stage), (rt::Rect{20, 20, 10, 10}));
    EXPECT_TRUE(content->hitTestPoint(25, 25, true));
    EXPECT_FALSE(content->hitTestPoint(50, 50, true));
    // A mask masks one object: giving it to another takes it away.
    auto other = stage.addChild(named("other"));
    other->setMask(mask);
    EXPECT_EQ(content->mask(), nullptr);
    EXPECT_EQ(mask->maskOwner(), other.get());
}

// --- events ------------------------------------------------------------------

struct EventLog {
    std::vector<std::string> entries;
    // The callback keeps a pointer to this log, so the log must still exist whenever a listener
    // fires. An entry reads listener:type@target, which tells a bubbled event from one the
    // listener received as its own target.
    rt::Callback recorder(const std::string& who) {
        return rt::Callback::fromFunction([this, who](rt::Event& e) {
            auto* target = dynamic_cast<DisplayObject*>(e.target());
            entries.push_back(who + ":" + e.type() + "@" + (target ? target->name() : "?"));
        });
    }
    // The listener's name is copied at this moment, so an object must be named before it is passed
    // in.
    void listen(DisplayObject& o, std::initializer_list<const char*> types) {
        for (const char* t : types) o.addEventListener(t, recorder(o.name()));
    }
};

TEST(Tree, StageEventsReachTheWholeSubtreeInOrder) {
    rt::Stage stage;
    stage.setName("stage");
    EventLog log;
    const auto types = {rt::Event::ADDED, rt::Event::ADDED_TO_STAGE, rt::Event::REMOVED, rt::Event::REMOVED_FROM_STAGE};
    auto holder = named("holder");
    auto a = holder->addChild(named("a"));
    auto b = a->addChild(named("b"));
    log.listen(stage, {rt::Event::ADDED, rt::Event::REMOVED});
    log.listen(*holder, types);
    log.listen(*a, types);
    log.listen(*b, types);

    // "added" is sent once, for the subtree's top, and bubbles. "addedToStage" goes to each object
    // in turn, parents before children, and does not bubble: otherwise holder would also log the
    // ones of a and b.
    stage.addChild(holder);
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "holder:added@holder", "stage:added@holder",  // bubbles up
                               "holder:addedToStage@holder", "a:addedToStage@a", "b:addedToStage@b"}));
    EXPECT_EQ(b->stage(), &stage);

    log.entries.clear();
    // The stage still hears "removed", so that event travels along the old chain of parents, ahead
    // of the "removedFromStage" round.
    stage.removeChild(holder.get());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"holder:removed@holder", "stage:removed@holder",
                                                     "holder:removedFromStage@holder", "a:removedFromStage@a",
                                                     "b:removedFromStage@b"}));
    EXPECT_EQ(b->stage(), nullptr);

    // Adding below a parent that is off the stage gives only "added".
    log.entries.clear();
    auto c = named("c");
    log.listen(*c, types);
    b->addChild(c);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"c:added@c", "b:added@c", "a:added@c", "holder:added@c"}));
}

TEST(Tree, ListenerRemovingTheChildDuringAddedToStage) {
    rt::Stage stage;
    auto a = named("a");
    auto b = a->addChild(named("b"));
    bool bHeard = false;
    // Changes the tree while the stage news is still being handed down. The walk must therefore
    // check that an object is still on the stage before telling it.
    a->addEventListener(rt::Event::ADDED_TO_STAGE,
                        rt::Callback::fromFunction([&](rt::Event&) { a->removeChild(b.get()); }));
    b->addEventListener(rt::Event::ADDED_TO_STAGE, rt::Callback::fromFunction([&](rt::Event&) { bHeard = true; }));
    stage.addChild(a);
    EXPECT_FALSE(bHeard);  // it left before its turn came
    EXPECT_EQ(b->stage(), nullptr);
    EXPECT_EQ(a->stage(), &stage);
}

TEST(Tree, CaptureTargetAndBubblePhases) {
    Sprite top;
    top.setName("top");
    auto mid = top.addChild(named("mid"));
    auto leaf = mid->addChild(named("leaf"));
    std::vector<std::string> seen;
    auto rec = [&](const std::string& who) {
        return rt::Callback::fromFunction([&seen, who](rt::Event& e) {
            seen.push_back(who + std::to_string(static_cast<int>(e.eventPhase())));
        });
    };
    // Each object gets one capture listener and one ordinary listener. The number in an entry is
    // the phase: 1 for capture, 2 for the target, 3 for bubbling. The leaf's capture listener
    // stays silent, because capture covers only the ancestors of the target.
    for (auto* o : std::initializer_list<DisplayObject*>{&top, mid.get(), leaf.get()}) {
        o->addEventListener("ping", rec(o->name() + "-cap"), true);
        o->addEventListener("ping", rec(o->name()));
    }
    rt::Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(seen, (std::vector<std::string>{"top-cap1", "mid-cap1", "leaf2", "mid3", "top3"}));

    seen.clear();
    // Without bubbling the capture phase still runs, and only the way back up is left out.
    rt::Event flat("ping", false);
    leaf->dispatchEvent(flat);
    EXPECT_EQ(seen, (std::vector<std::string>{"top-cap1", "mid-cap1", "leaf2"}));

    // Stopping in the capture phase keeps the event from the target.
    seen.clear();
    // Added after the recorder on the same object, so "top-cap1" is already logged when the event
    // stops. Nothing below top hears it.
    top.addEventListener("ping", rt::Callback::fromFunction([](rt::Event& e) { e.stopPropagation(); }), true);
    rt::Event stopped("ping", true);
    leaf->dispatchEvent(stopped);
    EXPECT_EQ(seen, (std::vector<std::string>{"top-cap1"}));
    EXPECT_TRUE(leaf->willTrigger("ping"));
    EXPECT_FALSE(leaf->willTrigger("pong"));
}

TEST(Tree, StageResizeIsAnnouncedOnlyOnChange) {
    rt::Stage stage(100, 80);
    int resizes = 0;
    stage.addEventListener(rt::Event::RESIZE, rt::Callback::fromFunction([&](rt::Event&) { ++resizes; }));
    // Sets the size the stage already has, which must stay silent. Only the next call counts.
    stage.setStageSize(100, 80);
    stage.setStageSize(300, 200);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage.stageWidth(), 300);
    EXPECT_EQ(stage.stageHeight(), 200);
    EXPECT_EQ(stage.frameRate(), 60);
}

} // namespace
