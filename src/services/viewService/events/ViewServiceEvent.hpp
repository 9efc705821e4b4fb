#pragma once
// The view service's own event. It carries the affected view's group
// (viewType) and id (viewID) besides the fields of a service event (core,
// service name, event identifier, raising object, unique identifier). Its
// type is the bus identifier: service name, "_", event identifier, and
// "_" + unique identifier when there is one; the view id never takes part.
//
// It is a core::events::ViewEvent, so a listener that reads the id and
// group of view events (asset groups on "VIEW_HIBERNATE_EVENT") reads them
// from this one the same way.
//
// On the bus: VIEW_HIBERNATE_EVENT, VIEW_AWAKE_EVENT. On the view service's
// data loader: DATA_LOADED, DATA_LOAD_ERROR. On a view itself: VIEW_LOADED,
// VIEW_LOADING_PROGRESS. Declared only: SERVICE_READY, SERVICE_LOADED,
// SERVICE_ERROR, VIEW_INITIALIZED (readiness goes out as the core event
// "VIEW_INITIALIZED").

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/events/ViewEvent.hpp"
#include "runtime/events/Object.hpp"

namespace core {
class ICore;
}

namespace services::viewService::events {

class ViewServiceEvent : public core::events::ViewEvent {
public:
    static constexpr const char* SERVICE_READY = "SERVICE_READY";
    static constexpr const char* SERVICE_LOADED = "SERVICE_LOADED";
    static constexpr const char* SERVICE_ERROR = "SERVICE_ERROR";
    static constexpr const char* DATA_LOADED = "DATA_LOADED";
    static constexpr const char* DATA_LOAD_ERROR = "DATA_LOAD_ERROR";
    static constexpr const char* VIEW_HIBERNATE_EVENT = "VIEW_HIBERNATE_EVENT";
    static constexpr const char* VIEW_AWAKE_EVENT = "VIEW_AWAKE_EVENT";
    static constexpr const char* VIEW_LOADED = "viewLoaded";
    static constexpr const char* VIEW_INITIALIZED = "viewInitialized";
    static constexpr const char* VIEW_LOADING_PROGRESS = "viewLoadingProgress";

    // affectedViewID -1 means none (viewID() then reads 0xFFFFFFFF, which no
    // view has).
    ViewServiceEvent(std::string viewType, core::ICore* core, std::string serviceName, std::string eventIdentifier,
                     rt::Object* vessaTarget, std::string uniqueIdentifier = "", std::int64_t affectedViewID = -1)
        : ViewEvent(identifierFor(serviceName, eventIdentifier, uniqueIdentifier),
                    static_cast<std::uint32_t>(affectedViewID), std::move(viewType)),
          core_(core),
          serviceName_(std::move(serviceName)),
          eventIdentifier_(std::move(eventIdentifier)),
          vessaTarget_(vessaTarget),
          uniqueIdentifier_(std::move(uniqueIdentifier)),
          affectedViewID_(affectedViewID) {}

    // "ViewService_VIEW_HIBERNATE_EVENT", "ViewService_viewLoaded_View3".
    static std::string identifierFor(const std::string& serviceName, const std::string& eventIdentifier,
                                     const std::string& uniqueIdentifier = "") {
        std::string id = serviceName + "_" + eventIdentifier;
        if (!uniqueIdentifier.empty()) id += "_" + uniqueIdentifier;
        return id;
    }

    core::ICore* coreReference() const { return core_; }
    const std::string& serviceName() const { return serviceName_; }
    const std::string& eventIdentifier() const { return eventIdentifier_; }
    rt::Object* vessaTarget() const { return vessaTarget_; }
    const std::string& uniqueIdentifier() const { return uniqueIdentifier_; }
    // The affected view's id, -1 for none.
    std::int64_t affectedViewID() const { return affectedViewID_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<ViewServiceEvent>(viewType(), core_, serviceName_, eventIdentifier_, vessaTarget_,
                                                  uniqueIdentifier_, affectedViewID_);
    }

private:
    core::ICore* core_;
    std::string serviceName_;
    std::string eventIdentifier_;
    rt::Object* vessaTarget_;
    std::string uniqueIdentifier_;
    std::int64_t affectedViewID_;
};

} // namespace services::viewService::events
