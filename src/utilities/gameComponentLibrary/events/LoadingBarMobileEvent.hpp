/*
 * Defines an event without data of its own, so a listener learns what happened from the type
 * string and the base event's fields. Cloning builds a second event from the base's accessors and
 * then runs a payload hook that is empty.
 */
#pragma once
// Events of the mobile loading bar. Only READY is sent; the others are declared for callers.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class LoadingBarMobileEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* READY = "LoadingBarMobileEvent_READY";
    static constexpr const char* CLOSE_BUTTON_CLICKED = "SplashScreenEvent_closeButtonClicked";
    static constexpr const char* PLAY_BUTTON_CLICKED = "SplashScreenEvent_playButtonClicked";
    static constexpr const char* INSTRUCTIONS_BUTTON_CLICKED = "SplashScreenEvent_instructionsButtonClicked";

    LoadingBarMobileEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
          std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
          bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<LoadingBarMobileEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                            uniqueIdentifier(), viewID());
        // Has no effect while the class has no fields. A field added later needs a line in
        // copyPayload, or cloned events would carry its default value.
        copyPayload(*copy);
        return copy;
    }

private:
    // The attribute stops the compiler warning about a parameter that the empty body does not use.
    void copyPayload([[maybe_unused]] LoadingBarMobileEvent& copy) const {}
};

} // namespace utilities::gameComponentLibrary::events
