/*
 * Keeps the tree of display objects with its transforms, bounds, hit tests, masks, events and
 * cache invalidation. Property setters change a field and then walk up the parents, marking cached
 * renders as stale and telling the stage. Containers dispatch events while they link and unlink
 * children, and a listener may change the tree, so parent and index are checked again afterwards.
 * Children and masks are owned through shared pointers, while the parent, stage and mask owner
 * pointers back are raw and must be cleared when the link ends. The lists of live objects are
 * global and have no locking.
 */
#include "runtime/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "runtime/display/Stage.hpp"

namespace rt {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90 and -180
// becomes 180. NaN and infinity become 0.
double normalizeDegrees(double deg) {
    if (!std::isfinite(deg)) return 0;
    // fmod keeps the sign and stays within 360 either way, so one correction below is enough.
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    return r;
}

// Bounds of o (content and children) under m, which maps o's local space
// to the wanted space. Masks clip the bounds of what they mask; an object
// that is a mask adds nothing by itself.
Rect boundsUnder(const DisplayObject& o, const Matrix& m) {
    Rect r = m.mapRect(o.contentBounds());
    if (const auto* c = o.asContainer()) {
        for (const auto& child : c->children()) {
            if (child->maskOwner()) continue;
            // The child's matrix applies first, then m. Carrying one combined matrix down avoids
            // boxing boxes at each level, which would widen the result under rotation.
            r = r.united(boundsUnder(*child, child->matrix().then(m)));
        }
    }
    if (const auto& mask = o.mask()) {
        // The mask lives in the parent's space of its owner when it has no
        // parent of its own, else wherever its parent puts it.
        Matrix maskToOwner = mask->parent()
                                 ? mask->concatenatedMatrix().then(o.concatenatedMatrix().inverted())
                                 : mask->matrix().then(o.matrix().inverted());
        // Only the mask's box counts here; its actual shape is asked in maskContains.
        r = r.intersected(boundsUnder(*mask, maskToOwner.then(m)));
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------- DisplayObject

// Every live display object, in creation order, for frame events of
// objects that are not on a stage.
namespace {
DisplayObject* liveHead = nullptr;
DisplayObject* liveTail = nullptr;
// Numbers are not reused, so the order of the map below is creation order.
std::uint64_t nextLiveOrder = 0;
// The live objects with an "enterFrame" listener, by creation order: the
// frame broadcast reads this instead of asking every live object.
std::map<std::uint64_t, DisplayObject*>& enterFrameListeners() {
    // Built on first use, so it is ready even for an object created during static initialisation.
    static std::map<std::uint64_t, DisplayObject*> listeners;
    return listeners;
}
} // namespace

DisplayObject::DisplayObject() {
    prevLive_ = liveTail;
    if (liveTail) liveTail->nextLive_ = this;
    else liveHead = this;
    liveTail = this;
    liveOrder_ = nextLiveOrder++;
}

void DisplayObject::listenersChanged(const std::string& type) {
    if (type != Event::ENTER_FRAME) return;
    // Asks for the present state instead of being told what changed. Repeated calls do no harm:
    // emplace leaves an existing entry alone and erase ignores a missing one.
    listensToEnterFrame_ = hasEventListener(type);
    if (listensToEnterFrame_) enterFrameListeners().emplace(liveOrder_, this);
    else enterFrameListeners().erase(liveOrder_);
}

DisplayObject::~DisplayObject() {
    // The map and the live list hold raw pointers, so both must let go of this object before it is
    // gone.
    if (listensToEnterFrame_) enterFrameListeners().erase(liveOrder_);
    (prevLive_ ? prevLive_->nextLive_ : liveHead) = nextLive_;
    (nextLive_ ? nextLive_->prevLive_ : liveTail) = prevLive_;
    // The mask may live on through other owners and must not keep pointing here.
    if (mask_) mask_->maskOwner_ = nullptr;
    if (maskOwner_) maskOwner_->mask_.reset();  // not reached while the owner holds us
}

void DisplayObject::setX(double v) {
    if (matrix_.tx == v) return;
    matrix_.tx = v;
    invalidateInParent();
}

void DisplayObject::setY(double v) {
    if (matrix_.ty == v) return;
    matrix_.ty = v;
    invalidateInParent();
}

// Size of the box in the parent's space, so scale, rotation, children and masks all count.
double DisplayObject::width() const { return boundsInParent().width; }
double DisplayObject::height() const { return boundsInParent().height; }

void DisplayObject::setWidth(double v) {
    const double w = width();
    // Without a width there is no ratio to scale by, so the call changes nothing.
    if (w <= 0 || !std::isfinite(v)) return;
    // The current scale is multiplied by the missing factor: scaleX -2 at width 100, set to 50,
    // becomes -1, so a mirrored object stays mirrored.
    setScaleX(scaleX_ * v / w);
}

void DisplayObject::setHeight(double v) {
    const double h = height();
    if (h <= 0 || !std::isfinite(v)) return;
    setScaleY(scaleY_ * v / h);
}

void DisplayObject::setScaleX(double v) {
    // A NaN or infinity let in here would spread through the matrix into bounds and hit tests.
    if (!std::isfinite(v) || scaleX_ == v) return;
    scaleX_ = v;
    recomposeMatrix();
}

void DisplayObject::setScaleY(double v) {
    if (!std::isfinite(v) || scaleY_ == v) return;
    scaleY_ = v;
    recomposeMatrix();
}

void DisplayObject::setRotation(double degrees) {
    const double r = normalizeDegrees(degrees);
    if (rotation_ == r) return;
    rotation_ = r;
    recomposeMatrix();
}

// Rebuilds the matrix from the two scales and the angle and leaves tx and ty alone. A skew that
// came in through setMatrix is not stored in those three values, so it is gone after the next
// change of scale or rotation.
void DisplayObject::recomposeMatrix() {
    const double rad = rotation_ / kDegrees;
    // Exact values for the right angles keep bounds free of 1e-16 noise.
    double cs = std::cos(rad), sn = std::sin(rad);
    if (rotation_ == 90 || rotation_ == -90) cs = 0;
    // -180 needs no test because normalizeDegrees turns it into 180.
    if (rotation_ == 180 || rotation_ == 0) sn = 0;
    matrix_.a = scaleX_ * cs;
    matrix_.b = scaleX_ * sn;
    matrix_.c = -scaleY_ * sn;
    matrix_.d = scaleY_ * cs;
    invalidateInParent();
}

void DisplayObject::setMatrix(const Matrix& m) {
    matrix_ = m;
    // The scales are the lengths of the transformed unit axes.
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // Lengths lose the sign, so a mirroring is always booked on Y. A flip in x (a = -1, d = 1)
    // reads as scaleX 1, scaleY -1 and rotation 180, which recomposes to the same matrix.
    if (m.determinant() < 0) scaleY_ = -scaleY_;
    // With scaleX 0 the x axis has no direction to read an angle from.
    rotation_ = scaleX_ != 0 ? normalizeDegrees(std::atan2(m.b, m.a) * kDegrees) : 0;
    invalidateInParent();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix_;
    // Each parent's matrix is applied after those below it, the topmost object's included.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.then(p->matrix_);
    return m;
}

void DisplayObject::setAlpha(double v) {
    // clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (alpha_ == v) return;
    alpha_ = v;
    invalidateInParent();
}

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    invalidateInParent();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == this || m == mask_) return;
    if (mask_) mask_->maskOwner_ = nullptr;
    // Going through the old owner's setMask also invalidates what that owner showed. The parameter
    // m holds a share of its own, so the mask survives being dropped there.
    if (m && m->maskOwner_) m->maskOwner_->setMask(nullptr);  // a mask masks one object
    mask_ = std::move(m);
    if (mask_) mask_->maskOwner_ = this;
    invalidateInParent();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (cacheAsBitmap_ == v) return;
    cacheAsBitmap_ = v;
    if (!v) renderCache_.reset();
    invalidateInParent();
}

void DisplayObject::setFilters(FilterList f) {
    if (f == filters_) return;
    filters_ = std::move(f);
    // Filters make this object's own cached render stale as well; position, alpha and colour
    // transform only affect the caches above it.
    invalidateContent();
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (ct == colorTransform_) return;
    colorTransform_ = ct;
    invalidateInParent();
}

ColorTransform DisplayObject::concatenatedColorTransform() const {
    ColorTransform total;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        ColorTransform own = o->colorTransform_;
        // Alpha is folded into a copy, so the stored colour transform stays as it was set.
        own.alphaMultiplier *= o->alpha_;
        total = own.concat(total);
    }
    return total;
}

