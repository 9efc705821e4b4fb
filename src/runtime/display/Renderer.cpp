/*
 * Draws a display tree by recursion: drawObject chooses for an object between a direct draw, a
 * kept surface and a temporary one, and drawTree draws its content and hands the children back to
 * drawObject. Both offscreen routes end in composite, which applies colour transform, alpha and
 * mask. Frame carries the target context, culling area and list of bitmaps down the recursion.
 * Matrices lead to the pixels of the current target, so a switch to an offscreen surface adds a
 * translation by minus its origin.
 */
#include "runtime/display/Renderer.hpp"

#include <cairo.h>

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/display/Stage.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Effects.hpp"

namespace rt {

namespace {

using BitmapUse = std::vector<std::pair<std::shared_ptr<BitmapData>, std::uint64_t>>;

// The bitmap cache of one object.
struct BitmapCache : RenderCache {
    SurfacePtr surface;
    int x0 = 0, y0 = 0;         // device position of the surface when drawn
    double tx = 0, ty = 0;      // translation of the object's matrix then
    double a = 0, b = 0, c = 0, d = 0;  // linear part of that matrix
    double deviceScale = 0;
    BitmapUse bitmaps;          // pixel data shown, with its revision then

    // The linear part is compared exactly, so the slightest turn or scaling forces a redraw.
    // Translation is left out because drawCached makes up for it by shifting the surface.
    bool matches(const Matrix& m, double scale) const {
        return valid && surface && m.a == a && m.b == b && m.c == c && m.d == d && scale == deviceScale;
    }
    // The list also holds bitmaps shown by caches nested inside this one. An empty list counts as
    // unchanged.
    bool bitmapsUnchanged() const {
        for (const auto& [data, revision] : bitmaps)
            if (data->revision() != revision) return false;
        return true;
    }
};

// Replaces the context's matrix instead of multiplying into it, so m must be the full
// content-to-device matrix.
void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Whole device pixels covering r.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Rounds outwards: x 10.4 with right edge 15.6 gives x 10 and w 6. Non-finite input must go first,
// since NaN would pass the range test below, and that test must come before the casts, because
// converting an out-of-range double to int is undefined.
PixelRect pixelsOf(const Rect& r) {
    if (r.empty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.right()) ||
        !std::isfinite(r.bottom()))
        return {};
    const double l = std::floor(r.x), t = std::floor(r.y);
    const double rr = std::ceil(r.right()), bb = std::ceil(r.bottom());
    // Far outside any sensible surface: nothing to draw.
    if (l < -1e7 || t < -1e7 || rr > 1e7 || bb > 1e7) return {};
    return PixelRect{int(l), int(t), int(rr - l), int(bb - t)};
}

// Bounds of o's content and children under m (o's own mask ignored: the
// mask clips when the group is composited).
Rect treeBounds(const DisplayObject& o, const Matrix& m) {
    Rect r = m.mapRect(o.contentBounds());
    if (const auto* c = o.asContainer()) {
        for (const auto& child : c->children()) {
            // These are children that drawObject skips too. One with alpha 0 still counts, which
            // can only make the bounds larger than the drawing.
            if (!child->visible() || child->maskOwner()) continue;
            Rect cr = treeBounds(*child, child->matrix().then(m));
            if (child->mask()) {
                // A masked child shows at most where its mask is.
                const Rect mb = child->getBounds(&o);
                cr = cr.intersected(m.mapRect(mb));
            }
            if (!child->filters().empty()) cr = filterBounds(cr, child->filters());
            r = r.united(cr);
        }
    }
    return r;
}

// Where a mask lies on the device, given its owner's parent-to-device matrix.
Matrix maskToDevice(const DisplayObject& owner, const DisplayObject& mask, const Matrix& ownerParentDevice) {
    // A mask outside the tree is placed as if it were a sibling of its owner.
    if (!mask.parent()) return mask.matrix().then(ownerParentDevice);
    const Matrix ownerParent = owner.parent() ? owner.parent()->concatenatedMatrix() : Matrix{};
    // The mask may sit anywhere in the tree, so its path goes up to the root, down into the
    // owner's parent space and from there to the current target.
    return mask.concatenatedMatrix().then(ownerParent.inverted()).then(ownerParentDevice);
}

} // namespace

