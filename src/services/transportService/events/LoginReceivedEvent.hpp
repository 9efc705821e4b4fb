/*
 * Carries the whole reply of a login check and lets listeners take the login data or the failure
 * message from it. The event type tells success from failure; the class does not compare the type
 * with the reply. The second event holds a name and a password for a login or logout request.
 */
#pragma once
// The outcome of a login check that produced one, raised on the service.

#include <string>

#include "runtime/remoting/AmfValue.hpp"
#include "serviceBase/ServiceEventBase.hpp"

namespace services::transportHTTPService::events {

class LoginReceivedEvent : public serviceBase::ServiceEventBase {
public:
    // Passed as the type when the event is built; listeners register under the same text.
    static constexpr const char* LOGIN_SUCCEEDED_EVENT = "LOGIN_SUCCEEDED_EVENT";
    static constexpr const char* LOGIN_FAILED_EVENT = "LOGIN_FAILED_EVENT";

    LoginReceivedEvent(core::ICore* core, std::string serviceName, std::string type, rt::Object* target,
                       rt::remoting::Value reply)
        : ServiceEventBase(core, std::move(serviceName), std::move(type), target), amfLoginResponse_(std::move(reply)) {}

    // Looked up in the stored reply at each call, as is failureMessage, so both follow a later
    // setAmfLoginResponse.
    rt::remoting::Value loginData() const { return amfLoginResponse_.member("data"); }
    rt::remoting::Value failureMessage() const { return amfLoginResponse_.member("message"); }
    const rt::remoting::Value& amfLoginResponse() const { return amfLoginResponse_; }
    void setAmfLoginResponse(rt::remoting::Value v) { amfLoginResponse_ = std::move(v); }

    DORVEL_EVENT_CLONE(LoginReceivedEvent)

private:
    rt::remoting::Value amfLoginResponse_;
};

// Declared with the service; nothing raises or hears it.
class LoginRequestEvent : public rt::Event {
public:
    static constexpr const char* LOGIN_REQUEST_EVENT = "LOGIN_REQUEST_EVENT";
    static constexpr const char* LOGOUT_REQUEST_EVENT = "LOGOUT_REQUEST_EVENT";
    LoginRequestEvent(std::string type, std::string name, std::string password)
        : rt::Event(std::move(type)), name(std::move(name)), password(std::move(password)) {}
    std::string name;
    std::string password;
    DORVEL_EVENT_CLONE(LoginRequestEvent)
};

}  // namespace services::transportHTTPService::events
