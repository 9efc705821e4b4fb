/*
 * Turns pointer, touch, wheel and key input into events on the display tree, and moves the tree on
 * by a frame at a time. The pointer entry points store the position and modifiers first, then pick
 * the target by walking the tree from front to back, bring the over state up to date through
 * updateOver(), and dispatch. Listeners run synchronously and may change the tree in the middle of
 * any of this, so targets are picked again after over events and state is written before
 * dispatching. The object pointers held here do not own their objects; objectLeft() must clear or
 * move them when an object leaves.
 */
#include "runtime/display/Stage.hpp"

#include <algorithm>
#include <vector>

#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace rt {

namespace {

// Whether a pointer at `global` can reach c at all: visible, not a mask,
// inside its mask.
bool reachable(const DisplayObject& c, Point global) {
    if (!c.visible() || c.maskOwner()) return false;
    return !c.mask() || maskContains(c, global);
}

// The point goes from global straight into the area's own space, so the area need not be a child
// of the sprite that uses it.
bool hitAreaHit(const DisplayObject& area, Point global) {
    return area.hitTestShape(area.globalToLocal(global));
}

// The topmost pointer target inside c, or nullptr. Plain display objects
// (shapes, bitmaps) count as the content of the container they are in; a
// container that keeps its children from the pointer is hit as a whole;
// anything with mouse input disabled lets the pointer through to what lies
// below.
InteractiveObject* pickIn(DisplayObjectContainer& c, Point local, Point global) {
    const auto* sprite = dynamic_cast<const Sprite*>(&c);
    const DisplayObject* area = sprite ? sprite->hitArea() : nullptr;
    const auto& kids = c.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& child = **it;
        // The sprite's own hit area is not a target itself; it only decides at the end whether the
        // sprite is hit.
        if (&child == area || !reachable(child, global)) continue;
        // Takes the point from c's space into the child's, one matrix per level, so the recursion
        // needs no walk back up to the stage.
        const Point cl = child.matrix().inverted().apply(local);
        if (auto* cc = child.asContainer()) {
            if (cc->mouseChildren()) {
                // A null result does not end the search: the loop goes on to the siblings below
                // this container.
                if (auto* t = pickIn(*cc, cl, global)) return t;
            } else if (cc->mouseEnabled()) {
                const auto* cs = dynamic_cast<const Sprite*>(cc);
                const DisplayObject* ca = cs ? cs->hitArea() : nullptr;
                if (ca ? hitAreaHit(*ca, global) : cc->hitTestShape(cl)) return cc;
            }
        } else if (auto* io = child.asInteractive()) {
            if (io->mouseEnabled() && child.hitTestShape(cl)) return io;
        } else if (c.mouseEnabled() && child.hitTestShape(cl)) {
            return &c;
        }
    }
    // Reached when no child took the pointer. A set hit area then decides alone, and the
    // container's own content is not tested.
    if (!c.mouseEnabled()) return nullptr;
    if (area) return hitAreaHit(*area, global) ? &c : nullptr;
    return c.hitTestContent(local.x, local.y) ? &c : nullptr;
}

// o and its ancestors below the stage, innermost first.
std::vector<std::shared_ptr<DisplayObject>> rollChain(InteractiveObject* o, Stage* stage) {
    std::vector<std::shared_ptr<DisplayObject>> chain;
    // The handles keep the whole chain alive while roll listeners run. The stage is left out, so
    // it gets no roll events, and a null o gives an empty chain.
    for (DisplayObject* p = o; p && p != stage; p = p->parent()) chain.push_back(p->handle());
    return chain;
}

// An object counts as within itself, and a null inner is within nothing, so callers can pass unset
// pointers.
bool isWithin(const DisplayObject* inner, const DisplayObject* outer) {
    for (; inner; inner = inner->parent())
        if (inner == outer) return true;
    return false;
}

} // namespace

