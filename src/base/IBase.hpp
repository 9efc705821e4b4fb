#pragma once
// The module contract. Every service, utility and sub-application is one
// class deriving from serviceBase::ServiceBase, utilityBase::UtilityBase or
// subApplicationBase::SubApplicationBase, all of which implement IBase
// through base::Base. The core drives modules only through this contract:
//
//   setBaseProperties(core, name, id, readyCallback)   right after loading
//   getDependencyList()                                 read at once
//   coreInit()  then  init()                            group by group
//   the ready callback, called by the module once it is ready
//
// Ready reports: Base calls the ready callback at most once per module
// instance (a second report is ignored inside Base), so the core may count
// every call it receives.
//
// What the framework expects of the core side (src/core/):
//   core::ICore                 in contracts/ICore.hpp
//     std::shared_ptr<base::IBase> getInstanceByInterface(std::string_view interfaceName)
//     std::shared_ptr<base::IBase> getInstanceByContentName(const std::string& moduleName)
//     addEventListener(type, rt::Callback) / removeEventListener(type, rt::Callback)
//     rt::DisplayObject* parentLoader()
//   core::events::ViewEvent     in contracts/events/ViewEvent.hpp, header-only
//     (fw_base links below fw_core, so it cannot use symbols defined in
//     fw_core's sources), with viewID() and viewType().
//
// Modules are held by std::shared_ptr (the loader's main object); a module
// holds the core as a plain pointer, since the core outlives every module.

#include <functional>
#include <string>
#include <vector>

#include "contracts/InterfaceName.hpp"

namespace core {
class ICore;
}
namespace core::events {
class ViewEvent;
}

namespace base {

class IBase {
public:
    DORVEL_INTERFACE(IBase);

    // Called with the module's name once the module is ready for use.
    using ReadyCallback = std::function<void(const std::string& moduleName)>;
    // Receives one finished trace text.
    using TraceFunction = std::function<void(const std::string& text)>;

    virtual ~IBase() = default;

    // Stores the four values and reads the module's dependency accessor,
    // which fixes the dependency list. Not overridable (final in Base).
    virtual void setBaseProperties(core::ICore* core, const std::string& apiName, int id,
                                   ReadyCallback readyCallback = {}) = 0;
    // First start step; runs once per module instance.
    virtual void coreInit() = 0;
    // The module's own start.
    virtual void init() = 0;
    // The module class's qualified name ("services.errorService::ErrorService").
    virtual std::string toString() const = 0;
    // Runs when a view is unloaded (every unload for services and utilities,
    // the first unload of its own view for a sub-application).
    virtual void cleanup(core::events::ViewEvent& event) = 0;
    // Routes the traces of the module's package (see Report).
    virtual void setTraceFunction(TraceFunction traceFunction) = 0;
    // "[" + apiName + "] " + message to the debug output.
    virtual void traceOut(const std::string& message) = 0;
    virtual std::string apiName() const = 0;
    virtual int id() const = 0;
    virtual std::string version() const = 0;
    // The names read from the accessor; empty once coreInit has run.
    virtual std::vector<std::string> getDependencyList() const = 0;
    virtual core::ICore* coreRef() const = 0;
};

} // namespace base
