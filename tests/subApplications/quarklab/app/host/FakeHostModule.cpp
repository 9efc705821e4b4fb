// A host service module for the game's start tests: a module file named
// HostService.so whose main object fulfils the host service contract and
// hands out no host. The game's start finds it through its dependency list.
#include "base/ServiceUtilityAccessor.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/hostService/interfaces/IHostService.hpp"

namespace services::hostService {

class HostService final : public serviceBase::ServiceBase, public interfaces::IHostService {
public:
    HostService() : ServiceBase(typeid(HostService)) { setServiceVersion("1.0.0 - stand-in"); }
    std::vector<std::string> getIndexAssetList() override { return {}; }
    std::shared_ptr<interfaces::IHost> getHost(const std::string&, const std::string&, rt::DisplayObjectContainer*, int,
                                               int, const std::string&) override {
        return nullptr;
    }
};

// It depends on nothing.
struct ServiceUtilityAccessor {
    static base::AccessorSlots slots() { return {}; }
};

} // namespace services::hostService

DORVEL_REGISTER_ACCESSOR(services::hostService::ServiceUtilityAccessor);
DORVEL_REGISTER_CLASS(services::hostService::HostService);
DORVEL_MODULE(services::hostService::HostService)
