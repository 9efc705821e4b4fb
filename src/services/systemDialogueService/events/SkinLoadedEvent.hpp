#pragma once
// Raised by a popup window once its skin is laid out, through the bus under
// the dialogue service's name and the window's unique identifier, so
// listeners attach to the window. It carries the window.

#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/systemDialogueService/interfaces/IDialogueWindow.hpp"

namespace services::systemDialogueService::events {

class SkinLoadedEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* SKIN_LOAD_SUCCESS = "SKIN_LOAD_SUCCESS";

    SkinLoadedEvent(core::ICore* core, std::string serviceName, std::string eventIdentifier, rt::Object* vessaTarget,
                    std::optional<std::string> uniqueIdentifier, interfaces::IDialogueWindow* dialogueWindow)
        : ServiceEventBase(core, std::move(serviceName), std::move(eventIdentifier), vessaTarget,
                           std::move(uniqueIdentifier)),
          dialogueWindow_(dialogueWindow) {}

    interfaces::IDialogueWindow* dialogueWindowRef() const { return dialogueWindow_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<SkinLoadedEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                 uniqueIdentifier(), dialogueWindow_);
    }

private:
    interfaces::IDialogueWindow* dialogueWindow_;
};

} // namespace services::systemDialogueService::events
