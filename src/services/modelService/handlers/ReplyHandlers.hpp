#pragma once
// The two reply handlers of the model service and the web commands it
// sends.
//
//  - AMFResponseHandler (device mode): every remote-object reply the
//    transport delivers updates the user, the current pet and its
//    clothing, the dock and the server configuration; at login, and once
//    when the service starts, the offline copy of the user and current pet
//    is read from the local database while the network is down.
//  - HttpResponseHandler (web mode): every parsed form-post reply whose
//    root is the user updates the models and is passed on to the old host.
//  - HttpServiceProxy: the init and items commands to "sindex.php".
//
// A reply is checked as a whole before anything is applied: one that
// lacks a field a step needs, carries a value of the wrong type or names
// an unknown record changes no model and is reported once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/events/Object.hpp"
#include "runtime/remoting/AmfValue.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::modelService {

class ModelService;

// Success for a reply that can be applied; otherwise why it cannot.
using CheckResult = rt::Result<void, rt::Error>;
CheckResult checkDeviceReply(const std::string& target, const rt::remoting::Value& reply);
CheckResult checkWebReply(const rt::json::Value& reply);

class AMFResponseHandler final : public rt::Object {
public:
    // Subscribes checkForOfflineModel to the transport's login event.
    explicit AMFResponseHandler(ModelService& service);
    ~AMFResponseHandler() override;

    void receiveAllAMFEvents(rt::Event& event);
    // The target and the reply as the transport delivers them.
    void handleReply(const std::string& target, const rt::remoting::Value& reply);
    void checkForOfflineModel(rt::Event& event);
    void checkForOfflineModel();

private:
    void readOfflineRows(std::int64_t userId);
    void writeUserRow();

    ModelService& service_;
};

class HttpServiceProxy {
public:
    static constexpr const char* INIT = "Init({user_id},12)";
    static constexpr const char* GET_ALL_DOCK_ITEMS = "Items({pet_id},15)";
    static constexpr const char* GET_CLOTHING = "GetContainerContent({pet_id},{backpack})";
    static constexpr const char* TARGET = "sindex.php";

    static void setUserId(int id) { userId_ = id; }
    // Taken once from the user model while it is -1.
    static int getUserId();
    // Sends the command (placeholders replaced when substitute is true).
    // A command that still holds a placeholder is not sent: false then.
    static bool makeHttpCall(std::string command, bool substitute = false);
    static bool make_HttpCall(const std::string& command) { return makeHttpCall(command, true); }
    static bool makeItems_HttpCall() { return makeHttpCall(GET_ALL_DOCK_ITEMS, true); }
    // "{user_id}", "{pet_id}" and "{backpack}" replaced everywhere; the pet
    // placeholders stay without a current pet.
    static std::string substituteDummies(std::string command);
    static bool hasPlaceholder(const std::string& command);
    static void resetForTesting() {
        userId_ = -1;
        inFlight_.clear();
    }

private:
    static inline int userId_ = -1;
    static inline std::vector<std::shared_ptr<transportHTTPService::ITransportHTTPServiceObject>> inFlight_;
};

class HttpResponseHandler final : public rt::Object {
public:
    explicit HttpResponseHandler(ModelService& service) : service_(service) {}

    void receiveAllHttpEvents(rt::Event& event);
    // The parsed reply and the request query (sequence number, comma, command).
    void handleReply(const rt::json::Value& reply, const std::string& query);
    bool initReceived() const { return initReceived_; }

private:
    ModelService& service_;
    bool initReceived_ = false;
};

}  // namespace services::modelService