DisplayObject* DisplayObject::root() const {
    // An object without a parent is its own root.
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    // Without a target the bounds are in the object's own space, before its own matrix.
    if (!targetSpace || targetSpace == this) return boundsUnder(*this, Matrix{});
    // Goes up to the space above the topmost object and down again through the inverse of the
    // target's matrix.
    const Matrix toTarget = concatenatedMatrix().then(targetSpace->concatenatedMatrix().inverted());
    return boundsUnder(*this, toTarget);
}

Rect DisplayObject::boundsInParent() const { return boundsUnder(*this, matrix_); }

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    // The plain test uses the box; x and y are in the space above the topmost object, as for
    // globalToLocal.
    if (!shapeFlag) return boundsUnder(*this, concatenatedMatrix()).contains(x, y);
    const Point global{x, y};
    // The object's own mask is tested here because hitTestShape looks only at the masks of
    // children.
    if (mask_ && !maskContains(*this, global)) return false;
    return hitTestShape(globalToLocal(global));
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    const Rect a = boundsUnder(*this, concatenatedMatrix());
    const Rect b = boundsUnder(other, other.concatenatedMatrix());
    // Compares boxes only, so two round shapes can count as touching at their corners.
    return !a.intersected(b).empty();
}

bool DisplayObject::hitTestShape(Point local) const { return hitTestContent(local.x, local.y); }

