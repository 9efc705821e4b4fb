#pragma once
// One skin loader per skin file path (compared exactly) for the whole run.

#include <memory>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IComponentSkin.hpp"

namespace utilities::nimboComponentLibrary::interfaces {

class ISkinFactory : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ISkinFactory);

    // The skin of that path, created and started on the first request (the
    // skin name of the first request stays). A path whose load failed is
    // loaded again by the next request.
    virtual std::shared_ptr<IComponentSkin> getComponentSkin(const std::string& path,
                                                             const std::string& skinName = "") = 0;
    // Does nothing: the factory lives for the whole run.
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
