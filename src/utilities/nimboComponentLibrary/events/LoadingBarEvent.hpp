/*
 * Reports that a loading bar is ready, with the sender as target and an optional identifier to
 * tell one bar from another.
 */
#pragma once
// The loading bar's one event; its view id is always -1.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::events {

class LoadingBarEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* LOADING_BAR_READY = "LoadingBarEvent_LOADING_BAR_READY";

    // Unlike its sibling events it takes no view id or flags; those stay at the base class's
    // defaults.
    LoadingBarEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier)) {}

    // The view id is left out here too, as the constructor has no place for it.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<LoadingBarEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier());
    }
};

} // namespace utilities::nimboComponentLibrary::events
