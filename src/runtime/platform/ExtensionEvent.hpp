#pragma once
// Answers of platform extensions (social network, store billing): events
// with a JSON payload and a message, dispatched later on the loop, never
// inside the call that asked for them.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace rt::platform {

class ExtensionEvent : public Event {
public:
    explicit ExtensionEvent(std::string type, nlohmann::json data = nullptr, std::string message = {});

    // What the extension answered; each type documents its members.
    const nlohmann::json& data() const { return data_; }
    // An error text for the failure types, otherwise empty.
    const std::string& message() const { return message_; }

    DORVEL_EVENT_CLONE(ExtensionEvent)

private:
    nlohmann::json data_;
    std::string message_;
};

// Base of extensions that answer with events.
class AsyncExtension : public EventDispatcher {
public:
    // Dispatches the event on the current loop later; dropped when this
    // extension is gone by then.
    void answerLater(ExtensionEvent event);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace rt::platform
