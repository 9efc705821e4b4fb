#pragma once
// The model service, service 123: the logged-in user, the login record and
// the server configuration record, in device mode (replies from the
// remote-object gateway) or web mode (parsed form-post replies and the old
// host movie), chosen once at init from the configuration value
// isMobileOrTablet.
//
// Standing so far: the record aliases, the start, the user and login
// models, the pets and dock collections, the web host dock placeholder and
// the configuration record with its CONFIG_READY event. The reply
// handlers, the friends, actions, rooms, style and map models, the icon
// cache and the old-host synchronisation are still to come, so no reply
// changes a model yet.

#include <memory>
#include <optional>

#include "serviceBase/ServiceBase.hpp"
#include "services/modelService/DockModel.hpp"
#include "services/modelService/HostDockModel.hpp"
#include "services/modelService/PetModel.hpp"
#include "services/modelService/UserModel.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/cache/IconCache.hpp"
#include "services/modelService/interfaces/IModelService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::modelService {

class ModelService final : public serviceBase::ServiceBase, public interfaces::IModelService {
public:
    static constexpr const char* VERSION_TEXT =
        "2.0.0 Handling AMF responses (now AMF used on mobile devidces and HTTP for WEB.)";

    // Registers the record aliases.
    ModelService();
    ~ModelService() override;

    // The one instance, from construction on; null when none exists.
    static ModelService* getInstance();

    void init() override;

    // Pet portraits and item icons from the icon cache: a new bitmap at
    // (x, y), scaled, added to the parent when one is given; it shows the
    // picture once it has been fetched.
    std::shared_ptr<rt::Bitmap> getPetIcon(int classId, rt::DisplayObjectContainer* parent, int x, int y, double scale,
                                           const std::string& mood) {
        return cache::CacheCollection::getInstance().getPetIcon(classId, parent, x, y, scale, mood);
    }
    std::shared_ptr<rt::Bitmap> getItemIcon(int itemId, rt::DisplayObjectContainer* parent, int x, int y, double scale,
                                            int typeId = -1) {
        return cache::CacheCollection::getInstance().getItemIcon(itemId, parent, x, y, scale, typeId);
    }

    std::shared_ptr<interfaces::IWConfig> getWConfig() const override { return wConfig_; }
    std::shared_ptr<interfaces::ILoginModel> getLoginModel() const override { return loginModel_; }
    std::shared_ptr<interfaces::IUserModel> getUserModel() override { return userModel_; }
    std::shared_ptr<interfaces::IPetsCollection> getPetsCollection() override { return petsCollection_; }
    std::shared_ptr<interfaces::IDockItemsCollection> getDockItemsCollection() override { return dockItems_; }

    // Stores the record and announces CONFIG_READY with it.
    void setWConfig(std::shared_ptr<amf::WConfig> record);
    // Traces the event and sends it through the service.
    void proxyDispatchEvent(serviceBase::ServiceEventBase& event);
    // True when the configuration value password is present and not empty.
    bool isInLocalDebugMode() const;
    // Web mode: takes the configuration value userId as the web request's
    // user id (0 when absent) and counts the init call as due; device
    // mode: nothing.
    void makeInitCall();

    bool isMobileOrTablet() const { return isMobileOrTablet_; }
    bool itemsCallMaid() const { return itemsCallMaid_; }
    // The user id of the web init call; none before makeInitCall.
    std::optional<int> initCallUserId() const { return initCallUserId_; }
    const std::shared_ptr<UserModel>& userModel() const { return userModel_; }
    const std::shared_ptr<PetsCollection>& petsCollection() const { return petsCollection_; }
    const std::shared_ptr<DockItemsCollection>& dockItemsCollection() const { return dockItems_; }
    // Web mode only; null on devices.
    std::shared_ptr<IHostDockModel> getHostDockModel() const { return hostDockModel_; }
    const std::shared_ptr<transportHTTPService::ITransportAMFServiceObject>& amfServiceObject() const {
        return amfServiceObject_;
    }

private:
    void onAllCoreContentLoaded(rt::Event& event);
    std::optional<std::string> flashVar(const char* key) const;

    static inline ModelService* instance_ = nullptr;

    std::shared_ptr<transportHTTPService::ITransportAMFServiceObject> amfServiceObject_;
    bool isMobileOrTablet_ = false;
    bool itemsCallMaid_ = false;
    bool waitingForContent_ = false;
    std::optional<int> initCallUserId_;
    std::shared_ptr<amf::WConfig> wConfig_;
    std::shared_ptr<UserModel> userModel_;
    std::shared_ptr<LoginModel> loginModel_;
    std::shared_ptr<PetsCollection> petsCollection_;
    std::shared_ptr<DockItemsCollection> dockItems_;
    std::shared_ptr<HostDockModel> hostDockModel_;
};

}  // namespace services::modelService
