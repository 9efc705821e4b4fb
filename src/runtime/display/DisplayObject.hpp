#pragma once
// The display tree: DisplayObject (transform, appearance, bounds, hit
// tests), InteractiveObject (pointer participation) and
// DisplayObjectContainer (ordered children).
//
// Ownership: a container holds its children by std::shared_ptr; a child
// knows its parent by a plain pointer that the container clears when the
// child leaves (or the container dies). A removed child lives on while
// someone else holds it.
//
// Subclasses describe their own content through four hooks:
//   contentBounds()   local bounds of the object's own content (children excluded)
//   renderContent()   draws that content in local coordinates; the renderer
//                     has already set the cairo matrix, alpha groups etc.
//   hitTestContent()  whether a local point touches the content
//   describe()        class name and extra fields for the scene dump
// A subclass whose content changes calls invalidateContent() so that
// bitmap caches above it are redrawn.
//
// Event propagation: dispatchEvent() on an object in a tree runs a capture
// phase from the root down to the parent, the target phase, and (for
// bubbling events) a bubble phase back up, like the original runtime.

#include <climits>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "runtime/render/Filters.hpp"

typedef struct _cairo cairo_t;

namespace rt {

class DisplayObjectContainer;
class InteractiveObject;
class Stage;
class Renderer;
class BitmapData;

// What renderContent() gets. The cairo matrix maps the object's local
// coordinates to device pixels; `matrix` is the same transform, kept here
// so that content can choose crisp rendering (hinting, pixel snapping)
// without asking cairo.
struct RenderContext {
    cairo_t* cr = nullptr;
    Matrix matrix;               // local -> device pixels
    double deviceScale = 1;      // device pixels per stage unit
    bool smoothing = true;       // bilinear bitmap sampling allowed
    // While a bitmap cache is drawn, the pixel data it shows and its
    // revision, so the cache can notice later changes of those pixels.
    std::vector<std::pair<std::shared_ptr<BitmapData>, std::uint64_t>>* bitmapsUsed = nullptr;
};

// One line of the scene dump. The base class fills className; subclasses
// add fields (a clip its frame label, a text field its text).
struct Description {
    std::string className;
    std::string frameLabel;          // current frame label, if any
    std::string text;                // displayed text, if any
    std::vector<std::pair<std::string, std::string>> extra;  // further key=value fields
};

// Data a renderer keeps on an object (its bitmap cache). Owned by the
// object so it dies with it; only the renderer looks inside.
struct RenderCache {
    virtual ~RenderCache() = default;
    bool valid = false;
};

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // --- transform -------------------------------------------------------
    double x() const { return matrix_.tx; }
    double y() const { return matrix_.ty; }
    void setX(double v);
    void setY(double v);
    // Size of the bounds in the parent's space; writing scales the object
    // (nothing happens while it has no content).
    double width() const;
    double height() const;
    // Scales the object so its bounds get this size; text fields override
    // these to size their box instead.
    virtual void setWidth(double v);
    virtual void setHeight(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, kept in (-180, 180].
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    // Local -> parent matrix. setMatrix keeps skew; scaleX/scaleY/rotation
    // read back its decomposition.
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    // Local -> root (stage) space.
    Matrix concatenatedMatrix() const;

    // --- appearance ------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // The mask: its rendered alpha clips this object, on screen and for hits.
    // A mask is not drawn itself. Passing nullptr removes the mask.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m);
    // The object this one masks, if any.
    DisplayObject* maskOwner() const { return maskOwner_; }

    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);
    const FilterList& filters() const { return filters_; }
    void setFilters(FilterList f);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    // Own colour transform with alpha folded in, then every ancestor's.
    ColorTransform concatenatedColorTransform() const;

    // --- tree --------------------------------------------------------------
    DisplayObjectContainer* parent() const { return parent_; }
    // The stage while the object is on it, else nullptr.
    Stage* stage() const { return stage_; }
    // The topmost ancestor (the object itself when it has no parent).
    DisplayObject* root() const;
    // A shared handle to this object, or nullptr when no shared_ptr owns it.
    std::shared_ptr<DisplayObject> handle() { return weak_from_this().lock(); }

    // --- geometry ----------------------------------------------------------
    // Bounds of content and children in targetSpace (nullptr or this:
    // local space). Hidden children count; a mask clips what it masks and
    // adds nothing itself. getRect is the same (strokes are not told apart).
    Rect getBounds(const DisplayObject* targetSpace) const;
    Rect getRect(const DisplayObject* targetSpace) const { return getBounds(targetSpace); }
    // Bounds in the parent's space (what x/y/width/height describe).
    Rect boundsInParent() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Global (stage) point. Without shapeFlag the bounds are tested, with it
    // the actual content of this object and its children.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;
    // Whether the local point touches content of this object or of a
    // visible child, honouring masks; mouse flags are ignored.
    virtual bool hitTestShape(Point local) const;

    // --- hooks for subclasses -----------------------------------------------
    virtual Rect contentBounds() const { return Rect{}; }
    virtual void renderContent(RenderContext&) {}
    virtual bool hitTestContent(double /*localX*/, double /*localY*/) const { return false; }
    // The base fills className with className().
    virtual void describe(Description& d) const;
    virtual std::string className() const { return "DisplayObject"; }

    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    virtual InteractiveObject* asInteractive() { return nullptr; }

