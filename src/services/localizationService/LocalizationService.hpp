#pragma once
// The localization service (service 127, load stage 2). At init it reads
// the language file and settles isLatin, isRTL and isEStoreLanguage for the
// configured languageCode, once for the run; only then does it report
// ready, so every module of load stage 3 and later sees the final values.
//
// When the language file cannot be loaded or is not XML, the service says
// so on screen (a severity-1 report) and in the trace, and never reports
// ready: start-up stops here rather than running with wrong fonts.

#include <memory>
#include <string>

#include "serviceBase/ServiceBase.hpp"
#include "services/localizationService/LanguageExceptionHandler.hpp"
#include "services/localizationService/LocalizationObject.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"

namespace services::localizationService {

class LocalizationService final : public serviceBase::ServiceBase, public virtual interfaces::ILocalizationService {
public:
    static constexpr const char* VERSION_TEXT =
        "1.5.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";
    // Shown to the player when the language file is unusable.
    static constexpr const char* LANGUAGE_FILE_ERROR =
        "The game could not read its language settings. Please restart the game; if this keeps happening, "
        "reinstall it.";

    LocalizationService();
    ~LocalizationService() override;

    void init() override;

    std::shared_ptr<ILocalizationObject> getLocalizationObjectByXMLName(const std::string& fileName,
                                                                        int viewId) override;
    std::shared_ptr<ILocalizationObject> getLocalizationObjectByXMLReference(LocalizedDocument document,
                                                                             int viewId) override;

    bool isLatin() const override { return isLatin_; }
    bool isRTL() const override { return isRTL_; }
    bool isEStoreLanguage() const override { return isEStoreLanguage_; }

private:
    void languageFileRead();
    void languageFileFailed(const std::string& reason);
    LocalizationLinks links();

    std::unique_ptr<LanguageExceptionHandler> languageExceptionHandler_;
    bool isLatin_ = false;
    bool isRTL_ = false;
    bool isEStoreLanguage_ = false;
};

} // namespace services::localizationService
