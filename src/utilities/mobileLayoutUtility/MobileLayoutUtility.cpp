/*
 * Turns a design screen size into scale factors and applies them to text fields, display objects
 * and bitmaps. The public methods get their factors from factorsFor and leave the arithmetic to
 * the free functions of LayoutScaling, while bitmap copies come from the one shared pool.
 */
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/text/TextField.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"

namespace utilities::mobileLayoutUtility {

void MobileLayoutUtility::init() {
    // The pool is one static object for the whole run: it exists from the
    // first use on, and a later init keeps it.
    ScaledBitmapPool::shared();
    UtilityBase::init();
}

// On a 1536 x 1280 screen a 768 x 1280 design gives (2, 1), or (1, 1) when uniform.
rt::Point MobileLayoutUtility::factorsFor(rt::Point designSize, bool uniform) const {
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    const rt::Point screen = device ? device->screenResolution() : designSize;
    return scaleFactors(screen, designSize, uniform);
}

void MobileLayoutUtility::scaleText(rt::TextField& field, rt::Point designSize, int baseFontSize) {
    scaleTextField(field, factorsFor(designSize, false), baseFontSize);
}

void MobileLayoutUtility::centerTextVertically(rt::TextField& field) { centreTextField(field); }

void MobileLayoutUtility::scaleImage(rt::DisplayObject& object, rt::Point designSize, bool uniform) {
    scaleBox(object, factorsFor(designSize, uniform));
}

void MobileLayoutUtility::scaleBitmapImage(rt::Bitmap& bitmap, rt::Point designSize, bool uniform) {
    if (!bitmap.bitmapData()) return;
    // The bitmap now holds the scaled copy, so a second call scales that copy again: at factor 0.5
    // a width of 400 becomes 200, then 100.
    bitmap.setBitmapData(scaleBitmapData(bitmap.bitmapData(), factorsFor(designSize, uniform)));
}

rt::BitmapDataPtr MobileLayoutUtility::scaleBitmapData(const rt::BitmapDataPtr& source, rt::Point factors) {
    return ScaledBitmapPool::shared().scaled(source, factors);
}

} // namespace utilities::mobileLayoutUtility