void DisplayObject::describe(Description& d) const { d.className = className(); }

void DisplayObject::invalidateContent() { invalidateUp(this); }
void DisplayObject::invalidateInParent() { invalidateUp(parent_ ? static_cast<DisplayObject*>(parent_) : nullptr); }

void DisplayObject::invalidateUp(DisplayObject* from) {
    // A mask's change shows through the object it masks.
    if (maskOwner_ && maskOwner_ != from) {
        // The masked object may sit in another branch of the tree, so its own chain of parents has
        // to be marked too.
        for (DisplayObject* o = maskOwner_; o; o = o->parent_)
            if (o->renderCache_) o->renderCache_->valid = false;
    }
    // Starts at this object so that the stage can be found even when there is no parent to walk
    // through.
    DisplayObject* last = this;
    for (DisplayObject* o = from; o; o = o->parent_) {
        if (o->renderCache_) o->renderCache_->valid = false;
        last = o;
    }
    for (DisplayObject* o = last; o; o = o->parent_) last = o;
    // The topmost object's stage is told even if no cache was marked on the way.
    if (Stage* s = last->stage_) s->noteSceneChanged();
}

bool DisplayObject::dispatchEvent(Event& e) {
    // The path is fixed when the dispatch starts, and its objects are kept
    // alive until it ends even if a listener takes them off the tree.
    std::vector<DisplayObject*> path;
    std::vector<std::shared_ptr<DisplayObject>> keep;
    // The target is held as well, since a listener could drop its last other owner.
    keep.push_back(handle());
    for (DisplayObject* p = parent_; p; p = p->parent_) {
        path.push_back(p);
        keep.push_back(p->handle());
    }
    e.beginDispatch(this);
    // The path was collected from the parent outwards, so capturing runs through it backwards,
    // from the top down to the parent.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        (*it)->deliver(e, EventPhase::Capturing);
        if (e.propagationStopped()) return !e.isDefaultPrevented();
    }
    deliver(e, EventPhase::AtTarget);
    if (e.bubbles()) {
        for (DisplayObject* p : path) {
            // Checked before each parent, so a stop at the target already prevents bubbling.
            if (e.propagationStopped()) break;
            p->deliver(e, EventPhase::Bubbling);
        }
    }
    e.setCurrentTarget(nullptr);
    e.setEventPhase(EventPhase::None);
    // False means that a listener prevented the default action.
    return !e.isDefaultPrevented();
}

bool DisplayObject::willTrigger(const std::string& type) const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (o->hasEventListener(type)) return true;
    return false;
}

