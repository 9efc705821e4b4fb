#pragma once
// What every module sees of the framework core. Modules hold the core only as
// ICore (handed over with setBaseProperties) and use it to find other modules
// by interface or by name, to ask for on-demand loading, to read the launcher
// configuration, folder paths and flags, and to listen for the core events
// (contracts/events/), which are dispatched on the core itself.
//
// Everything here runs on the one application thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "contracts/InterfaceName.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/events/Object.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace rt {
class DisplayObjectContainer;
class ModuleLoader;
} // namespace rt

namespace base {
class IBase;
} // namespace base

namespace core {

// A module map: module name -> module. The core keeps one for services and
// one for utilities; entries are only ever added or replaced.
using ModuleMap = std::map<std::string, std::shared_ptr<base::IBase>>;

// The launcher's main class: the application's root display container,
// handed to modules as `parentLoader`. Reach it with
// dynamic_cast<core::ILauncherRoot*>(core.parentLoader()).
class ILauncherRoot {
public:
    virtual ~ILauncherRoot() = default;
    // The screen size in pixels (fixed 650 x 650 in the web build).
    virtual rt::Point getScreenResolution() const = 0;
};

// How module code is loaded: into the one code space that the launcher and
// every module share, with loading code allowed. Created when loading starts.
struct LoaderContext {
    bool sharedCodeSpace = true;
    bool allowCodeImport = true;
    // Loads module files from inside the application folder only.
    std::shared_ptr<const rt::ModuleLoader> moduleLoader;
};

// Folder paths derived from the configuration (reached as `paths`).
class IPathSupplier {
public:
    virtual ~IPathSupplier() = default;
    virtual std::string ROOT_FOLDER() = 0;
    virtual std::string DATA_L10N() = 0;
    virtual std::string DATA_HELP() = 0;
    virtual std::string DATA_ITEMS() = 0;
    virtual std::string DATA_QUESTS() = 0;
    virtual std::string DATA_PETS() = 0;
    virtual std::string DATA_GIFT_WRAPPERS() = 0;
    virtual std::string DATA_CARDS() = 0;
    virtual std::string DATA_STATIONARY() = 0;
    virtual std::string DATA_STICKERS() = 0;
    virtual std::string DATA_CHAT_XML() = 0;
    virtual std::string APP_GIFT_WRAPPERS() = 0;
    virtual std::string APP_CARDS() = 0;
    virtual std::string APP_STATIONARY() = 0;
    virtual std::string APP_STICKERS() = 0;
    virtual std::string ITEMS() = 0;
    virtual std::string PETS() = 0;
    virtual std::string HOSTS() = 0;
    // The configuration value ASSETSDomain, read at every call; the
    // asset-server paths below use "" in its place when it is absent.
    virtual std::optional<std::string> ASSET_DOMAIN() = 0;
    virtual std::string ASSET_DOMAIN_ITEMS() = 0;
    virtual std::string ASSET_DOMAIN_PETS() = 0;
    virtual std::string ASSET_DOMAIN_PET_SKELETIONS() = 0;
};

// Fixed framework values (reached as `configValues`).
class IConfigValueSupplier {
public:
    virtual ~IConfigValueSupplier() = default;
    virtual std::uint32_t SERVICE_LOAD_STAGES() const = 0;
    virtual std::uint32_t INACTIVITY_DELAY() const = 0;
    virtual std::uint32_t INACTIVITY_POPUP_DELAY() const = 0;
};

// The debug service that setupDebugging expects. No module of the system
// provides one; the hook exists for in-house debugging builds.
class IDebugService {
public:
    virtual ~IDebugService() = default;
    virtual void setDebuggerRootObject(rt::DisplayObjectContainer* root) = 0;
};

class ICore {
public:
    virtual ~ICore() = default;

    // --- lookup ------------------------------------------------------------
    // The running module for an interface: the interface's simple name less
    // its first character names the module; services are searched before
    // utilities. A miss returns nothing and writes one trace line.
    template <class I>
    std::shared_ptr<I> getInstanceByInterface() {
        return std::dynamic_pointer_cast<I>(getInstanceByInterface(base::interfaceName<I>()));
    }
    // The same by the interface's name ("IErrorService").
    virtual std::shared_ptr<base::IBase> getInstanceByInterface(std::string_view interfaceName) = 0;
    // The service, else the utility, of that module name; no trace on a miss.
    virtual std::shared_ptr<base::IBase> getInstanceByContentName(const std::string& moduleName) = 0;
    // The class that loaded code registered under the qualified name in the
    // shared code space; an empty factory when there is none.
    virtual rt::ClassRegistry::Factory getLoadedDefinition(const std::string& qualifiedName) = 0;

