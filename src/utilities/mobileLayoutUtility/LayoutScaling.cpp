/*
 * Fits a layout drawn for one screen size to another. scaleFactors turns the two sizes into a
 * horizontal and a vertical factor, which the box, text and bitmap functions then apply. The box
 * functions multiply an object's current size, so each should run once per layout. The pool keeps
 * scaled bitmaps by source and factors, so that a repeated request gets the earlier copy.
 */
#include "utilities/mobileLayoutUtility/LayoutScaling.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/text/TextField.hpp"

namespace utilities::mobileLayoutUtility {

namespace {
// A design size of 0 gives a factor of 1, which leaves that axis unscaled and avoids a division by
// zero.
double ratio(double screen, double design) { return design == 0 ? 1.0 : screen / design; }
} // namespace

rt::Point scaleFactors(rt::Point screen, rt::Point design, bool uniform) {
    rt::Point f{ratio(screen.x, design.x), ratio(screen.y, design.y)};
    // The smaller factor keeps proportions and fits both axes: a 640 by 480 screen over a 320 by
    // 320 design gives 2 and 1.5, so both become 1.5.
    if (uniform) f.x = f.y = std::min(f.x, f.y);
    return f;
}

std::string scaleKey(rt::Point factors) {
    // The separator keeps pairs distinct: without it, 1 and 11 would make the same key as 11 and
    // 1.
    return rt::numberToString(factors.x) + "_" + rt::numberToString(factors.y);
}

double verticalCentreOffset(double boxHeight, double textHeight) {
    // Rounds halves upwards: a box of 30 with text of 17 gives 6.5, so 7. Text taller than its box
    // gives a negative offset: 20 and 25 give -2.5, so -2.
    return std::floor((boxHeight - textHeight) / 2 + 0.5);
}

void scaleBox(rt::DisplayObject& object, rt::Point factors) {
    // Both sizes are read before either is written: on a scaled object a
    // write of one side must not change what the other is multiplied from.
    const double w = object.width(), h = object.height();
    object.setWidth(w * factors.x);
    object.setHeight(h * factors.y);
}

void scaleTextField(rt::TextField& field, rt::Point factors, int baseFontSize) {
    scaleBox(field, factors);
    rt::TextFormat format = field.getTextFormat();
    // The font grows by the mean of both factors: a base of 20 with 2 and 1.5 gives 35. The base
    // comes from the caller, so unlike the box, the font size does not compound when this runs
    // again.
    format.size = baseFontSize * (factors.x + factors.y) / 2;
    field.setTextFormat(format);
    field.setDefaultTextFormat(format);
}

void centreTextField(rt::TextField& field) {
    // Moves the field from its present position, so a second call shifts it again.
    field.setY(field.y() + verticalCentreOffset(field.height(), field.textHeight()));
}

rt::BitmapDataPtr drawScaled(const rt::BitmapData& source, rt::Point factors) {
    // Fractions cut; a copy that would be empty (or absurdly large) comes
    // back as the runtime's empty bitmap instead of failing.
    const double w = std::floor(source.width() * factors.x);
    const double h = std::floor(source.height() * factors.y);
    // The finite tests come first because converting not-a-number or infinity to an integer is
    // undefined. A width of 5 at factor 0.1 floors to 0 and also fails.
    const bool sane = std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 &&
                      rt::BitmapData::validSize(static_cast<long>(w), static_cast<long>(h));
    auto copy = rt::BitmapData::create(sane ? static_cast<int>(w) : 0, sane ? static_cast<int>(h) : 0, true, 0);
    if (sane) copy->draw(source, rt::Matrix::scaling(factors.x, factors.y), nullptr, true);
    return copy;
}

ScaledBitmapPool& ScaledBitmapPool::shared() {
    static ScaledBitmapPool pool;
    return pool;
}

void ScaledBitmapPool::dropExpired() {
    // Entries watch their source without keeping it alive; the scaled copies of a dead source stay
    // until this sweep.
    std::erase_if(entries_, [](const auto& item) { return item.second.source.expired(); });
}

rt::BitmapDataPtr ScaledBitmapPool::scaled(const rt::BitmapDataPtr& source, rt::Point factors) {
    if (!source) return nullptr;
    const std::string key = scaleKey(factors);
    auto it = entries_.find(source.get());
    // lock() gives null once the old source has died, and source is not null here, so a new bitmap
    // at the same address never gets the old one's copies.
    if (it != entries_.end() && it->second.source.lock() != source) {
        entries_.erase(it);  // a freed source whose address was reused
        it = entries_.end();
    }
    if (it != entries_.end()) {
        if (auto copy = it->second.copies.find(key); copy != it->second.copies.end()) return copy->second;
    } else {
        // The sweep runs only when a source has no entry yet, so a cache hit does not pay for it.
        dropExpired();
        it = entries_.emplace(source.get(), Entry{source, {}}).first;
    }
    auto copy = drawScaled(*source, factors);
    // Later callers with the same source and factors get this very bitmap, so drawing into it
    // changes it for all of them. Changes to the source's pixels after this point do not reach the
    // copy.
    it->second.copies.emplace(key, copy);
    return copy;
}

} // namespace utilities::mobileLayoutUtility