void DisplayObject::setParentInternal(DisplayObjectContainer* p) { parent_ = p; }

void DisplayObject::setStageInternal(Stage* s) {
    // Nothing happens for an unchanged stage, so the stage hears of each departure once.
    if (stage_ == s) return;
    Stage* old = stage_;
    stage_ = s;
    // Told only when the object ends up on no stage, and by then stage_ is already null.
    if (old && !s) old->objectLeft(this);
}

bool maskContains(const DisplayObject& owner, Point global) {
    const auto& mask = owner.mask();
    if (!mask) return true;
    // Same rule as in boundsUnder: a mask without a parent is placed in the space of its owner's
    // parent.
    const Matrix maskToGlobal = mask->parent()
                                    ? mask->concatenatedMatrix()
                                    : mask->matrix().then(owner.parent() ? owner.parent()->concatenatedMatrix()
                                                                         : Matrix{});
    // The mask's own visible flag is not asked, so a hidden mask still masks.
    return mask->hitTestShape(maskToGlobal.inverted().apply(global));
}

// ---------------------------------------------------------------- container

namespace {

// Clears stage pointers of a subtree without telling anyone: used while the
// stage itself is going away.
void forgetStage(DisplayObject& o) {
    o.setStageQuietly(nullptr);
    if (auto* c = o.asContainer())
        for (const auto& child : c->children()) forgetStage(*child);
}

} // namespace

void DisplayObject::setStageQuietly(Stage* s) { stage_ = s; }

bool DisplayObject::anyListensToEnterFrame() { return !enterFrameListeners().empty(); }

// Hands out owning pointers, so the caller can dispatch while listeners drop objects. Both
// branches give creation order; the one for enterFrame merely avoids walking all live objects. An
// object with an empty handle is left out.
std::vector<std::shared_ptr<DisplayObject>> DisplayObject::liveObjectsListeningTo(const std::string& type) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    if (type == Event::ENTER_FRAME) {
        for (const auto& [order, o] : enterFrameListeners())
            if (auto h = o->handle()) out.push_back(std::move(h));
        return out;
    }
    for (DisplayObject* o = liveHead; o; o = o->nextLive_)
        if (o->hasEventListener(type))
            if (auto h = o->handle()) out.push_back(std::move(h));
    return out;
}

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) {
        // Children can outlive the container through other owners, so their raw pointers to it and
        // to the stage are cleared.
        child->parent_ = nullptr;
        forgetStage(*child);
    }
}