    // --- on-demand loading -----------------------------------------------------
    // True when every name of the module's dependency list has already been
    // requested for loading (not necessarily loaded). Valid once phase one
    // of loading has completed; false before.
    virtual bool checkOnDemandContentAvailable(base::IBase& module) = 0;
    // Requests the entries of the module lists that the module's dependency
    // list names and that were not requested yet. The answer is the next
    // ALL_CORE_CONTENT_LOADED_EVENT, which may be dispatched inside this call:
    // subscribe before calling.
    virtual void loadOnDemandContent(base::IBase& module) = 0;

    // --- configuration and flags -----------------------------------------------
    // A value of the launcher configuration as text; nothing when the key is
    // absent or no configuration was handed over. Numbers read back as their
    // shortest decimal text ("007" -> "7").
    virtual std::optional<std::string> getFlashVar(const std::string& key) const = 0;
    // The configuration's isInternal value equals the in-house marker.
    virtual bool isInternal() const = 0;
    // The configuration's isLive value reads "1".
    virtual bool isLive() const = 0;
    // Built with the in-house option (DORVEL_IN_HOUSE, off by default).
    // In-house debug paths (the debug hook, the debug service entry of the
    // module lists, in-house log publishers) need this and isInternal() and
    // !isLive(); the configuration alone never turns them on.
    virtual bool isInHouseBuild() const = 0;
    virtual bool isDevice() const = 0;
    // Also stores the flag under the configuration key isMobileOrTablet.
    virtual void setIsDevice(bool device) = 0;
    virtual void setVersionNumber(const std::string& version) = 0;
    virtual std::string versionNumber() const = 0;
    virtual std::string applicationIdentifier() const = 0;
    virtual void setApplicationIdentifier(const std::string& id) = 0;

    // --- events on the core ----------------------------------------------------
    // Listeners are called synchronously in registration order; a second
    // registration of the same (type, callback) pair is ignored. The capture
    // and weak-reference flags are accepted and have no effect.
    virtual void addEventListener(const std::string& type, rt::Callback callback, bool useCapture = false,
                                  int priority = 0, bool useWeakReference = false) = 0;
    virtual void removeEventListener(const std::string& type, const rt::Callback& callback,
                                     bool useCapture = false) = 0;
    // True unless a listener cancelled a cancelable event.
    virtual bool dispatchEvent(rt::Event& event) = 0;

    template <class C, class E>
    void addEventListener(const std::string& type, C* object, void (C::*method)(E&)) {
        addEventListener(type, rt::Callback(object, method));
    }
    template <class C, class E>
    void removeEventListener(const std::string& type, C* object, void (C::*method)(E&)) {
        removeEventListener(type, rt::Callback(object, method));
    }

    // --- debugging ---------------------------------------------------------------
    // In-house debug hook; called by no module.
    virtual void setupDebugging(std::shared_ptr<rt::Object> debugService) = 0;

    // --- objects and paths ---------------------------------------------------------
    // Null until loading has started.
    virtual const LoaderContext* context() const = 0;
    // The launcher's root display container (also an ILauncherRoot); null
    // until the launcher handed it over.
    virtual rt::DisplayObjectContainer* parentLoader() const = 0;
    virtual IPathSupplier& paths() = 0;
    virtual const IConfigValueSupplier& configValues() const = 0;

    virtual std::string CORE_VERSION() const = 0;
    // Unset until loading starts, then "./".
    virtual std::optional<std::string> PATH_PREFIX() const = 0;
    // The path prefix (or "" while unset) followed by the folder.
    virtual std::string CORE_PATH() const = 0;
    virtual std::string SERVICES_PATH() const = 0;
    virtual std::string UTILS_PATH() const = 0;
    virtual std::string SUBAPPS_PATH() const = 0;

    virtual std::string ALL_CORE_CONTENT_LOADED_EVENT() const = 0;
    virtual std::string CORE_CRITICAL_ERROR_EVENT() const = 0;
};

} // namespace core
