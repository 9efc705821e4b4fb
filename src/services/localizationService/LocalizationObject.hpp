#pragma once
// The localization object over one localized text file (see
// interfaces/ILocalizationObject.hpp). It keeps one text format of its own
// for fields of non-Latin languages: the device font "_sans" and, for a
// right-to-left language, right alignment accumulate in it.

#include <memory>
#include <optional>
#include <string>

#include "runtime/text/TextFormat.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/localizationService/attributes/AttributeController.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"

namespace services::assetLoaderService::interfaces {
class IAssetLoaderService;
class IFileLoaderObject;
} // namespace services::assetLoaderService::interfaces
namespace services::assetLoaderService::events {
class AssetLoaderEvent;
}
namespace services::fontService::interfaces {
class IFontService;
}
namespace utilities::stringFormattingUtility::interfaces {
class IStringFormattingUtility;
}

namespace services::localizationService {

// The modules an object uses. Weak: objects belong to their callers and
// must not keep modules alive; a module that is gone counts as absent.
struct LocalizationLinks {
    std::weak_ptr<interfaces::ILocalizationService> localizationService;
    std::weak_ptr<assetLoaderService::interfaces::IAssetLoaderService> assetLoaderService;
    std::weak_ptr<fontService::interfaces::IFontService> fontService;
    std::weak_ptr<utilities::stringFormattingUtility::interfaces::IStringFormattingUtility> stringFormattingUtility;
};

class LocalizationObject final : public serviceBase::ServiceObjectBase, public virtual interfaces::ILocalizationObject {
public:
    // The display font when the font service cannot be asked.
    static constexpr const char* DEFAULT_LATIN_FONT = "Impact";
    static constexpr const char* DEVICE_FONT = "_sans";

    // An object that reads `fileName` of the current language on loadXML().
    LocalizationObject(core::ICore* core, std::string serviceName, int viewId, LocalizationLinks links,
                       std::string fileName);
    // An object over a document the caller has parsed.
    LocalizationObject(core::ICore* core, std::string serviceName, int viewId, LocalizationLinks links,
                       LocalizedDocument document);
    ~LocalizationObject() override;

    void setL10nField(rt::TextField& field, const std::string& key, const L10NParams& parameters = {},
                      bool ignoreAttributes = false,
                      const std::optional<std::string>& fontName = std::nullopt) override;
    std::optional<std::string> getL10nText(const std::string& key, const L10NParams& parameters = {}) override;
    void loadXML() override;
    std::shared_ptr<IL10NParamObject> getNewL10NParamObject(std::optional<std::string> name = std::nullopt,
                                                            std::optional<std::string> value = std::nullopt,
                                                            bool valueIsKey = false) override;

    std::string locale() const override { return locale_; }
    std::optional<std::string> xmlFileName() const override { return xmlFileName_; }
    std::string xmlPath() const override { return xmlPath_; }
    LocalizedDocument xmlContent() const override { return xmlContent_; }

    bool isLatin() const override;
    bool isRTL() const override;
    bool isEStoreLanguage() const override;

    const rt::TextFormat& sharedFormat() const { return sharedFormat_; }

private:
    LocalizationObject(core::ICore* core, std::string serviceName, int viewId, LocalizationLinks links,
                       std::optional<std::string> fileName, LocalizedDocument document);

    std::string fillParameter(const std::string& text, const std::string& name, const std::string& value) const;
    std::string latinFontName(const std::optional<std::string>& fontName) const;

    void onFileLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    void onFileNotLoaded(assetLoaderService::events::AssetLoaderEvent& event);
    // Stops listening to the file loader and lets it go.
    void releaseFileLoader();
    void raise(const char* identifier);

    LocalizationLinks links_;
    std::string locale_;
    std::optional<std::string> xmlFileName_;
    std::string xmlPath_;
    LocalizedDocument xmlContent_;
    rt::TextFormat sharedFormat_;
    attributes::AttributeController attributeController_;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
};

} // namespace services::localizationService
