/*
 * Carries the name and value of one placeholder to LocalizationObject::getL10nText(), which writes
 * the looked-up text back through setParamValue() when the value is marked as a key.
 */
#pragma once
// The plain parameter object of localized texts.

#include <optional>
#include <string>
#include <utility>

#include "services/localizationService/interfaces/IL10NParamObject.hpp"

namespace services::localizationService {

class L10NParamObject final : public interfaces::IL10NParamObject {
public:
    // Without arguments the object has neither name nor value, and getL10nText() skips it until
    // both are set.
    explicit L10NParamObject(std::optional<std::string> name = std::nullopt,
                             std::optional<std::string> value = std::nullopt, bool valueIsKey = false)
        : name_(std::move(name)), value_(std::move(value)), valueIsKey_(valueIsKey) {}

    const std::optional<std::string>& paramName() const override { return name_; }
    // Returned by reference, so a caller that needs the value from before a later setParamValue()
    // must copy it.
    const std::optional<std::string>& paramValue() const override { return value_; }
    bool isValueL10NKey() const override { return valueIsKey_; }
    void setParamValue(std::optional<std::string> value) override { value_ = std::move(value); }
    void setIsValueL10NKey(bool valueIsKey) override { valueIsKey_ = valueIsKey; }
    void setParamName(std::optional<std::string> name) override { name_ = std::move(name); }

private:
    std::optional<std::string> name_;
    std::optional<std::string> value_;
    bool valueIsKey_;
};

} // namespace services::localizationService
