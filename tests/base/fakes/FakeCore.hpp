/*
 * Stands in for the core with two maps, one event dispatcher and fixed answers. An interface
 * lookup trims the name, searches the services and then the utilities, and records a miss before
 * it returns null; a lookup by content name is silent. Tests fill the maps before they call a
 * module's coreInit, since modules look up their partners there. Events sent through the core and
 * through its public dispatcher reach the same listeners.
 */
#pragma once
// A core for framework tests: two module maps that the test fills, lookups
// by the core's rules (interface name less its first character, services
// before utilities), events dispatched on the core, and the trace lines of
// failed interface lookups kept for inspection.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/IBase.hpp"
#include "contracts/ICore.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace fakes {

// Supplies fixed paths so that a core can be built without configuration. The asset domain is
// optional and reports no value, which callers can tell from empty text.
class FakePaths : public core::IPathSupplier {
public:
    std::string ROOT_FOLDER() override { return "./../"; }
    std::string DATA_L10N() override { return ""; }
    std::string DATA_HELP() override { return ""; }
    std::string DATA_ITEMS() override { return ""; }
    std::string DATA_QUESTS() override { return ""; }
    std::string DATA_PETS() override { return ""; }
    std::string DATA_GIFT_WRAPPERS() override { return ""; }
    std::string DATA_CARDS() override { return ""; }
    std::string DATA_STATIONARY() override { return ""; }
    std::string DATA_STICKERS() override { return ""; }
    std::string DATA_CHAT_XML() override { return ""; }
    std::string APP_GIFT_WRAPPERS() override { return ""; }
    std::string APP_CARDS() override { return ""; }
    std::string APP_STATIONARY() override { return ""; }
    std::string APP_STICKERS() override { return ""; }
    std::string ITEMS() override { return ""; }
    std::string PETS() override { return ""; }
    std::string HOSTS() override { return ""; }
    std::optional<std::string> ASSET_DOMAIN() override { return std::nullopt; }
    std::string ASSET_DOMAIN_ITEMS() override { return ""; }
    std::string ASSET_DOMAIN_PETS() override { return ""; }
    std::string ASSET_DOMAIN_PET_SKELETIONS() override { return ""; }
};

// Fixed numbers, so that no test depends on outside configuration.
class FakeConfigValues : public core::IConfigValueSupplier {
public:
    std::uint32_t SERVICE_LOAD_STAGES() const override { return 3; }
    std::uint32_t INACTIVITY_DELAY() const override { return 900; }
    std::uint32_t INACTIVITY_POPUP_DELAY() const override { return 120; }
};

// Owns the registered modules through its maps, so a module put there lives at least until its
// entry is replaced or the core is destroyed.
class FakeCore : public core::ICore {
public:
    // The key is the content name, such as "AlphaService", not the interface name. A module
    // registered under "IAlphaService" would not be found by an interface lookup.
    core::ModuleMap services;
    core::ModuleMap utilities;
    // " - - - Core.getInstanceByInterface() FAILED, requested contentName = X"
    std::vector<std::string> lookupFailures;
    // Created with the core and owned by it; parentLoader hands out a plain pointer to it, which
    // is valid only while the core lives.
    std::shared_ptr<rt::Sprite> root = std::make_shared<rt::Sprite>();

    using core::ICore::addEventListener;
    using core::ICore::getInstanceByInterface;
    using core::ICore::removeEventListener;

    // Asking for "IAlphaService" searches for "AlphaService". Both maps are tried before the miss
    // is recorded, so a failed call adds exactly one line.
    std::shared_ptr<base::IBase> getInstanceByInterface(std::string_view interfaceName) override {
        const std::string name = base::moduleNameForInterface(interfaceName);
        // An entry that holds a null pointer counts as a miss here, just like an absent one.
        if (auto m = getInstanceByContentName(name)) return m;
        lookupFailures.push_back(" - - - Core.getInstanceByInterface() FAILED, requested contentName = " + name);
        return nullptr;
    }
    // Leaves no record of a miss, so tests can tell the two kinds of lookup apart. It uses find
    // rather than the index operator, which would insert an empty entry for an unknown name.
    std::shared_ptr<base::IBase> getInstanceByContentName(const std::string& name) override {
        // A name present in both maps gives the service. Even a null service entry is returned as
        // it is and hides a utility of that name.
        if (auto it = services.find(name); it != services.end()) return it->second;
        if (auto it = utilities.find(name); it != utilities.end()) return it->second;
        return nullptr;
    }
    // Gives an empty factory: no class can be made from loaded content here. The two methods below
    // fit this, as on-demand content is never available and a request to load it does nothing.
    rt::ClassRegistry::Factory getLoadedDefinition(const std::string&) override { return {}; }
    bool checkOnDemandContentAvailable(base::IBase&) override { return false; }
    void loadOnDemandContent(base::IBase&) override {}
    std::optional<std::string> getFlashVar(const std::string&) const override { return std::nullopt; }
    bool isInternal() const override { return false; }
    bool isLive() const override { return false; }
    bool isInHouseBuild() const override { return false; }
    bool isDevice() const override { return false; }
    void setIsDevice(bool) override {}
    void setVersionNumber(const std::string&) override {}
    std::string versionNumber() const override { return ""; }
    std::string applicationIdentifier() const override { return ""; }
    void setApplicationIdentifier(const std::string&) override {}

    // The unnamed arguments are dropped and the dispatcher's defaults apply, so tests on this core
    // cannot check what those arguments change.
    void addEventListener(const std::string& type, rt::Callback cb, bool, int, bool) override {
        events.addEventListener(type, std::move(cb));
    }
    void removeEventListener(const std::string& type, const rt::Callback& cb, bool) override {
        events.removeEventListener(type, cb);
    }
    // Passes on the dispatcher's result, so a caller sees the same return value as with a direct
    // dispatch.
    bool dispatchEvent(rt::Event& e) override { return events.dispatchEvent(e); }

    void setupDebugging(std::shared_ptr<rt::Object>) override {}
    const core::LoaderContext* context() const override { return nullptr; }
    rt::DisplayObjectContainer* parentLoader() const override { return root.get(); }
    // The reference is to a member, so it must not be kept longer than the core.
    core::IPathSupplier& paths() override { return paths_; }
    const core::IConfigValueSupplier& configValues() const override { return config_; }
    std::string CORE_VERSION() const override { return ""; }
    std::optional<std::string> PATH_PREFIX() const override { return "./"; }
    std::string CORE_PATH() const override { return "./core/"; }
    std::string SERVICES_PATH() const override { return "./services/"; }
    std::string UTILS_PATH() const override { return "./utilities/"; }
    std::string SUBAPPS_PATH() const override { return "./subApplications/"; }
    // The event names equal their method names, so a test can tell at once which event it
    // received.
    std::string ALL_CORE_CONTENT_LOADED_EVENT() const override { return "ALL_CORE_CONTENT_LOADED_EVENT"; }
    std::string CORE_CRITICAL_ERROR_EVENT() const override { return "CORE_CRITICAL_ERROR_EVENT"; }

    // Declared after the maps and so destroyed before them: the listeners are released while the
    // modules in the maps still exist.
    rt::EventDispatcher events;

private:
    FakePaths paths_;
    FakeConfigValues config_;
};

} // namespace fakes
