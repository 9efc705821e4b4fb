#pragma once
// The model service: the player's side of the pet world, kept up to date
// from the replies the transport delivers. No module of this build calls
// it; this is the contract sub-applications may use.

#include <memory>
#include <string>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/modelService/interfaces/IDockModel.hpp"
#include "services/modelService/interfaces/IPetModel.hpp"
#include "services/modelService/interfaces/IUserModel.hpp"
#include "services/modelService/interfaces/IWorldModels.hpp"

namespace services::modelService::amf {
class WConfig;
}
namespace services::modelService {
class IHostDockModel;
}

namespace services::modelService::interfaces {

using IWConfig = amf::WConfig;

class IModelService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IModelService);

    // The stored server configuration record; null before a load reply brought one.
    virtual std::shared_ptr<IWConfig> getWConfig() const = 0;
    virtual std::shared_ptr<ILoginModel> getLoginModel() const = 0;
    // Web mode: filled from the old host first while the user's id is -1.
    virtual std::shared_ptr<IUserModel> getUserModel() = 0;
    virtual std::shared_ptr<IStyleModel> getStyleModel() const = 0;
    // Web mode: filled from the old host first while it holds no pet.
    virtual std::shared_ptr<IPetsCollection> getPetsCollection() = 0;
    // Web mode: filled from the old host first while it holds no entry.
    virtual std::shared_ptr<IDockItemsCollection> getDockItemsCollection() = 0;
    // Web mode only (null on devices); an empty one first fetches its
    // first page from the old host.
    virtual std::shared_ptr<IActionsCollection> getActionsCollection() = 0;
    virtual std::shared_ptr<IFriendsCollection> getFriendsCollection() = 0;
    virtual std::shared_ptr<IRoomsCollection> getRoomsCollection() const = 0;
    virtual std::shared_ptr<IHostDockModel> getHostDockModel() const = 0;
    virtual std::shared_ptr<IMapModel> getMapModel() const = 0;
    // The pets collection's current pet, or null.
    virtual std::shared_ptr<IPetModel> getCurrentPet() = 0;
    // Pet portraits and item icons from the icon cache: a new bitmap that
    // shows the picture once it has been fetched.
    virtual std::shared_ptr<rt::Bitmap> getPetIcon(int classId, rt::DisplayObjectContainer* parent = nullptr, int x = 0,
                                                   int y = 0, double scale = 1, const std::string& mood = "happy") = 0;
    virtual std::shared_ptr<rt::Bitmap> getItemIcon(int itemId, rt::DisplayObjectContainer* parent = nullptr, int x = 0,
                                                    int y = 0, double scale = 1, int typeId = -1) = 0;
    // Before the dock has its items: keeps the type and asks for the items
    // once; afterwards: announces that the items are available.
    virtual void requestItemsByType(int typeId) = 0;
    // Empties the pets (records back to their pool) and the dock.
    virtual void clearCollectionOnUserLogout() = 0;
    // Web mode: the items command, once, after an init reply was seen.
    virtual void makeItemsCall(int typeId = 0) = 0;
};

}  // namespace services::modelService::interfaces

namespace services::modelService {
using namespace interfaces;
}  // namespace services::modelService