bool DisplayObjectContainer::insertChild(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return false;
    // Refuses the container itself and its ancestors, which would close the tree into a loop.
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) return false;
    if (index < 0) return false;
    if (child->parent_ == this) {
        // Already ours: only the order changes.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return true;
    }
    // INT_MAX stands for the end of the list. Otherwise, with three children, index 3 appends and
    // 4 is refused.
    if (index > numChildren() && index != INT_MAX) return false;
    if (child->parent_) child->parent_->removeChild(child.get());

    // Counted again because leaving the old parent runs listeners, which may have shortened this
    // list since the check above.
    const int at = std::min(index, numChildren());
    children_.insert(children_.begin() + at, child);
    child->setParentInternal(this);
    invalidateContent();

    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // A listener of the added event may have moved the child elsewhere; then it gets no stage from
    // here.
    if (stage_ && child->parent_ == this) {
        // The whole subtree gets its stage before the broadcast, because broadcastToSubtree skips
        // objects without one.
        child->setStageInternal(stage_);
        broadcastToSubtree(*child, Event::ADDED_TO_STAGE);
    }
    return true;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    // Holds the child through the events and the erase, and is what the caller gets back.
    std::shared_ptr<DisplayObject> keep = children_[static_cast<std::size_t>(index)];

    // Listeners hear of the removal while the child is still in place.
    Event removed(Event::REMOVED, true);
    keep->dispatchEvent(removed);
    // Sent while the stage pointers are still set, since the broadcast needs them.
    if (stage_ && keep->stage_) broadcastToSubtree(*keep, Event::REMOVED_FROM_STAGE);

    // A listener may have moved it already.
    const int now = getChildIndex(keep.get());
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        // Stage first: the stage looks at the parent to see where the
        // pointer is left.
        keep->setStageInternal(nullptr);
        keep->setParentInternal(nullptr);
        invalidateContent();
    }
    return keep;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    return removeChild(children_[static_cast<std::size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (begin < 0) begin = 0;
    // The end is inclusive and clamped: with three children, 1 to 99 removes the last two. An
    // empty container gives -1 and returns below.
    end = std::min(end, numChildren() - 1);
    if (begin > end) return;
    std::vector<DisplayObject*> leaving;
    for (int i = begin; i <= end; ++i) leaving.push_back(children_[static_cast<std::size_t>(i)].get());
    for (DisplayObject* c : leaving) removeChild(c);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const { return childAt(index).get(); }

std::shared_ptr<DisplayObject> DisplayObjectContainer::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

// Follows names joined by dots, such as "panel.title", one level per part. It takes the first
// child of each name and does not try a second one of the same name if the rest of the path fails.
DisplayObject* DisplayObjectContainer::findByPath(std::string_view path) const {
    const DisplayObjectContainer* at = this;
    DisplayObject* found = nullptr;
    while (true) {
        const auto dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        // Empty parts ("a..b", a trailing dot) and a step into an object that is no container give
        // null.
        if (part.empty() || !at) return nullptr;
        found = at->getChildByName(part);
        if (!found) return nullptr;
        if (dot == std::string_view::npos) return found;
        path.remove_prefix(dot + 1);
        at = found->asContainer();
    }
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    // The parent check rejects foreign objects without searching the list.
    if (!child || child->parent_ != this) return -1;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0 || index < 0 || index >= numChildren()) return false;
    if (from == index) return true;
    auto keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    // The index is the final position, counted after the erase: moving A from 0 to 2 in A B C
    // gives B C A.
    children_.insert(children_.begin() + index, std::move(keep));
    invalidateContent();
    return true;
}

bool DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    // An object that is not a child here gives -1, which swapChildrenAt refuses.
    return swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

bool DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) return false;
    if (a != b) {
        std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
        invalidateContent();
    }
    return true;
}

bool DisplayObjectContainer::contains(const DisplayObject* o) const {
    // The container counts as containing itself; null gives false.
    for (; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

bool DisplayObjectContainer::hitTestShape(Point local) const {
    // Runs from the last child to the first and stops at the first hit. Hidden children and
    // children that serve as masks cannot be hit.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const DisplayObject& c = **it;
        if (!c.visible() || c.maskOwner()) continue;
        const Point cl = c.matrix().inverted().apply(local);
        // maskContains expects a global point, so the child's local point is mapped back up.
        if (c.mask() && !maskContains(c, c.localToGlobal(cl))) continue;
        if (c.hitTestShape(cl)) return true;
    }
    return hitTestContent(local.x, local.y);
}

void DisplayObjectContainer::setStageInternal(Stage* s) {
    DisplayObject::setStageInternal(s);
    // Children are visited even when this object's own stage did not change, so a differing one
    // below is brought in line.
    for (const auto& c : children_) c->setStageInternal(s);
}

SubtreeSnapshot snapshotSubtree(DisplayObject& root) {
    SubtreeSnapshot snapshot;
    // Takes itself as a parameter because a lambda has no name to recurse by. Parents are listed
    // before their children.
    auto collect = [&](auto& self, DisplayObject& n) -> void {
        snapshot.order.push_back(&n);
        // The handles keep the raw pointers in `order` valid for as long as the snapshot lives.
        snapshot.keep.push_back(n.handle());
        if (auto* c = n.asContainer())
            for (const auto& child : c->children()) self(self, *child);
    };
    collect(collect, root);
    return snapshot;
}

void broadcastToSubtree(DisplayObject& o, const std::string& type) {
    // Fixed list first: listeners may change the tree while it runs.
    const SubtreeSnapshot subtree = snapshotSubtree(o);
    for (DisplayObject* n : subtree.order) {
        // An object that a listener already took off the stage is skipped.
        if (!n->stage()) continue;
        // A new event for each object, so a listener that stops one does not silence the rest.
        Event e(type);
        n->dispatchEvent(e);
    }
}

} // namespace rt
