#pragma once
// The contract between a font library file and the font service. A font
// library is a module file whose classes include one font class per font,
// registered in the class registry under the font's class id ("Impact").
// An instance names the font as text formats use it and the font file it
// embeds, given relative to the folder of the font library file; the font
// service registers only files that lie inside the application folder.
//
// Header-only, so that a font library needs nothing of the service's code.

#include <string>

#include "runtime/events/Object.hpp"

namespace services::fontService::interfaces {

class FontClass : public rt::Object {
public:
    // The name text formats use ("Impact").
    virtual std::string fontName() const = 0;
    // The font file, relative to the font library's folder
    // ("fonts/RobotoCondensed-Bold.ttf").
    virtual std::string fontFile() const = 0;
};

} // namespace services::fontService::interfaces
