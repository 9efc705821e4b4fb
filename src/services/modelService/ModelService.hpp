#pragma once
// The model service, service 123: the logged-in user, the pets, the dock,
// the server configuration record, the style and map models and, on the
// web only, friends, actions, rooms and the old host's dock categories.
//
// The mode is chosen once at init from the configuration value
// isMobileOrTablet:
//  - device mode: the device reply handler reads every remote-object reply
//    and, while the network is down, the offline user and pet rows;
//  - web mode: the web reply handler reads every parsed form-post reply,
//    and the models are filled from, and pushed to, the old host through
//    the bridge (none runs in this build: see BridgeProxy).

#include <memory>
#include <optional>
#include <vector>

#include "runtime/loop/Timer.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/modelService/DockModel.hpp"
#include "services/modelService/HostDockModel.hpp"
#include "services/modelService/PetModel.hpp"
#include "services/modelService/UserModel.hpp"
#include "services/modelService/WorldModels.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/bridge/BridgeProxy.hpp"
#include "services/modelService/cache/IconCache.hpp"
#include "services/modelService/handlers/ReplyHandlers.hpp"
#include "services/modelService/interfaces/IModelService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::modelService {

class ModelService final : public serviceBase::ServiceBase, public interfaces::IModelService {
public:
    static constexpr const char* VERSION_TEXT =
        "2.0.0 Handling AMF responses (now AMF used on mobile devidces and HTTP for WEB.)";
    // The bridge's poll while it is not connected.
    static constexpr int BRIDGE_POLL_MS = 200;
    // How long a poll waits for a bridge that never connects (the
    // configuration value bridgePollLimitMs replaces it).
    static constexpr int BRIDGE_POLL_LIMIT_MS = 60000;

    // Registers the record aliases.
    ModelService();
    ~ModelService() override;

    // The one instance, from construction on; null when none exists.
    static ModelService* getInstance();

    void init() override;

    std::shared_ptr<rt::Bitmap> getPetIcon(int classId, rt::DisplayObjectContainer* parent = nullptr, int x = 0,
                                           int y = 0, double scale = 1, const std::string& mood = "happy") override {
        return cache::CacheCollection::getInstance().getPetIcon(classId, parent, x, y, scale, mood);
    }
    std::shared_ptr<rt::Bitmap> getItemIcon(int itemId, rt::DisplayObjectContainer* parent = nullptr, int x = 0,
                                            int y = 0, double scale = 1, int typeId = -1) override {
        return cache::CacheCollection::getInstance().getItemIcon(itemId, parent, x, y, scale, typeId);
    }

    std::shared_ptr<interfaces::IWConfig> getWConfig() const override { return wConfig_; }
    std::shared_ptr<interfaces::ILoginModel> getLoginModel() const override { return loginModel_; }
    std::shared_ptr<interfaces::IUserModel> getUserModel() override;
    std::shared_ptr<interfaces::IStyleModel> getStyleModel() const override { return styleModel_; }
    std::shared_ptr<interfaces::IPetsCollection> getPetsCollection() override;
    std::shared_ptr<interfaces::IDockItemsCollection> getDockItemsCollection() override;
    std::shared_ptr<interfaces::IActionsCollection> getActionsCollection() override;
    std::shared_ptr<interfaces::IFriendsCollection> getFriendsCollection() override;
    std::shared_ptr<interfaces::IRoomsCollection> getRoomsCollection() const override { return rooms_; }
    std::shared_ptr<IHostDockModel> getHostDockModel() const override { return hostDockModel_; }
    std::shared_ptr<interfaces::IMapModel> getMapModel() const override { return mapModel_; }
    std::shared_ptr<interfaces::IPetModel> getCurrentPet() override;
    void requestItemsByType(int typeId) override;
    void clearCollectionOnUserLogout() override;
    void makeItemsCall(int typeId = 0) override;

