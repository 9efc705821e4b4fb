#include "services/fontService/FontRegistration.hpp"

#include "runtime/fs/AppFolder.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "services/fontService/interfaces/FontClass.hpp"

namespace services::fontService {

rt::Result<void, rt::Error> registerFontClass(const rt::ClassRegistry::Factory& fontClass, const std::string& classId,
                                              const std::string& pathPrefix) {
    if (!fontClass) return rt::Error{"the font library has no class " + classId};
    const auto instance = std::dynamic_pointer_cast<interfaces::FontClass>(fontClass());
    if (!instance) return rt::Error{"the class " + classId + " of the font library is not a font"};
    // The file is relative to the library's folder: an absolute path or an
    // address is refused before the prefix could make it look relative. The
    // file itself may be a link (the installed face links to the system's
    // font package); the folders on the way may not lead out.
    const std::string named = instance->fontFile();
    const std::string relative = pathPrefix + named;
    const bool outside = named.starts_with('/') || rt::fs::isUrl(named);
    const auto file = outside ? std::nullopt : rt::fs::resolveEntryInside(rt::fs::appFolder(), relative);
    if (!file) return rt::Error{"the font file " + named + " lies outside the application folder"};
    return rt::FontRegistry::shared().registerFontFile(*file, instance->fontName());
}

} // namespace services::fontService
