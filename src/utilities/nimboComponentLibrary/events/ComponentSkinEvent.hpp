/*
 * Carries the progress, failure or readiness of a skin load as a typed event. The type string
 * picks the case, and the other values go straight to the base class, so this class holds no data
 * of its own.
 */
#pragma once
// Events of a skin loader, sent on the loader with its own identifier.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::events {

class ComponentSkinEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* PROGRESS = "ComponentSkinEvent_progress";
    static constexpr const char* LOAD_ERROR = "ComponentSkinEvent_loadError";
    static constexpr const char* READY = "ComponentSkinEvent_ready";

    // The type is a free string that is not checked against the constants above.
    ComponentSkinEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // Returns a new event owned by the caller. The target is passed on as a pointer, so the loader
    // itself is not copied.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<ComponentSkinEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace utilities::nimboComponentLibrary::events
