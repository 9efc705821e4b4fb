#pragma once
// A plain event type declared for callers. Nothing raises it: destroying a
// file loader sends no notice.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace services::assetLoaderService::events {

class FileLoaderEvent : public rt::Event {
public:
    static constexpr const char* ALS_FILE_LOADER_OBJECT_DESTROY = "ALS_FILE_LOADER_OBJECT_DESTROY";

    explicit FileLoaderEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable) {}

    DORVEL_EVENT_CLONE(FileLoaderEvent)
};

} // namespace services::assetLoaderService::events
