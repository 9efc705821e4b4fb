#pragma once
// The mobile layout utility (see interfaces/IMobileLayoutUtility.hpp).
// The screen size comes from the device data service; without one the
// screen counts as the design size, so nothing is scaled.

#include "utilities/mobileLayoutUtility/LayoutScaling.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::mobileLayoutUtility {

class MobileLayoutUtility final : public utilityBase::UtilityBase, public interfaces::IMobileLayoutUtility {
public:
    // Creates the shared pool of scaled bitmaps when there is none, then
    // reports ready.
    void init() override;

    void scaleText(rt::TextField& field, rt::Point designSize, int baseFontSize) override;
    void centerTextVertically(rt::TextField& field) override;
    void scaleImage(rt::DisplayObject& object, rt::Point designSize, bool uniform = false) override;
    void scaleBitmapImage(rt::Bitmap& bitmap, rt::Point designSize, bool uniform = false) override;
    rt::BitmapDataPtr scaleBitmapData(const rt::BitmapDataPtr& source, rt::Point factors) override;

private:
    rt::Point factorsFor(rt::Point designSize, bool uniform) const;
};

} // namespace utilities::mobileLayoutUtility
