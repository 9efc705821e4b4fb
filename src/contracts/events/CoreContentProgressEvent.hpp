#pragma once
// Progress of framework loading, type "progress", dispatched on the core by
// the loading controller. bytesLoaded and bytesTotal carry steps (done and in
// all), not bytes; phase says which step was taken.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "runtime/net/NetEvents.hpp"

namespace core::events {

class CoreContentProgressEvent : public rt::ProgressEvent {
public:
    static constexpr const char* MODULE_START_LOAD = "MODULE_START_LOAD";
    static constexpr const char* MODULE_COMPLETE_LOAD = "MODULE_COMPLETE_LOAD";
    static constexpr const char* MODULE_FAILED_LOAD = "MODULE_FAILED_LOAD";
    static constexpr const char* MODULE_FAILED_INITIALIZE = "MODULE_FAILED_INITIALIZE";
    static constexpr const char* GROUP_OF_MODULES_LOADED = "GROUP_OF_MODULEs_LOADED";
    static constexpr const char* GROUP_OF_MODULES_INITIALIZED = "GROUP_OF_MODULES_INITIALIZED";

    // Never bubbles, never cancelable.
    explicit CoreContentProgressEvent(std::string type, std::int64_t stepsDone = 0, std::int64_t stepsTotal = 0,
                                      std::string phase = {}, std::string moduleName = {})
        : rt::ProgressEvent(std::move(type), stepsDone, stepsTotal), phase_(std::move(phase)),
          moduleName_(std::move(moduleName)) {}

    const std::string& phase() const { return phase_; }
    const std::string& moduleName() const { return moduleName_; }

    DORVEL_EVENT_CLONE(CoreContentProgressEvent)

private:
    std::string phase_;
    std::string moduleName_;
};

} // namespace core::events
