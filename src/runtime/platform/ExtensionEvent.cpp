/*
 * Carries an extension's answer as an event and delivers it through the current event loop, so the
 * requesting call returns before its listeners hear anything.
 */
#include "runtime/platform/ExtensionEvent.hpp"

#include "runtime/loop/EventLoop.hpp"

namespace rt::platform {

ExtensionEvent::ExtensionEvent(std::string type, nlohmann::json data, std::string message)
    : Event(std::move(type)), data_(std::move(data)), message_(std::move(message)) {}

void AsyncExtension::answerLater(ExtensionEvent event) {
    EventLoop::current().post([this, life = life_.watch(), event = std::move(event)]() mutable {
        if (life) dispatchEvent(event);
    });
}

} // namespace rt::platform
