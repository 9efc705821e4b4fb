#pragma once
// Declared in the dialogue service's event package for modules that expect
// it; nothing in the system raises, hears or reads it.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"
#include "services/systemDialogueService/interfaces/IDialogueWindow.hpp"

namespace services::systemDialogueService::events {

class DialogueWindowReadyEvent : public rt::Event {
public:
    static constexpr const char* DISPLAY_DIALOGUE_WINDOW = "DISPLAY_DIALOGUE_WINDOW";

    explicit DialogueWindowReadyEvent(std::string type,
                                      std::shared_ptr<interfaces::IDialogueWindow> dialogueWindow = nullptr)
        : Event(std::move(type)), dialogueWindow_(std::move(dialogueWindow)) {}

    const std::shared_ptr<interfaces::IDialogueWindow>& dialogueWindow() const { return dialogueWindow_; }

    DORVEL_EVENT_CLONE(DialogueWindowReadyEvent)

private:
    std::shared_ptr<interfaces::IDialogueWindow> dialogueWindow_;
};

} // namespace services::systemDialogueService::events
