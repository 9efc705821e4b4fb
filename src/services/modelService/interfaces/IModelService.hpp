#pragma once
// The model service: the player's side of the pet world, kept up to date
// from the replies the transport delivers. No module of this build calls
// it; this is the contract sub-applications may use.

#include <memory>

#include "serviceBase/IServiceBase.hpp"
#include "services/modelService/interfaces/IDockModel.hpp"
#include "services/modelService/interfaces/IPetModel.hpp"
#include "services/modelService/interfaces/IUserModel.hpp"

namespace services::modelService::amf {
class WConfig;
}

namespace services::modelService::interfaces {

using IWConfig = amf::WConfig;

class IModelService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IModelService);

    // The stored server configuration record; null before a load reply brought one.
    virtual std::shared_ptr<IWConfig> getWConfig() const = 0;
    virtual std::shared_ptr<ILoginModel> getLoginModel() const = 0;
    virtual std::shared_ptr<IUserModel> getUserModel() = 0;
    // The user's pets and the current pet; null before init.
    virtual std::shared_ptr<IPetsCollection> getPetsCollection() = 0;
    // The dock's owned items; null before init.
    virtual std::shared_ptr<IDockItemsCollection> getDockItemsCollection() = 0;
};

}  // namespace services::modelService::interfaces

namespace services::modelService {
using namespace interfaces;
}  // namespace services::modelService
