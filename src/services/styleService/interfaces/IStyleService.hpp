#pragma once
// The style service: one text styler and one colour styler for the whole
// run. Its events (StyleServiceEvent) come from the colour styler.

#include <memory>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/styleService/interfaces/IColorStyler.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"

namespace services::styleService::interfaces {

class IStyleService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IStyleService);

    // Both exist from the service's init on; none before it.
    virtual std::shared_ptr<IColorStyler> colorStyler() const = 0;
    virtual std::shared_ptr<ITextStyler> textStyler() const = 0;
};

} // namespace services::styleService::interfaces