    // Content changed: caches of this object and its ancestors are stale.
    void invalidateContent();

    // --- events --------------------------------------------------------------
    // Capture from the root to the parent, target, bubble (when the event
    // bubbles). Returns false when a listener prevented the default.
    bool dispatchEvent(Event& e) override;
    bool willTrigger(const std::string& type) const override;

protected:
    // Something that ancestors show changed (transform, alpha, visibility):
    // their caches are stale; this object's own cache is still good.
    void invalidateInParent();
    // Called by the container when the object joins or leaves a parent.
    virtual void setParentInternal(DisplayObjectContainer* p);
    // Sets stage_ for this object (containers do it for their subtree).
    virtual void setStageInternal(Stage* s);

public:
    // For the runtime's own use: stage bookkeeping without notifications,
    // and every live object (shared-owned) that listens to a type, in
    // creation order (frame events reach objects off the stage too).
    void setStageQuietly(Stage* s);
    static std::vector<std::shared_ptr<DisplayObject>> liveObjectsListeningTo(const std::string& type);
    // Whether a listener of "enterFrame" is registered here; kept as the
    // listeners change, so a frame asks no dispatcher that has none.
    bool listensToEnterFrame() const { return listensToEnterFrame_; }
    // Whether any live object listens to "enterFrame".
    static bool anyListensToEnterFrame();

protected:
    void listenersChanged(const std::string& type) override;

private:
    friend class DisplayObjectContainer;
    friend class Renderer;
    void recomposeMatrix();
    void invalidateUp(DisplayObject* from);

    DisplayObject* prevLive_ = nullptr;
    DisplayObject* nextLive_ = nullptr;
    std::uint64_t liveOrder_ = 0;  // creation order among live objects
    bool listensToEnterFrame_ = false;

    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::string name_;
    Matrix matrix_;
    double scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskOwner_ = nullptr;
    FilterList filters_;
    ColorTransform colorTransform_;
    std::unique_ptr<RenderCache> renderCache_;
};

// An object that takes part in pointer input.
class InteractiveObject : public DisplayObject {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }
    // Whether a press on this object gives it the keyboard focus (input
    // text fields say yes).
    virtual bool takesFocusOnPress() const { return false; }
    // Whether the pointer over this object should show a hand cursor.
    virtual bool wantsHandCursor() const { return false; }

    InteractiveObject* asInteractive() override { return this; }
    std::string className() const override { return "InteractiveObject"; }

private:
    bool mouseEnabled_ = true;
    bool doubleClickEnabled_ = false;
};

class DisplayObjectContainer : public InteractiveObject {
public:
    using ChildList = std::vector<std::shared_ptr<DisplayObject>>;

    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // A child that has a parent leaves it first. Adding nullptr, the
    // container itself or one of its ancestors is refused (nullptr back).
    // addChildAt accepts 0..numChildren().
    template <class T>
        requires std::derived_from<T, DisplayObject>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        return insertChild(child, INT_MAX) ? child : nullptr;
    }
    template <class T>
        requires std::derived_from<T, DisplayObject>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        return insertChild(child, index) ? child : nullptr;
    }
    // The removed child, or nullptr when it is not a child / out of range.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes children begin..end (inclusive, clamped to what exists); they
    // leave in index order.
    void removeChildren(int begin = 0, int end = INT_MAX);

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* getChildAt(int index) const;
    std::shared_ptr<DisplayObject> childAt(int index) const;
    // First child with this instance name, or nullptr.
    DisplayObject* getChildByName(std::string_view name) const;
    // Descendant by a dot-separated instance-name path ("panel.header.title").
    DisplayObject* findByPath(std::string_view path) const;
    template <class T>
    T* findAs(std::string_view path) const { return dynamic_cast<T*>(findByPath(path)); }
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    bool setChildIndex(DisplayObject* child, int index);
    bool swapChildren(DisplayObject* a, DisplayObject* b);
    bool swapChildrenAt(int a, int b);
    // True for the container itself and every descendant.
    bool contains(const DisplayObject* o) const;
    const ChildList& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    bool hitTestShape(Point local) const override;
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    std::string className() const override { return "DisplayObjectContainer"; }

protected:
    // Inserts at index (clamped to the end); false when refused.
    bool insertChild(std::shared_ptr<DisplayObject> child, int index);
    void setStageInternal(Stage* s) override;

private:
    ChildList children_;
    bool mouseChildren_ = true;
};

// Whether the global point lies inside owner's mask (true without a mask).
bool maskContains(const DisplayObject& owner, Point global);

// The objects of a subtree as they stand now: root first, then depth first
// in child order. Walks whose listeners may change the tree go over this
// fixed list; `keep` holds every object that has an owner alive meanwhile.
struct SubtreeSnapshot {
    std::vector<DisplayObject*> order;
    std::vector<std::shared_ptr<DisplayObject>> keep;
};
SubtreeSnapshot snapshotSubtree(DisplayObject& root);

// Dispatches Event(type) to o and then to every descendant, depth first in
// child order (how addedToStage and removedFromStage travel).
void broadcastToSubtree(DisplayObject& o, const std::string& type);

} // namespace rt
