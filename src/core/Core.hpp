#pragma once
// The one object through which every module reaches the framework. The
// launcher's core loader creates it, hands it the version number, the
// application identifier, the launcher root, the configuration and the
// device flag, then starts loading; the loading pipeline fills its two
// module maps. The core lives until the program ends.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "contracts/ICore.hpp"
#include "core/PathSupplier.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace core {

class FrameworkLoadingController;

class Core final : public rt::Object, public ICore {
public:
    static constexpr const char* VERSION_TEXT =
        "3.6.0 - Fixed dtaSandbox checking to load some files from sandbox during local debugging";
    // The value of the configuration key isInternal that marks an in-house
    // build (a build setting).
    static int inHouseMarker();

    Core();
    ~Core() override;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // --- ICore ---------------------------------------------------------------
    using ICore::getInstanceByInterface;
    std::shared_ptr<base::IBase> getInstanceByInterface(std::string_view interfaceName) override;
    std::shared_ptr<base::IBase> getInstanceByContentName(const std::string& moduleName) override;
    rt::ClassRegistry::Factory getLoadedDefinition(const std::string& qualifiedName) override;
    bool checkOnDemandContentAvailable(base::IBase& module) override;
    void loadOnDemandContent(base::IBase& module) override;

    std::optional<std::string> getFlashVar(const std::string& key) const override;
    bool isInternal() const override;
    bool isLive() const override;
    bool isInHouseBuild() const override;
    bool isDevice() const override { return isDevice_; }
    void setIsDevice(bool device) override;
    void setVersionNumber(const std::string& version) override { versionNumber_ = version; }
    std::string versionNumber() const override { return versionNumber_; }
    std::string applicationIdentifier() const override { return applicationIdentifier_; }
    void setApplicationIdentifier(const std::string& id) override { applicationIdentifier_ = id; }

    using ICore::addEventListener;
    using ICore::removeEventListener;
    void addEventListener(const std::string& type, rt::Callback callback, bool useCapture = false, int priority = 0,
                          bool useWeakReference = false) override;
    void removeEventListener(const std::string& type, const rt::Callback& callback, bool useCapture = false) override;
    bool dispatchEvent(rt::Event& event) override;

    void setupDebugging(std::shared_ptr<rt::Object> debugService) override;

    const LoaderContext* context() const override { return context_.get(); }
    rt::DisplayObjectContainer* parentLoader() const override { return parentLoader_; }
    IPathSupplier& paths() override { return paths_; }
    const IConfigValueSupplier& configValues() const override { return configValues_; }

    std::string CORE_VERSION() const override { return VERSION_TEXT; }
    std::optional<std::string> PATH_PREFIX() const override { return pathPrefix_; }
    std::string CORE_PATH() const override { return folder("core/"); }
    std::string SERVICES_PATH() const override { return folder("services/"); }
    std::string UTILS_PATH() const override { return folder("utilities/"); }
    std::string SUBAPPS_PATH() const override { return folder("subApplications/"); }
    std::string ALL_CORE_CONTENT_LOADED_EVENT() const override { return "ALL_CORE_CONTENT_LOADED_EVENT"; }
    std::string CORE_CRITICAL_ERROR_EVENT() const override { return "CORE_CRITICAL_ERROR_EVENT"; }

    // --- the launcher's side ---------------------------------------------------
    void setParentLoader(rt::DisplayObjectContainer* root) { parentLoader_ = root; }
    // Reads the configuration: one entry per child element of the root.
    void setFlashVarsByXML(const rt::xml::Document& document);
    // Starts loading the framework; called once.
    void continueLoadingTheFramework();
    // The end of the run: loading stops, then every module is released in
    // reverse load order (the core's hold on it dropped, then its accessor
    // slots emptied, so that no module keeps another alive), while the core
    // and the runtime still exist. The core itself goes last, with its
    // owner. Idempotent; the core answers no module afterwards.
    void shutdown();
    bool isShutDown() const { return shutDown_; }
    std::string VIEW_UNLOADED_EVENT() const { return "VIEW_UNLOADED_EVENT"; }
    std::string VIEW_LOADED_EVENT() const { return "VIEW_LOADED_EVENT"; }

    // The debug service kept by setupDebugging, if any.
    const std::shared_ptr<rt::Object>& debugService() const { return debugService_; }

    // The modules registered by the loading pipeline, by module name.
    ModuleMap services;
    ModuleMap utilities;

private:
    using ConfigValue = std::variant<std::string, double, bool>;

    std::string folder(const char* name) const { return pathPrefix_.value_or("") + name; }

    std::optional<std::map<std::string, ConfigValue>> flashVars_;
    bool isDevice_ = false;
    bool shutDown_ = false;
    std::string versionNumber_;
    std::string applicationIdentifier_;
    rt::DisplayObjectContainer* parentLoader_ = nullptr;
    std::optional<std::string> pathPrefix_;
    std::shared_ptr<LoaderContext> context_;
    PathSupplier paths_;
    ConfigValueSupplier configValues_;
    std::shared_ptr<rt::Object> debugService_;
    rt::EventDispatcher events_;
    // Last: destroyed first, while the maps and the dispatcher still exist.
    std::unique_ptr<FrameworkLoadingController> controller_;
};

} // namespace core