struct Renderer::Frame {
    cairo_t* cr = nullptr;
    double deviceScale = 1;
    bool smoothing = true;
    PixelRect clip;                   // the target's extent, for culling
    // Null when the caller keeps no record, as in render().
    BitmapUse* bitmapsUsed = nullptr; // pixel data drawn, with its revision then
};

void Renderer::renderStage(const Stage& stage, cairo_surface_t* framebuffer, double deviceScale) {
    if (!framebuffer || cairo_surface_status(framebuffer) != CAIRO_STATUS_SUCCESS) return;
    ContextPtr cr(cairo_create(framebuffer));
    const std::uint32_t rgb = stage.color();
    // SOURCE overwrites the previous frame where OVER would blend with it. Colour 0x336699 becomes
    // 0.2, 0.4, 0.6.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr.get(), ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);

    Frame f;
    f.cr = cr.get();
    f.deviceScale = deviceScale;
    f.clip = PixelRect{0, 0, cairo_image_surface_get_width(framebuffer), cairo_image_surface_get_height(framebuffer)};
    BitmapUse used;
    f.bitmapsUsed = &used;
    // Drawing stores and drops render caches in the objects, hence the cast.
    auto& s = const_cast<Stage&>(stage);
    // Starting at drawTree means the stage's own alpha, mask and filters are not consulted.
    drawTree(s, s.matrix().then(Matrix::scaling(deviceScale, deviceScale)), f);
    cairo_surface_flush(framebuffer);
    // Kept as weak references, so the renderer does not prolong the life of bitmaps that have left
    // the scene.
    stageBitmaps_.clear();
    for (const auto& [data, revision] : used) stageBitmaps_.emplace_back(data, revision);
    stageDrawn_ = true;
}

bool Renderer::stagePixelsChanged() const {
    if (!stageDrawn_) return true;
    for (const auto& [weak, revision] : stageBitmaps_) {
        const auto data = weak.lock();
        // A bitmap that no longer exists counts as changed.
        if (!data || data->revision() != revision) return true;
    }
    return false;
}

