#pragma once
// Pictures of display trees for reviewing art (skinview) and for tests:
// the object as it appears in its parent, cut to what it really covers.

#include <cstdint>
#include <optional>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/media/BitmapData.hpp"

namespace rt::skins {

// What the object covers in its parent's space: content and visible
// children, grown by the room the filters of each level need.
Rect visualBounds(const DisplayObject& object);

struct SnapshotOptions {
    double scale = 1;    // device pixels per unit
    double margin = 4;   // units of empty room around the bounds
    std::optional<std::uint32_t> background;  // 0xRRGGBB; unset: transparent
};

// The object drawn into a new bitmap that holds visualBounds() plus the
// margin; empty (0 x 0) when the object covers nothing. `origin` receives
// where the bitmap's top-left corner lies in the parent's space.
BitmapDataPtr snapshot(const DisplayObject& object, const SnapshotOptions& options = {}, Point* origin = nullptr);

} // namespace rt::skins
