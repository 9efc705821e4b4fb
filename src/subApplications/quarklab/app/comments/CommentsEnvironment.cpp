/*
 * Collects the screen size, device flag, text styler and text scaler into one plain value, leaving
 * the struct's defaults in place for a service that is not there.
 */
#include "subApplications/quarklab/app/comments/CommentsEnvironment.hpp"

#include "runtime/text/TextField.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

CommentsEnvironment CommentsEnvironment::fromServices() {
    using Accessor = ServiceUtilityAccessor;
    CommentsEnvironment env;
    if (auto device = Accessor::DEVICE_DATA_SERVICE) {
        const rt::Point size = device->screenResolution();
        env.screenWidth = size.x;
        env.screenHeight = size.y;
        env.isDevice = device->isDevice();
    }
    if (auto style = Accessor::STYLE_SERVICE) {
        // The lambda holds its own copy of the styler, so the environment can outlive this call.
        // Without a styler, style stays empty and callers have to test it before use, as they do
        // with scaleText.
        if (auto styler = style->textStyler())
            env.style = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    }
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        env.scaleText = [layout](rt::TextField& field, rt::Point design, int size) {
            layout->scaleText(field, design, size);
        };
    return env;
}

} // namespace quarklab