void Renderer::render(const DisplayObject& o, cairo_surface_t* target, const Matrix& parentToDevice,
                      double deviceScale) {
    if (!target || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) return;
    ContextPtr cr(cairo_create(target));
    Frame f;
    f.cr = cr.get();
    f.deviceScale = deviceScale;
    f.clip = PixelRect{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    drawObject(const_cast<DisplayObject&>(o), parentToDevice, f);
    cairo_surface_flush(target);
}

void Renderer::renderToBitmap(const DisplayObject& obj, BitmapData& target, const Matrix& matrix,
                              const ColorTransform* colorTransform, bool smoothing, const Rect* clipRect) {
    cairo_surface_t* surface = target.surface();
    if (!surface) return;
    auto& o = const_cast<DisplayObject&>(obj);
    ContextPtr cr(cairo_create(surface));
    Frame f;
    f.cr = cr.get();
    f.smoothing = smoothing;
    Rect area = target.rect();
    if (clipRect) area = area.intersected(*clipRect);
    f.clip = pixelsOf(area);
    if (f.clip.empty()) return;
    // The frame's clip only skips content lying wholly outside; this cairo clip cuts what crosses
    // the edge. It is set under the identity matrix and stays in place when setMatrix changes the
    // matrix later.
    cairo_rectangle(cr.get(), f.clip.x, f.clip.y, f.clip.w, f.clip.h);
    cairo_clip(cr.get());

    if (!colorTransform || colorTransform->isIdentity()) {
        drawTree(o, matrix, f);
    } else {
        // The transform must touch the new drawing alone, not pixels the bitmap already holds, so
        // the drawing gets its own surface first.
        const PixelRect pr = pixelsOf(treeBounds(o, matrix).intersected(area));
        if (!pr.empty()) {
            SurfacePtr group = makeImageSurface(pr.w, pr.h);
            ContextPtr gcr(cairo_create(group.get()));
            Frame g = f;
            g.cr = gcr.get();
            g.clip = PixelRect{0, 0, pr.w, pr.h};
            drawTree(o, matrix.then(Matrix::translation(-pr.x, -pr.y)), g);
            gcr.reset();
            applyColorTransform(group.get(), *colorTransform);
            cairo_set_source_surface(cr.get(), group.get(), pr.x, pr.y);
            cairo_paint(cr.get());
        }
    }
    cr.reset();
    target.markChanged();
}

void Renderer::drawObject(DisplayObject& o, const Matrix& parentDevice, Frame& f) {
    if (!o.visible_ || o.alpha_ <= 0 || o.maskOwner_) return;
    const Matrix m = o.matrix_.then(parentDevice);
    const bool cached = o.cacheAsBitmap_ || !o.filters_.empty();
    // Frees the surface once neither caching nor filters ask for it.
    if (!cached && o.renderCache_) o.renderCache_.reset();
    if (!cached && !o.mask_ && o.alpha_ >= 1 && o.colorTransform_.isIdentity()) {
        drawTree(o, m, f);
        return;
    }
    // False means too large or filtering failed; the object then goes through drawGroup, which
    // applies no filters.
    if (cached && drawCached(o, m, parentDevice, f)) return;
    drawGroup(o, m, parentDevice, f);
}

// Ignores o's own alpha, colour transform, mask and filters; callers that need them apply them
// around this call.
void Renderer::drawTree(DisplayObject& o, const Matrix& m, Frame& f) {
    const Rect content = o.contentBounds();
    if (!content.empty()) {
        const PixelRect pr = pixelsOf(m.mapRect(content));
        // Culling covers o's own content only. Children are visited regardless, as they may lie on
        // the target when their parent's content does not. A rectangle that merely touches the
        // edge is skipped.
        const bool onTarget = !pr.empty() && pr.x < f.clip.x + f.clip.w && pr.y < f.clip.y + f.clip.h &&
                              pr.x + pr.w > f.clip.x && pr.y + pr.h > f.clip.y;
        if (onTarget) {
            cairo_save(f.cr);
            setMatrix(f.cr, m);
            RenderContext ctx;
            ctx.cr = f.cr;
            ctx.matrix = m;
            ctx.deviceScale = f.deviceScale;
            ctx.smoothing = f.smoothing;
            ctx.bitmapsUsed = f.bitmapsUsed;
            o.renderContent(ctx);
            cairo_restore(f.cr);
        }
    }
    if (auto* c = o.asContainer()) {
        // The list may not change while we draw, but hold the children in
        // case content drawing touches the tree.
        for (const auto& child : c->children()) drawObject(*child, m, f);
    }
}

bool Renderer::drawCached(DisplayObject& o, const Matrix& m, const Matrix& parentDevice, Frame& f) {
    // An object holds a single cache, so drawing it at two scales in turn redraws it each time.
    auto* cache = dynamic_cast<BitmapCache*>(o.renderCache_.get());
    if (cache && cache->matches(m, f.deviceScale) && cache->bitmapsUnchanged()) {
        ++stats_.cacheHits;
    } else {
        const FilterList filters = f.deviceScale == 1 ? o.filters_ : scaleFilters(o.filters_, f.deviceScale, f.deviceScale);
        // Not cut to the target, unlike in drawGroup: the surface is reused after the object
        // moves, when other parts may come into view.
        const Rect content = treeBounds(o, m);
        const Rect grown = filterBounds(content, filters);
        const PixelRect pr = pixelsOf(content);
        if (pr.empty()) {
            o.renderCache_.reset();
            return true;  // nothing to show
        }
        // Multiplied as double because 50000 x 50000 would overflow an int. 5000 x 4000 is
        // 20,000,000 pixels and exceeds the limit of 16,777,216.
        if (double(pixelsOf(grown).w) * pixelsOf(grown).h > MAX_CACHE_PIXELS) return false;

        auto fresh = std::make_unique<BitmapCache>();
        SurfacePtr surface = makeImageSurface(pr.w, pr.h);
        {
            ContextPtr ccr(cairo_create(surface.get()));
            Frame g;
            g.cr = ccr.get();
            g.deviceScale = f.deviceScale;
            g.smoothing = f.smoothing;
            g.clip = PixelRect{0, 0, pr.w, pr.h};
            // Recorded in the new cache's own list, which later decides whether it is still
            // current.
            g.bitmapsUsed = &fresh->bitmaps;
            drawTree(o, m.then(Matrix::translation(-pr.x, -pr.y)), g);
        }
        FilterResult filtered = applyFilters(filters, surface.get(), Rect{double(pr.x), double(pr.y), double(pr.w), double(pr.h)});
        // The object's previous cache, if it has one, is left in place here.
        if (!filtered) return false;
        fresh->x0 = int(std::lround(filtered->bounds.x));
        fresh->y0 = int(std::lround(filtered->bounds.y));
        fresh->surface = std::move(filtered->surface);
        fresh->tx = m.tx;
        fresh->ty = m.ty;
        fresh->a = m.a;
        fresh->b = m.b;
        fresh->c = m.c;
        fresh->d = m.d;
        fresh->deviceScale = f.deviceScale;
        fresh->valid = true;
        o.renderCache_ = std::move(fresh);
        // The assignment destroyed the old cache, so the pointer must be fetched again.
        cache = static_cast<BitmapCache*>(o.renderCache_.get());
        ++stats_.cacheRedraws;
    }
    // A cache drawn inside another cache passes on what it shows, so the
    // outer one notices changes of those pixels too.
    if (f.bitmapsUsed) f.bitmapsUsed->insert(f.bitmapsUsed->end(), cache->bitmaps.begin(), cache->bitmaps.end());
    // Drawn at tx 10.3 and now at 14.9, the shift is 4.6, rounded to 5; a surface at x0 8 lands at
    // 13.
    const int dx = int(std::lround(m.tx - cache->tx)), dy = int(std::lround(m.ty - cache->ty));
    composite(cache->surface.get(), cache->x0 + dx, cache->y0 + dy, o, parentDevice, f, false);
    return true;
}

void Renderer::drawGroup(DisplayObject& o, const Matrix& m, const Matrix& parentDevice, Frame& f) {
    const Rect bounds = treeBounds(o, m);
    const Rect target{double(f.clip.x), double(f.clip.y), double(f.clip.w), double(f.clip.h)};
    // The surface lives for this draw only, so the part outside the target is not worth making.
    const PixelRect pr = pixelsOf(bounds.intersected(target));
    if (pr.empty()) return;
    ++stats_.offscreenGroups;
    SurfacePtr group = makeImageSurface(pr.w, pr.h);
    {
        ContextPtr gcr(cairo_create(group.get()));
        Frame g = f;
        g.cr = gcr.get();
        g.clip = PixelRect{0, 0, pr.w, pr.h};
        drawTree(o, m.then(Matrix::translation(-pr.x, -pr.y)), g);
    }
    composite(group.get(), pr.x, pr.y, o, parentDevice, f, true);
}

void Renderer::composite(cairo_surface_t* s, int x0, int y0, DisplayObject& o, const Matrix& parentDevice,
                         Frame& f, bool mayModify) {
    double alpha = o.alpha_;
    SurfacePtr copy;
    // cairo_mask_surface takes no alpha of its own, so a masked object with alpha below 1 also has
    // to go through the pixels.
    const bool needsPixels = !o.colorTransform_.isIdentity() || (o.mask_ && alpha < 1);
    if (needsPixels) {
        // The colour transform (with alpha folded in) works on pixels; a
        // cache keeps its own and gets a copy.
        if (!mayModify) {
            const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            copy = makeImageSurface(w, h);
            ContextPtr ccr(cairo_create(copy.get()));
            cairo_set_source_surface(ccr.get(), s, 0, 0);
            cairo_set_operator(ccr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_paint(ccr.get());
            ccr.reset();
            s = copy.get();
        }
        ColorTransform ct = o.colorTransform_;
        // A multiplier of 0.8 with alpha 0.5 gives 0.4. Alpha then becomes 1 below so that it is
        // not applied twice.
        ct.alphaMultiplier *= alpha;
        applyColorTransform(s, ct);
        alpha = 1;
    }

    cairo_save(f.cr);
    // The surface already holds device pixels, so no matrix may scale or move it again.
    cairo_identity_matrix(f.cr);
    cairo_set_source_surface(f.cr, s, x0, y0);
    if (o.mask_) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // Same size and origin as s, so the two line up pixel for pixel.
        SurfacePtr maskSurface = makeImageSurface(w, h);
        {
            ContextPtr mcr(cairo_create(maskSurface.get()));
            Frame mf = f;
            mf.cr = mcr.get();
            mf.clip = PixelRect{0, 0, w, h};
            mf.bitmapsUsed = nullptr;
            drawTree(*o.mask_, maskToDevice(o, *o.mask_, parentDevice).then(Matrix::translation(-x0, -y0)), mf);
        }
        cairo_mask_surface(f.cr, maskSurface.get(), x0, y0);
    } else if (alpha < 1) {
        cairo_paint_with_alpha(f.cr, alpha);
    } else {
        cairo_paint(f.cr);
    }
    cairo_restore(f.cr);
}

} // namespace rt
