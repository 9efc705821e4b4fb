#pragma once
// Declared in the dialogue service's event package for modules that expect
// it; nothing in the system raises, hears or reads it.

#include <memory>
#include <string>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/events/Event.hpp"

namespace services::systemDialogueService::events {

class DialogueLoaderEvent : public rt::Event {
public:
    static constexpr const char* EVENT_LOADED = "EVENT_LOADED";
    static constexpr const char* EVENT_LOAD_FAILED = "EVENT_LOADFAILED";

    explicit DialogueLoaderEvent(std::string type, std::shared_ptr<rt::DisplayObject> skinClip = nullptr)
        : Event(std::move(type)), skinClip_(std::move(skinClip)) {}

    const std::shared_ptr<rt::DisplayObject>& skinClip() const { return skinClip_; }

    DORVEL_EVENT_CLONE(DialogueLoaderEvent)

private:
    std::shared_ptr<rt::DisplayObject> skinClip_;
};

} // namespace services::systemDialogueService::events
