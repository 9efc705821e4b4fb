#pragma once
// The events of a localization object. Their vessaTarget is the object;
// they travel under LocalizationService_<text>_<object's unique id>[_<view>].

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::localizationService::events {

class LocalizationObjectEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* XML_LOADED = "XML LOADED";
    static constexpr const char* XML_FAILED_TO_LOAD = "XML FILE FAILED TO LOAD";

    using ServiceEventBase::ServiceEventBase;

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<LocalizationObjectEvent>(coreReference(), contentName(), eventIdentifier(),
                                                         vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace services::localizationService::events
