/*
 * Provides the action names and an event that carries a state, an action, its requester and
 * free-form JSON data. The constructor takes the core reference and service name from the service
 * and passes them with the type to the base class; the rest stays in the event's own fields, from
 * which clone builds an equal event.
 */
#pragma once
// The mobile app-state service's actions and its bus event (under the
// service name and the type).

#include <memory>
#include <string>

#include "nlohmann/json.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/mobileStateService/interfaces/IMobileStateService.hpp"

namespace services::mobileStateService::events {

// The strings are inline statics, one copy for the whole program. They are not const, so an
// assignment anywhere changes the name for all code that reads it.
struct MobileStateAction {
    static inline std::string CHANGE_STATE = "CHANGE_STATE";
    static inline std::string MENU_OPTIONS = "MENU_OPTIONS";
    static inline std::string MENU_PET_CARE = "MENU_PET_CARE";
    static inline std::string MENU_CLOSE = "MENU_CLOSE";
    static inline std::string GOTO_LOGIN = "GOTO_LOGIN";
    static inline std::string GOTO_HOME = "GOTO_HOME";
    static inline std::string GOTO_BACK = "GOTO_BACK";
    static inline std::string GOTO_FEED = "GOTO_FEED";
    static inline std::string GOTO_DRESS = "GOTO_DRESS";
    static inline std::string GOTO_MY_PETS = "GOTO_MY_PETS";
    static inline std::string GOTO_ARCADE = "GOTO_ARCADE";
    static inline std::string GOTO_GAME = "GOTO_GAME";
    static inline std::string GOTO_SHOP = "GOTO_SHOP";
    static inline std::string GOTO_FULLSCREEN = "GOTO_FULLSCREEN";
    static inline std::string SIGNAL_HELP = "SIGNAL_HELP";
    static inline std::string SIGNAL_LOGOUT = "SIGNAL_LOGOUT";
    static inline std::string SIGNAL_OFFLINE = "SIGNAL_OFFLINE";
    static inline std::string SIGNAL_BACK = "SIGNAL_BACK";
    static inline std::string SIGNAL_STORED_QUIBCASH = "SIGNAL_STORED_QUIBCASH";
    static inline std::string PERFORM_FEED = "PERFORM_FEED";
    static inline std::string PERFORM_DRESS = "PERFORM_DRESS";
    static inline std::string SIGNAL_HATS_GLASSES = "SIGNAL_HATS_GLASSES";
    static inline std::string SIGNAL_SHIRTS = "SIGNAL_SHIRTS";
    static inline std::string SIGNAL_PANTS = "SIGNAL_PANTS";
    static inline std::string SIGNAL_FULL_BODY = "SIGNAL_FULL_BODY";
    static inline std::string SIGNAL_SHOES_BELTS = "SIGNAL_SHOES_BELTS";
    static inline std::string SIGNAL_UNDRESS = "SIGNAL_UNDRESS";
    // The one entry whose value differs from its name; text compared with it must hold the dotted
    // form.
    static inline std::string MENU_TYPE_DRESSING = "CARE.DRESS.DRESSING_MENU";
};

// The state is the text given by the caller, not read from the service, so an event keeps the
// state it was made with even if the service moves on.
class MobileStateEvent : public serviceBase::ServiceEventBase {
public:
    static inline std::string STATE_CHANGE = "STATE_CHANGE";
    static inline std::string STATE_ACTION = "STATE_ACTION";

    // Only the service, type and state are required; action and requester default to empty texts
    // and data to JSON null. The service is cast by pointer, so one that is not an rt::Object
    // passes null to the base class instead of throwing.
    MobileStateEvent(interfaces::IMobileStateService& service, std::string type, std::string currentState,
                     std::string action = "", std::string actionRequester = "", nlohmann::json data = nullptr)
        : ServiceEventBase(service.coreRef(), service.serviceName(), std::move(type),
                           dynamic_cast<rt::Object*>(&service)),
          service_(service), currentState_(std::move(currentState)), action_(std::move(action)),
          actionRequester_(std::move(actionRequester)), data_(std::move(data)) {}

    // The accessors return references into the event, so a caller that needs a value after the
    // event is gone must copy it.
    const std::string& currentState() const { return currentState_; }
    const std::string& action() const { return action_; }
    const std::string& actionRequester() const { return actionRequester_; }
    const nlohmann::json& data() const { return data_; }

    // Copies the texts and the JSON data but shares the service. A field added to this class must
    // be passed on here too, or copies lose it.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<MobileStateEvent>(service_, eventIdentifier(), currentState_, action_,
                                                  actionRequester_, data_);
    }

private:
    // Held by reference and not owned: the service must outlive the event and its clones, since
    // clone calls into it again through the constructor.
    interfaces::IMobileStateService& service_;
    std::string currentState_, action_, actionRequester_;
    nlohmann::json data_;
};

} // namespace services::mobileStateService::events
