/*
 * Defines two events for mail. The server call event carries an operation's identifier and an
 * attachment of free type, and can clone itself with both. The service event carries a type and a
 * JSON object, and also gives out the mail event names through an interface, so that code holding
 * only the interface can read them.
 */
#pragma once
// The mail service's events: the server call event on the bus (under the
// service name and its identifier) and the plain service event.

#include <any>
#include <memory>
#include <string>

#include "serviceBase/ServiceEvent.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/quibPostService/interfaces/IQuibPostService.hpp"

namespace services::quibPostService::events {

class QuibPostServerCallEvent : public serviceBase::ServiceEventBase {
public:
    // These are plain character pointers: compare them with a std::string, as == between two
    // pointers compares addresses and not text.
    static constexpr const char* GET_POLLING_INTERVAL = "GET_POLLING_INTERVAL";
    static constexpr const char* GET_HISTORY_LIST = "GET_HISTORY_LIST";
    static constexpr const char* GET_MAIL_LIST = "GET_MAIL_LIST";
    static constexpr const char* OPEN_MAIL = "OPEN_MAIL";
    static constexpr const char* CLOSE_MAIL = "CLOSE_MAIL";
    static constexpr const char* CREATE_MAIL = "CREATE_MAIL";

    QuibPostServerCallEvent(core::ICore* core, std::string serviceName, std::string eventIdentifier,
                            rt::Object* target, std::any attachment)
        : ServiceEventBase(core, std::move(serviceName), std::move(eventIdentifier), target),
          attachment_(std::move(attachment)) {}

    // The reference lives only as long as the event; copy the attachment to keep it. any_cast must
    // name the exact stored type.
    const std::any& getAttachment() const { return attachment_; }

    // Builds the copy from the base class's getters, so a field added to this class has to be
    // passed on here too or the clone loses it. The attachment is copied by value; if it holds a
    // shared_ptr, both events share the object behind it.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<QuibPostServerCallEvent>(coreReference(), contentName(), eventIdentifier(),
                                                         vessaTarget(), attachment_);
    }

private:
    std::any attachment_;
};

class QuibPostServiceEvent : public serviceBase::ServiceEvent, public interfaces::IQuibPostServiceEvent {
public:
    // With all defaults the event has an empty type and a JSON null, which is enough for an
    // instance used just to read the names below.
    explicit QuibPostServiceEvent(std::string type = "", const nlohmann::json& object = nullptr,
                                  bool bubbles = false, bool cancelable = false)
        : ServiceEvent(std::move(type), object, bubbles, cancelable) {}

    std::string NEW_MAIL_ARRIVED_EVENT() const override { return "NEW_MAIL_ARRIVED_EVENT"; }
    std::string CHECK_MAIL_INIT_EVENT() const override { return "CHECK_MAIL_INIT_EVENT"; }
    std::string NO_NEW_MAIL_EVENT() const override { return "NO_NEW_MAIL_EVENT"; }
};

} // namespace services::quibPostService::events