    // Stores the record and announces CONFIG_READY with it.
    void setWConfig(std::shared_ptr<amf::WConfig> record);
    // Traces the event and sends it through the service.
    void proxyDispatchEvent(serviceBase::ServiceEventBase& event);
    // True when the configuration value password is present and not empty.
    bool isInLocalDebugMode() const;
    // Web mode, logged in: the user id of the transport's session becomes
    // the web commands' user id and the init command is sent (nothing is
    // sent without a session user id); device mode: nothing.
    void makeInitCall();
    // Fills the user, pets, dock, friends and actions from the old host.
    void populateModels_viaBridge();
    // The bridge's CONNECTED and RECONNECTED.
    void onBridgeConnected(rt::Event& event);

    bool isMobileOrTablet() const { return isMobileOrTablet_; }
    bool itemsCallMaid() const { return itemsCallMaid_; }
    // The user id of the web init call; none before makeInitCall.
    std::optional<int> initCallUserId() const { return initCallUserId_; }
    const std::shared_ptr<UserModel>& userModel() const { return userModel_; }
    const std::shared_ptr<PetsCollection>& petsCollection() const { return petsCollection_; }
    const std::shared_ptr<DockItemsCollection>& dockItemsCollection() const { return dockItems_; }
    const std::shared_ptr<FriendsCollection>& friendsCollection() const { return friends_; }
    const std::shared_ptr<ActionsCollection>& actionsCollection() const { return actions_; }
    const std::shared_ptr<StyleModel>& styleModel() const { return styleModel_; }
    const std::shared_ptr<MapModel>& mapModel() const { return mapModel_; }
    const std::shared_ptr<LoginModel>& loginModel() const { return loginModel_; }
    BridgeProxy& bridge() { return *bridge_; }
    BridgeProxy_updateHost& pusher() { return *pusher_; }
    HttpResponseHandler* httpResponseHandler() const { return httpHandler_.get(); }
    AMFResponseHandler* amfResponseHandler() const { return amfHandler_.get(); }
    // Poll timers waiting for the bridge to connect.
    std::size_t bridgePollsRunning() const { return polls_.size(); }
    const std::shared_ptr<transportHTTPService::ITransportAMFServiceObject>& amfServiceObject() const {
        return amfServiceObject_;
    }

private:
    void onAllCoreContentLoaded(rt::Event& event);
    std::optional<std::string> flashVar(const char* key) const;
    void fillSeams();
    void unsubscribe();

    static inline ModelService* instance_ = nullptr;

    std::shared_ptr<transportHTTPService::ITransportAMFServiceObject> amfServiceObject_;
    bool isMobileOrTablet_ = false;
    bool itemsCallMaid_ = false;
    bool waitingForContent_ = false;
    std::optional<int> initCallUserId_;
    std::shared_ptr<amf::WConfig> wConfig_;
    std::shared_ptr<UserModel> userModel_;
    std::shared_ptr<LoginModel> loginModel_;
    std::shared_ptr<StyleModel> styleModel_;
    std::shared_ptr<MapModel> mapModel_;
    std::shared_ptr<PetsCollection> petsCollection_;
    std::shared_ptr<DockItemsCollection> dockItems_;
    std::shared_ptr<HostDockModel> hostDockModel_;
    std::shared_ptr<FriendsCollection> friends_;
    std::shared_ptr<ActionsCollection> actions_;
    std::shared_ptr<RoomsCollection> rooms_;
    std::unique_ptr<BridgeProxy> bridge_;
    std::unique_ptr<BridgeProxy_updateHost> pusher_;
    std::unique_ptr<HttpResponseHandler> httpHandler_;
    std::unique_ptr<AMFResponseHandler> amfHandler_;
    std::shared_ptr<hostBridgeService::interfaces::IHostBridgeService> subscribedBridge_;
    std::vector<std::unique_ptr<rt::Timer>> polls_;
    // The form-post object of the dock's full item request.
    std::shared_ptr<transportHTTPService::ITransportHTTPServiceObject> itemsRequest_;
};

}  // namespace services::modelService