Stage::Stage(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {
    setStageQuietly(this);
}

Stage::~Stage() = default;

void Stage::setStageSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared after clamping: on a stage 0 wide, a width of -5 is no change and sends no event.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    noteSceneChanged();
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setFrameRate(double fps) {
    // Any other value, NaN included, leaves the old rate. The frame ticker divides by this rate,
    // so it must stay above zero.
    if (fps > 0 && fps <= 1000) frameRate_ = fps;
}

void Stage::setColor(std::uint32_t rgb) {
    // Drops the bits above the 24 colour bits: 0xFF336699 is kept as 0x336699.
    color_ = rgb & 0xFFFFFF;
    noteSceneChanged();
}

void Stage::setFocus(InteractiveObject* o) {
    // An object that is not on this stage clears the focus instead of being refused.
    if (o && o->stage() != this) o = nullptr;
    if (o == focus_) return;
    InteractiveObject* old = focus_;
    // Set before the events go out, so listeners already see the new focus.
    focus_ = o;
    if (old) {
        Event out("focusOut", true);
        old->dispatchEvent(out);
    }
    // A focusOut listener may have moved the focus or taken o off the stage; focusIn is then not
    // sent.
    if (focus_ && focus_ == o) {
        Event in("focusIn", true);
        o->dispatchEvent(in);
    }
}

namespace {

// Whether a frame has work in the tree: a clip whose playhead moves, or an
// object that listens to "enterFrame". A still screen has neither, and its
// frame then makes no fixed list of the tree.
bool playheadMoves(const DisplayObject& o) {
    auto* clip = dynamic_cast<const MovieClip*>(&o);
    return clip && clip->isPlaying() && clip->totalFrames() > 1;
}

bool frameMovesTree(const DisplayObject& o) {
    if (o.listensToEnterFrame() || playheadMoves(o)) return true;
    if (const auto* c = o.asContainer())
        for (const auto& child : c->children())
            if (frameMovesTree(*child)) return true;
    return false;
}

// Leaves enterFrame listeners out because wantsFrames() asks about those separately, for objects
// off the stage too.
bool anyPlayheadMoves(const DisplayObject& o) {
    if (playheadMoves(o)) return true;
    if (const auto* c = o.asContainer())
        for (const auto& child : c->children())
            if (anyPlayheadMoves(*child)) return true;
    return false;
}

} // namespace

void Stage::advanceFrame() {
    if (frameMovesTree(*this)) {
        // The list is fixed before anything moves, since playheads and listeners can add or remove
        // objects. Objects added during the frame are not in it, and the stage() checks below skip
        // those removed.
        const SubtreeSnapshot subtree = snapshotSubtree(*this);
        const auto& order = subtree.order;

        for (DisplayObject* o : order)
            if (auto* clip = dynamic_cast<MovieClip*>(o); clip && clip->stage() == this) clip->advancePlayhead();

        // enterFrame is a broadcast: every listener hears it as the target,
        // with no capture or bubble phase.
        for (DisplayObject* o : order) {
            if (!o->listensToEnterFrame() || o->stage() != this) continue;
            Event e(Event::ENTER_FRAME);
            // The qualified call bypasses the display objects' override, which would add the
            // capture and bubble phases.
            o->EventDispatcher::dispatchEvent(e);
        }
    }
    // Runs even when the tree is still, as objects off the stage are not part of the tree walk.
    for (const auto& o : DisplayObject::liveObjectsListeningTo(Event::ENTER_FRAME)) {
        if (o->stage()) continue;
        Event e(Event::ENTER_FRAME);
        o->EventDispatcher::dispatchEvent(e);
    }

    overMovedInFrame_ = false;
    if (pointerSeen_) {
        // Clips may have moved under a resting pointer, so the target is picked again without new
        // input. The old pointer is only compared, not followed.
        const InteractiveObject* before = over_;
        updateOver(pick(pointer_));
        overMovedInFrame_ = over_ != before;
    }
}

bool Stage::wantsFrames() const {
    // The over flag asks for one more frame after a change; if that frame leaves over_ alone, the
    // flag drops and frames can stop.
    return overMovedInFrame_ || DisplayObject::anyListensToEnterFrame() || anyPlayheadMoves(*this);
}

// ---------------------------------------------------------------- pointer

InteractiveObject* Stage::pick(Point global) {
    InteractiveObject* t = pickIn(*this, globalToLocal(global), global);
    // Falls back to the stage, so callers can use the result without a null check.
    return t ? t : this;
}

InteractiveObject* Stage::pointerTargetAt(double x, double y) { return pick(Point{x, y}); }

MouseEvent Stage::mouseEvent(const char* type, InteractiveObject* target, bool bubbles) {
    MouseEvent e(type, bubbles);
    e.stageX = pointer_.x;
    e.stageY = pointer_.y;
    // Local coordinates come from the stored pointer_, so entry points must update it before they
    // dispatch.
    const Point local = target->globalToLocal(pointer_);
    e.localX = local.x;
    e.localY = local.y;
    e.buttonDown = buttonDown_;
    e.modifiers = modifiers_;
    return e;
}

void Stage::dispatchMouse(const char* type, InteractiveObject* target, bool bubbles, InteractiveObject* related,
                          int delta) {
    if (!target) return;
    // A listener may drop the last other reference to the target while the event is still
    // travelling.
    auto keep = target->handle();
    MouseEvent e = mouseEvent(type, target, bubbles);
    e.relatedObject = related;
    e.delta = delta;
    target->dispatchEvent(e);
}

// Sends mouseOut, rollOut, rollOver and mouseOver in that order. Moving from B to C, both inside
// A, rolls out of B and over C; A is in both chains and hears no roll event.
void Stage::updateOver(InteractiveObject* target) {
    if (target == over_) return;
    InteractiveObject* old = over_;
    // Stored before any listener runs, so a nested call compares with the new target and
    // objectLeft() can correct it.
    over_ = target;
    auto keepOld = old ? old->handle() : nullptr;
    auto keepNew = target ? target->handle() : nullptr;
    const auto oldChain = rollChain(old, this);
    const auto newChain = rollChain(target, this);
    auto inChain = [](const std::vector<std::shared_ptr<DisplayObject>>& chain, const DisplayObject* o) {
        return std::any_of(chain.begin(), chain.end(), [o](const auto& p) { return p.get() == o; });
    };

    if (old && old->stage() == this) dispatchMouse(MouseEvent::MOUSE_OUT, old, true, target);
    for (const auto& o : oldChain)
        if (!inChain(newChain, o.get()) && o->stage() == this)
            dispatchMouse(MouseEvent::ROLL_OUT, o->asInteractive(), false, target);
    // Walks the chain backwards, so outer containers hear rollOver before inner ones, the reverse
    // of rollOut.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!inChain(oldChain, it->get()) && (*it)->stage() == this)
            dispatchMouse(MouseEvent::ROLL_OVER, (*it)->asInteractive(), false, old);
    if (target && target->stage() == this) dispatchMouse(MouseEvent::MOUSE_OVER, target, true, old);
}

void Stage::pointerMove(double x, double y, Modifiers m) {
    pointer_ = Point{x, y};
    pointerSeen_ = true;
    modifiers_ = m;
    // The dragged sprite moves before picking, so the target is found in the scene as it now
    // stands.
    moveDragged();
    InteractiveObject* t = pick(pointer_);
    updateOver(t);
    // A listener of the over/out events may have changed the scene.
    dispatchMouse(MouseEvent::MOUSE_MOVE, pick(pointer_));
}

void Stage::pointerDown(double x, double y, Modifiers m) {
    pointer_ = Point{x, y};
    pointerSeen_ = true;
    modifiers_ = m;
    updateOver(pick(pointer_));
    InteractiveObject* t = pick(pointer_);
    // Set after updateOver(), so over events caused by this press still report the button as up.
    // pressed_ is set before focus and mouse listeners run, so that objectLeft() can clear it.
    buttonDown_ = true;
    pressed_ = t;
    // A press elsewhere takes the focus only from an object that takes it by pressing; focus set
    // by code on other objects stays.
    if (t->takesFocusOnPress()) setFocus(t);
    else if (focus_ && focus_->takesFocusOnPress()) setFocus(nullptr);
    dispatchMouse(MouseEvent::MOUSE_DOWN, t);
}

void Stage::pointerUp(double x, double y, Modifiers m) {
    pointer_ = Point{x, y};
    pointerSeen_ = true;
    modifiers_ = m;
    updateOver(pick(pointer_));
    InteractiveObject* t = pick(pointer_);
    // t is still read after the mouseUp listeners have run.
    auto keep = t->handle();
    buttonDown_ = false;
    // Only compared below. If the pressed object left the stage before the release, objectLeft()
    // has nulled it and no click follows.
    InteractiveObject* pressed = pressed_;
    pressed_ = nullptr;
    dispatchMouse(MouseEvent::MOUSE_UP, t);
    // No click when the release is elsewhere, or a mouseUp listener took
    // the object off the stage.
    if (pressed != t || t->stage() != this) return;
    const std::int64_t now = getTimer();
    // The limit is inclusive: clicks at 1000 and 1500 make a double click, while 1000 and 1501
    // make two single ones. The double click replaces the second click event.
    if (t->doubleClickEnabled() && lastClick_ == t && now - lastClickMs_ <= DOUBLE_CLICK_MS) {
        // Forgetting the click makes a third quick one count as a first again.
        lastClick_ = nullptr;
        dispatchMouse(MouseEvent::DOUBLE_CLICK, t);
    } else {
        lastClick_ = t;
        lastClickMs_ = now;
        dispatchMouse(MouseEvent::CLICK, t);
    }
}

void Stage::pointerLeave() {
    // Must come with pointerSeen_ cleared, or the next frame would pick at the old position and
    // bring the over state back.
    updateOver(nullptr);
    pointerSeen_ = false;
}

void Stage::wheel(double x, double y, int delta, Modifiers m) {
    pointer_ = Point{x, y};
    pointerSeen_ = true;
    modifiers_ = m;
    updateOver(pick(pointer_));
    dispatchMouse(MouseEvent::MOUSE_WHEEL, pick(pointer_), true, nullptr, delta);
}

void Stage::touchBegin(int id, double x, double y) {
    // -1 means no primary finger, so ids must be 0 or more. A second finger held while the first
    // lifts does not take over; only a new touchBegin() does.
    if (primaryTouch_ >= 0) return;
    primaryTouch_ = id;
    pointerMove(x, y);
    pointerDown(x, y);
}

void Stage::touchMove(int id, double x, double y) {
    if (id == primaryTouch_) pointerMove(x, y);
}

void Stage::touchEnd(int id, double x, double y) {
    if (id != primaryTouch_) return;
    primaryTouch_ = -1;
    pointerUp(x, y);
    // The finger has left the screen: nothing is under it any more.
    pointerLeave();
}

void Stage::dispatchKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode, Modifiers m) {
    InteractiveObject* t = focus_ ? focus_ : this;
    auto keep = t->handle();
    KeyboardEvent e(type);
    e.keyCode = keyCode;
    e.charCode = charCode;
    e.modifiers = m;
    t->dispatchEvent(e);
}

