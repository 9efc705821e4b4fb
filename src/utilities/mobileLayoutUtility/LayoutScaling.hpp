#pragma once
// The arithmetic of fitting interface pieces drawn for a design screen size
// to the real screen, and the pool of scaled bitmap copies. Kept apart from
// the module class so that it can be used and tested without a core.

#include <map>
#include <memory>
#include <string>

#include "runtime/geom/Geom.hpp"
#include "runtime/media/BitmapData.hpp"

namespace rt {
class DisplayObject;
class TextField;
} // namespace rt

namespace utilities::mobileLayoutUtility {

// Screen size divided by design size, per axis; with `uniform` both axes get
// the smaller of the two. A design side of 0 gives a factor of 1 for that
// axis rather than an infinite scale.
rt::Point scaleFactors(rt::Point screen, rt::Point design, bool uniform = false);

// "x_y" with the factors written as the runtime writes numbers ("0.5_0.75").
std::string scaleKey(rt::Point factors);

// Half of (box height - text height), rounded to the nearest whole number,
// halves up: 14.5 gives 15, -14.5 gives -14.
double verticalCentreOffset(double boxHeight, double textHeight);

// Width and height multiplied by the factors.
void scaleBox(rt::DisplayObject& object, rt::Point factors);
// The box scaled by the factors, and a font size of baseFontSize times the
// mean of the factors for the whole text and the default format.
void scaleTextField(rt::TextField& field, rt::Point factors, int baseFontSize);
// Moves the field down by verticalCentreOffset of its box and its text.
void centreTextField(rt::TextField& field);

// Scaled copies of bitmaps, drawn once per source and factor pair. Sources
// are held weakly: once a source is gone, its copies go at the next
// insertion. Copies are shared by every caller and must not be changed.
class ScaledBitmapPool {
public:
    // The pool shared by the whole run.
    static ScaledBitmapPool& shared();

    // The copy of source scaled by the factors: a new transparent bitmap of
    // (width * x) by (height * y) pixels, fractions cut, with the source
    // drawn into it smoothed. The same source and factors give the same
    // copy. A null source gives null.
    rt::BitmapDataPtr scaled(const rt::BitmapDataPtr& source, rt::Point factors);

    // Sources that still have an entry.
    std::size_t sourceCount() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::weak_ptr<rt::BitmapData> source;
        std::map<std::string, rt::BitmapDataPtr> copies;
    };
    void dropExpired();

    // Keyed by the source's address; the weak pointer tells a living source
    // from a new bitmap that happens to reuse a freed address.
    std::map<const rt::BitmapData*, Entry> entries_;
};

// Draws the scaled copy without pooling it.
rt::BitmapDataPtr drawScaled(const rt::BitmapData& source, rt::Point factors);

} // namespace utilities::mobileLayoutUtility
