/*
 * Offers fixed texts through getters without arguments, and other texts by key, either returned to
 * the caller or applied to a given text field.
 */
#pragma once
// Twelve common texts over one localization object.

#include <memory>
#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"

namespace utilities::nimboComponentLibrary::interfaces {

class IMain2Localization {
public:
    DORVEL_INTERFACE(IMain2Localization);
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;
    using L10NParams = services::localizationService::interfaces::L10NParams;

    // This interface has no base class to supply a virtual destructor, so it declares its own;
    // without it, deleting an implementation through this type would be undefined.
    virtual ~IMain2Localization() = default;

    virtual std::string txt_Back() = 0;
    virtual std::string txt_Next() = 0;
    virtual std::string txt_Yes() = 0;
    virtual std::string txt_No() = 0;
    virtual std::string txt_OK() = 0;
    virtual std::string txt_Cancel() = 0;
    virtual std::string txt_Oops_dots() = 0;
    virtual std::string txt_Sorry_Trouble_Loading() = 0;
    virtual std::string txt_Sorry_Cant_Connect_Log_Later() = 0;
    virtual std::string txt_Server_Error() = 0;
    virtual std::string txt_Inactive_Message_2_Min() = 0;
    virtual std::string txt_Inactive_Message_1_Min() = 0;

    // An empty optional is distinct from an empty string, so test the result before dereferencing
    // it.
    virtual std::optional<std::string> getL10nText(const std::string& key, const L10NParams& parameters = {}) = 0;
    // The field is a reference, so the caller must have a live one. Passing fontType means also
    // passing parameters and ignoreAttributes, for example {} and false.
    virtual void setL10nField(rt::TextField& field, const std::string& key, const L10NParams& parameters = {},
                              bool ignoreAttributes = false,
                              const std::optional<std::string>& fontType = std::nullopt) = 0;
    virtual std::shared_ptr<ILocalizationObject> localizationObject() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