void Stage::keyDown(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m) {
    dispatchKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, m);
}

void Stage::keyUp(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m) {
    dispatchKey(KeyboardEvent::KEY_UP, keyCode, charCode, m);
}

bool Stage::handCursorWanted() const {
    // An ancestor's wish counts too, so a child without one still shows its button's hand.
    for (DisplayObject* o = over_; o; o = o->parent())
        if (auto* io = o->asInteractive(); io && io->wantsHandCursor()) return true;
    return false;
}

// ---------------------------------------------------------------- drag

void Stage::beginDrag(Sprite& s, bool lockCenter, const std::optional<Rect>& bounds) {
    if (s.stage() != this) return;
    drag_.target = &s;
    drag_.bounds = bounds;
    const Point at = s.parent() ? s.parent()->globalToLocal(pointer_) : pointer_;
    // With the sprite at x 100 and the pointer at 130 in the parent's space the offset is -30, so
    // a pointer at 150 puts the sprite at 120. With lockCenter the offset is zero and the sprite
    // jumps at once.
    drag_.offset = lockCenter ? Point{} : Point{s.x() - at.x, s.y() - at.y};
    if (lockCenter) moveDragged();
}

void Stage::endDrag(Sprite& s) {
    // Ending the drag of a sprite that is not the dragged one changes nothing.
    if (drag_.target == &s) drag_ = Drag{};
}

