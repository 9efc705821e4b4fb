#pragma once
// Events of the game splash screen, sent on the screen with its own identifier.
// LOAD_ERROR: a button's skin file failed, so the screen will not become ready.
// CLOSE_BUTTON_CLICKED is declared for callers and never sent.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::componentsForGames::events {

class SplashScreenEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* CLOSE_BUTTON_CLICKED = "SplashScreenEvent_closeButtonClicked";
    static constexpr const char* PLAY_BUTTON_CLICKED = "SplashScreenEvent_playButtonClicked";
    static constexpr const char* INSTRUCTIONS_BUTTON_CLICKED = "SplashScreenEvent_instructionsButtonClicked";
    static constexpr const char* READY = "SplashScreenEvent_ready";
    static constexpr const char* BACK_TO_ARCADE_BUTTON_CLICKED = "SplashScreenEvent_BackToArcadeButtonClicked";
    static constexpr const char* LOAD_ERROR = "SplashScreenEvent_loadError";

    SplashScreenEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<SplashScreenEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace utilities::nimboComponentLibrary::componentsForGames::events
