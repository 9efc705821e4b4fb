#pragma once
// What the comment layer needs of the services.

#include <functional>

#include "runtime/geom/Geom.hpp"

namespace rt {
class TextField;
}

namespace quarklab {

// What the layer needs of the services: the screen size, the device flag,
// the text styler and the layout utility's text scaling. An empty styler
// leaves the field's look as it is; an empty scaler scales the font size by
// the mean of the two screen-to-reference ratios itself.
struct CommentsEnvironment {
    double screenWidth = 0;
    double screenHeight = 0;
    bool isDevice = true;
    std::function<void(rt::TextField&)> style;
    std::function<void(rt::TextField&, rt::Point design, int fontSize)> scaleText;

    // From the device data service, the style service and the mobile
    // layout utility of the game module.
    static CommentsEnvironment fromServices();
};

} // namespace quarklab