void Stage::moveDragged() {
    Sprite* s = drag_.target;
    if (!s) return;
    const Point at = s->parent() ? s->parent()->globalToLocal(pointer_) : pointer_;
    double nx = at.x + drag_.offset.x, ny = at.y + drag_.offset.y;
    if (const auto& b = drag_.bounds) {
        // std::clamp needs its low bound first, and a rectangle's edges may be reversed: left 100
        // and right 60 give the range 60 to 100, so 110 becomes 100.
        nx = std::clamp(nx, std::min(b->left(), b->right()), std::max(b->left(), b->right()));
        ny = std::clamp(ny, std::min(b->top(), b->bottom()), std::max(b->top(), b->bottom()));
    }
    s->setX(nx);
    s->setY(ny);
}

void Stage::objectLeft(DisplayObject* o) {
    // The pointer stays over what remains of the scene (the removed
    // object's parent), so leaving it later sends the right roll events.
    if (over_ && isWithin(over_, o)) {
        DisplayObjectContainer* p = o->parent();
        over_ = p && p->stage() == this ? p : nullptr;
    }
    // Containing o is enough to be cleared, so a removed container also ends a press, focus or
    // drag inside it. No focusOut is sent.
    if (isWithin(pressed_, o)) pressed_ = nullptr;
    if (isWithin(lastClick_, o)) lastClick_ = nullptr;
    if (isWithin(focus_, o)) focus_ = nullptr;
    if (isWithin(drag_.target, o)) drag_ = Drag{};
}

} // namespace rt
