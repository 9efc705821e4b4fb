#pragma once
// Fits interface pieces drawn for a design screen size to the real screen
// (the device data service's screenResolution). The game and its component
// libraries draw for 768 x 1280.

#include "runtime/geom/Geom.hpp"
#include "runtime/media/BitmapData.hpp"
#include "utilityBase/IUtilityBase.hpp"

namespace rt {
class Bitmap;
class DisplayObject;
class TextField;
} // namespace rt

namespace utilities::mobileLayoutUtility::interfaces {

class IMobileLayoutUtility : public virtual utilityBase::IUtilityBase {
public:
    DORVEL_INTERFACE(IMobileLayoutUtility);

    // Width and height times screen / design per axis; font size
    // baseFontSize times the mean of the two factors, for the whole text and
    // as the default format.
    virtual void scaleText(rt::TextField& field, rt::Point designSize, int baseFontSize) = 0;
    // Moves the field down by half of (its height - its text's height),
    // rounded, halves up.
    virtual void centerTextVertically(rt::TextField& field) = 0;
    // Width and height times screen / design per axis, or both times the
    // smaller factor when uniform.
    virtual void scaleImage(rt::DisplayObject& object, rt::Point designSize, bool uniform = false) = 0;
    // Replaces the bitmap's data by scaleBitmapData of it.
    virtual void scaleBitmapImage(rt::Bitmap& bitmap, rt::Point designSize, bool uniform = false) = 0;
    // A scaled, smoothed, transparent copy, drawn once per source and factor
    // pair and shared by every caller: do not change it.
    virtual rt::BitmapDataPtr scaleBitmapData(const rt::BitmapDataPtr& source, rt::Point factors) = 0;
};

} // namespace utilities::mobileLayoutUtility::interfaces

namespace utilities::mobileLayoutUtility {
using interfaces::IMobileLayoutUtility;
}
