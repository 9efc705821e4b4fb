#pragma once
// Notices inside the loading pipeline: a module group loader reports each
// processed file, the module initialiser each ready report and each failed
// initialisation. Only the loading controller listens.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/Event.hpp"

namespace core::events {

class ModuleProgressEvent : public rt::Event {
public:
    static constexpr const char* LOAD_PROGRESS = "LOAD_PROGRESS";
    static constexpr const char* INITIALIZE_PROGRESS = "INITIALIZE_PROGRESS";
    static constexpr const char* INITIALIZE_FAILURE = "INITIALIZE_FAILURE";

    using NameList = std::vector<std::string>;

    // Never bubbles, never cancelable.
    explicit ModuleProgressEvent(std::string type, std::optional<NameList> onDemandModules = std::nullopt,
                                 std::string moduleName = {})
        : rt::Event(std::move(type)), onDemandModules_(std::move(onDemandModules)),
          moduleName_(std::move(moduleName)) {}

    // The loaded module's dependency list; nothing for other notices.
    const std::optional<NameList>& onDemandModules() const { return onDemandModules_; }
    const std::string& moduleName() const { return moduleName_; }

    DORVEL_EVENT_CLONE(ModuleProgressEvent)

private:
    std::optional<NameList> onDemandModules_;
    std::string moduleName_;
};

} // namespace core::events
