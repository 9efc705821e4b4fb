#pragma once
// One sub-application that the view service is loading or showing. Views
// are made, listed and destroyed by the view service only; callers read
// them and may show or hide them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"

namespace subApplicationBase {
class ISubApplicationBase;
}

namespace services::viewService::interfaces {

class IView {
public:
    DORVEL_INTERFACE(IView);

    virtual ~IView() = default;

    // The view id: the sub-application's id in the sub-application list.
    virtual std::uint32_t id() const = 0;
    // The asset map's SubAppName; none until the view's asset group loaded.
    virtual std::optional<std::string> viewName() const = 0;
    // The started sub-application's version text; none before it started.
    virtual std::optional<std::string> version() const = 0;
    // The started sub-application; none until it has been started.
    virtual std::shared_ptr<subApplicationBase::ISubApplicationBase> subApplicationRef() const = 0;
    // The view's group, one of the group texts of IViewService.
    virtual std::string type() const = 0;
    // Files of the view's asset group handled so far, and files in it.
    virtual double viewLoadProgress() const = 0;
    virtual double viewLoadTotal() const = 0;

    // Starts loading the view's asset group (called by the service).
    virtual void init() = 0;
    // Unloads the view's dependants, takes its content off the display and
    // drops its references (called by the service).
    virtual void destroy() = 0;
    // Make the view's display object visible or invisible.
    virtual void show() = 0;
    virtual void hide() = 0;
};

} // namespace services::viewService::interfaces

namespace services::viewService {
using interfaces::IView;
}
