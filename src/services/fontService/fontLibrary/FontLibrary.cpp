// The font library file "fonts": a module file directly under the path
// prefix whose one font class, "Impact", is the game's display font. The
// face is Roboto Condensed Bold (Apache License 2.0), a free condensed bold
// face; the build copies it from the Debian package fonts-roboto-unhinted
// into fonts/ of the application folder, with its licence.
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/fontService/interfaces/FontClass.hpp"

namespace services::fontService::fontLibrary {

class ImpactFont final : public interfaces::FontClass {
public:
    std::string fontName() const override { return "Impact"; }
    std::string fontFile() const override { return "fonts/RobotoCondensed-Bold.ttf"; }
};

// The library's main object: display content with nothing to show.
class FontLibrary final : public rt::Sprite {
public:
    std::string className() const override { return "FontLibrary"; }
};

} // namespace services::fontService::fontLibrary

DORVEL_REGISTER_CLASS(services::fontService::fontLibrary::ImpactFont, "Impact");
DORVEL_MODULE(services::fontService::fontLibrary::FontLibrary)
