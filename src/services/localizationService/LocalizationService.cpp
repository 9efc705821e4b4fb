/*
 * Settles the language answers at start-up and hands out localization objects. init() starts the
 * language file reader, whose completion copies the three answers into members and then reports
 * ready; a failure is reported and ends there. The objects it creates get weak links to the
 * modules they need, this service among them.
 */
#include "services/localizationService/LocalizationService.hpp"

#include "base/Report.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"

DORVEL_REGISTER_ACCESSOR(services::localizationService::ServiceUtilityAccessor);

namespace services::localizationService {

using base::Report;

LocalizationService::LocalizationService() : ServiceBase(typeid(LocalizationService)) {
    setServiceVersion(VERSION_TEXT);
}

LocalizationService::~LocalizationService() = default;

void LocalizationService::init() {
    // The values are settled once per run: a second init reads nothing.
    if (languageExceptionHandler_) return;
    // The callbacks capture this service by plain pointer, which holds because the service owns
    // the handler that stores them.
    languageExceptionHandler_ = std::make_unique<LanguageExceptionHandler>(
        coreRef(), ServiceUtilityAccessor::ASSET_LOADER_SERVICE, [this] { languageFileRead(); },
        [this](const std::string& reason) { languageFileFailed(reason); });
    // Started as a separate step, after the member is set, because languageFileRead() reaches the
    // handler through that member, even if the answer comes during start().
    languageExceptionHandler_->start();
}

void LocalizationService::languageFileRead() {
    isLatin_ = languageExceptionHandler_->checkIsLatin();
    isRTL_ = languageExceptionHandler_->checkIsRTL();
    isEStoreLanguage_ = languageExceptionHandler_->checkEStoreLanguage();
    // Must stay last: whoever reacts to the ready report may read the three values at once.
    _readyCallback();
}

void LocalizationService::languageFileFailed(const std::string& reason) {
    traceOut("Language file unusable, start-up stops: " + reason);
    Report::ERROR(*this, Report::SEV_1_ERROR(), LANGUAGE_FILE_ERROR);
}

LocalizationLinks LocalizationService::links() {
    return LocalizationLinks{std::dynamic_pointer_cast<interfaces::ILocalizationService>(handle()),
                             ServiceUtilityAccessor::ASSET_LOADER_SERVICE, ServiceUtilityAccessor::FONT_SERVICE,
                             ServiceUtilityAccessor::STRING_FORMATTING_UTILITY};
}

// Each call creates a separate object with its own text format, and nothing is read until the
// caller runs loadXML().
std::shared_ptr<ILocalizationObject> LocalizationService::getLocalizationObjectByXMLName(const std::string& fileName,
                                                                                         int viewId) {
    return std::make_shared<LocalizationObject>(coreRef(), serviceName(), viewId, links(), fileName);
}

std::shared_ptr<ILocalizationObject> LocalizationService::getLocalizationObjectByXMLReference(
    LocalizedDocument document, int viewId) {
    return std::make_shared<LocalizationObject>(coreRef(), serviceName(), viewId, links(), std::move(document));
}

} // namespace services::localizationService
