#pragma once
// Events of the game instructions screen, sent on the screen with its own identifier.
// LOAD_ERROR: a button's skin file failed, so the screen will not become ready.
// BUTTON_CLICKED is declared for callers and never sent.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::componentsForGames::events {

class InstructionsScreenEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* BUTTON_CLICKED = "InstructionsScreenEvent_buttonClicked";
    static constexpr const char* CLOSE_BUTTON_CLICKED = "InstructionsScreenEvent_closeButtonClicked";
    static constexpr const char* READY = "InstructionsScreenEvent_ready";
    static constexpr const char* LOAD_ERROR = "InstructionsScreenEvent_loadError";

    InstructionsScreenEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<InstructionsScreenEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace utilities::nimboComponentLibrary::componentsForGames::events
