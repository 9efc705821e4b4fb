#include "runtime/platform/ExtensionEvent.hpp"

#include "runtime/loop/EventLoop.hpp"

namespace rt::platform {

ExtensionEvent::ExtensionEvent(std::string type, nlohmann::json data, std::string message)
    : Event(std::move(type)), data_(std::move(data)), message_(std::move(message)) {}

void AsyncExtension::answerLater(ExtensionEvent event) {
    EventLoop::current().post([this, alive = std::weak_ptr<bool>(alive_), event = std::move(event)]() mutable {
        if (alive.lock()) dispatchEvent(event);
    });
}

} // namespace rt::platform
