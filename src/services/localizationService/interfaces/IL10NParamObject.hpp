#pragma once
// A named parameter of a localized text: every "[name]" of the text is
// replaced by the value. When the value is itself a key of the same file
// (isValueL10NKey), that key's text is used instead, and the parameter keeps
// that text as its new value. A name or value that is none leaves the
// placeholder as it is.

#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"

namespace services::localizationService::interfaces {

class IL10NParamObject {
public:
    DORVEL_INTERFACE(IL10NParamObject);

    virtual ~IL10NParamObject() = default;

    virtual const std::optional<std::string>& paramName() const = 0;
    virtual const std::optional<std::string>& paramValue() const = 0;
    virtual bool isValueL10NKey() const = 0;
    virtual void setParamValue(std::optional<std::string> value) = 0;
    virtual void setIsValueL10NKey(bool valueIsKey) = 0;
    virtual void setParamName(std::optional<std::string> name) = 0;
};

} // namespace services::localizationService::interfaces
