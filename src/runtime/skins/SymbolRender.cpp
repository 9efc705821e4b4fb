/*
 * Measures a display tree in its parent's space and draws it into a bitmap just large enough for
 * that area plus a margin.
 */
#include "runtime/skins/SymbolRender.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "runtime/display/Renderer.hpp"
#include "runtime/render/Effects.hpp"

namespace rt::skins {

Rect visualBounds(const DisplayObject& object) {
    if (!object.visible()) return Rect{};
    Rect r = object.contentBounds();
    if (const auto* c = object.asContainer())
        for (const auto& child : c->children())
            if (child && child->maskOwner() == nullptr) r = r.united(visualBounds(*child));
    // Filters grow the box before the object's matrix is applied, so their room is scaled and
    // rotated along with the content.
    if (!r.empty() && !object.filters().empty()) r = filterBounds(r, object.filters());
    return object.matrix().mapRect(r);
}

BitmapDataPtr snapshot(const DisplayObject& object, const SnapshotOptions& options, Point* origin) {
    const double scale = options.scale > 0 && std::isfinite(options.scale) ? options.scale : 1;
    const Rect bounds = visualBounds(object).inflated(options.margin, options.margin);
    if (origin) *origin = Point{bounds.x, bounds.y};
    if (bounds.empty()) return BitmapData::create(0, 0);
    // Rounded up so that a partly covered last pixel is kept: 18.3 units at scale 2 give 37
    // pixels. Beyond MAX_SIDE the scale stays the same, so the right and bottom are cut off.
    const int w = std::min(BitmapData::MAX_SIDE, static_cast<int>(std::ceil(bounds.width * scale)));
    const int h = std::min(BitmapData::MAX_SIDE, static_cast<int>(std::ceil(bounds.height * scale)));
    const std::uint32_t fill = options.background ? 0xFF000000u | *options.background : 0;
    auto image = BitmapData::create(w, h, true, fill);
    if (image->disposed()) return image;
    Renderer renderer;
    // Moves the corner of the bounds to pixel (0, 0) before scaling.
    const Matrix toDevice = Matrix::translation(-bounds.x, -bounds.y).then(Matrix::scaling(scale, scale));
    renderer.render(object, image->surface(), toDevice, scale);
    image->markChanged();
    return image;
}

} // namespace rt::skins
