#pragma once
// The localization service: three facts about the configured language,
// settled once from the language file before any module of load stage 3
// starts, and localization objects over localized text files.

#include <memory>
#include <string>

#include "serviceBase/IServiceBase.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"

namespace services::localizationService::interfaces {

class ILocalizationService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ILocalizationService);

    // A new object that reads the named file of the current language from
    // the localization folder when its loadXML() is called.
    virtual std::shared_ptr<ILocalizationObject> getLocalizationObjectByXMLName(const std::string& fileName,
                                                                                int viewId) = 0;
    // A new object over a file the caller has parsed (callers pass -1).
    virtual std::shared_ptr<ILocalizationObject> getLocalizationObjectByXMLReference(LocalizedDocument document,
                                                                                     int viewId) = 0;

    // The language is written in a Latin script: text fields embed the
    // display font. False until the language file is read.
    virtual bool isLatin() const = 0;
    // The language is written right to left. False until the file is read.
    virtual bool isRTL() const = 0;
    // The E-store is offered in the language. False until the file is read.
    virtual bool isEStoreLanguage() const = 0;
};

} // namespace services::localizationService::interfaces

namespace services::localizationService {
using interfaces::IL10NParamObject;
using interfaces::ILocalizationObject;
using interfaces::ILocalizationService;
using interfaces::L10NParams;
using interfaces::LocalizedDocument;
} // namespace services::localizationService
