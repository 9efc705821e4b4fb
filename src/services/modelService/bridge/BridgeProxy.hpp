#pragma once
// The model service's side of the old-host bridge: the reads of the old
// host movie's world (BridgeProxy) and the pusher that passes server
// replies on to it (BridgeProxy_updateHost). On a device nothing here
// talks to a host.
//
// This build carries no bridge module, so the bridge slot is empty: every
// host call then counts as a call without an answer, and "not connected"
// is reported once for the run (later failures are only traced).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/events/Object.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"

namespace services::modelService {

class DockItemsCollection;
class PetsCollection;

class BridgeProxy final : public rt::Object {
public:
    using Bridge = std::shared_ptr<hostBridgeService::interfaces::IHostBridgeService>;
    // The running bridge, looked up at every call; null when none runs.
    using BridgeSource = std::function<Bridge()>;

    static constexpr const char* NOT_CONNECTED = "ModelService: Bridge is not connected";

    BridgeProxy(bool deviceMode, BridgeSource source);

    // Device mode: false without a report; otherwise true only while the
    // bridge reports connected (a failing test is reported).
    bool checkIfBridgeConnected();
    std::optional<rt::json::Value> getUserModel();
    std::optional<rt::json::Value> getCurrentPet();
    std::optional<rt::json::Value> getPets(int start, int count);
    std::optional<std::string> getCurrentPetClothing();
    std::optional<rt::json::Value> getFriends(int start = 0, int count = 10);
    std::optional<rt::json::Value> getActions(int start = 0, int count = 10);
    std::optional<rt::json::Value> getActionsSequencies();
    bool checkIfAllItemsRequestedFromServer();
    // The host's item list, also added to the dock; none (and no change)
    // without a list.
    std::optional<rt::json::Value> setAllItems(DockItemsCollection& dock);
    // The host's pet list, also given to the pets collection.
    std::optional<rt::json::Value> setAllPets(PetsCollection& pets);

    // Reads nothing in the service calls.
    std::optional<rt::json::Value> getItems(int start, int count);
    std::optional<rt::json::Value> getRooms();
    std::optional<rt::json::Value> getRoom(int roomId);
    // -1 without an answer.
    int getFriendsSize();
    std::optional<rt::json::Value> returnFromEmbeddedContent();
    bool makeAsyncCall1(std::function<void(const rt::json::Value&)> callback);
    bool makeAsyncCall2(std::function<void(const rt::json::Value&)> callback);

    // The raw call: the answer's result, or none (reported).
    std::optional<rt::json::Value> read(const std::string& task,
                                        const std::optional<hostBridgeService::interfaces::TaskArguments>& arguments);

    static constexpr const char* RETURN_FROM_CONTENT_TASK = "arcade::returnFromFrameworkContent";

private:
    void reportFailure(const std::string& text);

    bool deviceMode_;
    BridgeSource source_;
    bool reportedWithoutBridge_ = false;
};

// Pushes server replies to the old host. The cipher key and token are
// kept class-wide and never traced.
class BridgeProxy_updateHost final : public rt::Object {
public:
    using Encrypt = std::function<std::string(const std::string& text, const std::string& key, const std::string& token)>;

    // The host's reply-refresh task, the path of its dock object and its
    // user-model task.
    static constexpr const char* REFRESH_TASK = "modelSynchTasks::refreshFromServerReply";
    static constexpr const char* HOST_DOCK_PATH = "hostDock.dockModel";
    static constexpr const char* ON_ALL_ITEMS = "onRetrieveAllItemsComplete";
    static constexpr const char* USER_MODEL_TASK = "customTasks::updateUserModel";

    BridgeProxy_updateHost(std::optional<std::string> key, std::optional<std::string> token,
                           BridgeProxy::BridgeSource source, Encrypt encrypt);

    // Each of the three pushes does nothing while the bridge is not
    // connected. The two dock pushes throw when the payload cannot be
    // enciphered (no key, token or encryption utility).
    void updateHostDock_onGetAllItems_viaXML(const std::string& replyText, bool encipher = true);
    void updateHostDock_onAddRemoveItems_viaXML(const std::string& replyText, bool encipher = true);
    void updateHost_friendsList(const rt::json::Value* userNode);
    // Does not test the connection.
    void updateHostUserModel(const void* caller, const std::string& happiness, const std::string& health,
                             const std::string& hunger, const std::string& money);

    static bool hasKeyAndToken() { return key_ && token_ && !key_->empty() && !token_->empty(); }

private:
    bool connected() const;
    std::string payload(const std::string& replyText, bool encipher) const;

    BridgeProxy::BridgeSource source_;
    Encrypt encrypt_;
    static inline std::optional<std::string> key_, token_;
};

}  // namespace services::modelService
