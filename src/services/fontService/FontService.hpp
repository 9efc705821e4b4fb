#pragma once
// The font service (service 113, load stage 3). At init it loads the font
// library file "fonts" (a module file directly under the path prefix),
// registers its font class "Impact" with the text facility, records the
// embedded fonts the facility then knows, and reports ready.
//
// A library that does not load is a severity-1 report ("Nimbo Font library
// failed to load") and the service never reports ready. A library that
// loads but whose font cannot be registered is traced and logged at
// severity 4 and the service still reports ready: text fields then draw
// "Impact" with the device face it maps to, so the game stays readable.

#include <memory>
#include <string>
#include <vector>

#include "serviceBase/ServiceBase.hpp"
#include "services/fontService/FontsList.hpp"
#include "services/fontService/interfaces/IFontService.hpp"

namespace services::assetLoaderService::interfaces {
class IFileLoaderObject;
}
namespace services::assetLoaderService::events {
class AssetLoaderEvent;
}

namespace services::fontService {

class FontService final : public serviceBase::ServiceBase, public virtual interfaces::IFontService {
public:
    static constexpr const char* VERSION_TEXT = "1.2.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class.";
    // The font library's name, without the module file extension.
    static constexpr const char* FONT_LIBRARY = "fonts";
    static constexpr const char* LIBRARY_FAILED = "Nimbo Font library failed to load";

    FontService();
    ~FontService() override;

    void init() override;

    std::shared_ptr<interfaces::IFontsList> fontsList() const override { return fontsList_; }
    const std::vector<std::string>& availableFontList() const override { return availableFonts_; }
    bool isAvailable(const std::string& fontName) const override;

    // PATH_PREFIX + "fonts" + the module file extension.
    std::string fontLibraryPath() const;

private:
    void onLibraryLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    void onLibraryNotLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    void releaseFileLoader();
    std::string pathPrefix() const;

    std::shared_ptr<FontsList> fontsList_ = std::make_shared<FontsList>();
    std::vector<std::string> availableFonts_;
    std::vector<std::string> fontsToRegister_;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
};

} // namespace services::fontService
