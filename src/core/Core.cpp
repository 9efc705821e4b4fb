/*
 * Serves as the access point to the framework: it finds modules by name in two maps, holds the
 * configuration values and passes listeners and events on to one dispatcher. The controller made
 * in continueLoadingTheFramework drives the loading that fills the maps, so on-demand requests do
 * nothing before that call or after shutdown. Reading the configuration replaces the whole value
 * table, which matters to whatever was stored there earlier. Shutdown takes the load order from
 * the controller before destroying it, then releases the modules from last to first.
 */
#include "core/Core.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/IBase.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "core/CoreReport.hpp"
#include "base/DebugOutput.hpp"
#include "core/FrameworkLoadingController.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/data/Utf8.hpp"
#include "runtime/modules/ModuleLoader.hpp"

#ifndef DORVEL_IN_HOUSE_BUILD
// Without a setting from the build this is not an in-house build, and setupDebugging then refuses
// whatever the configuration says.
#define DORVEL_IN_HOUSE_BUILD 0
#endif
#ifndef DORVEL_IN_HOUSE_MARKER
#define DORVEL_IN_HOUSE_MARKER 7
#endif

namespace core {

namespace {

constexpr CoreReport::Caller kConstructor{"Core", "Core"};

// A configuration text that is stored as a number: what the runtime's
// number conversion reads as a decimal or 0x hexadecimal number, surrounding
// white space ignored. Blank text and the word "Infinity" stay texts.
bool readsAsNumber(const std::string& text) {
    const std::string_view trimmed = rt::utf8::trimScriptWhiteSpace(text);
    if (trimmed.empty() || trimmed.find("Infinity") != std::string_view::npos) return false;
    return !std::isnan(rt::toNumber(trimmed));
}

// Keys whose values are never written to a trace.
bool isSecret(const std::string& key) {
    return key == "password" || key == "token" || key == "key";
}

// A configuration value as the trace shows it: the first
// TRACED_VALUE_LIMIT characters, and a mark with the whole length when
// there were more.
constexpr std::size_t TRACED_VALUE_LIMIT = 200;
std::string tracedValue(const std::string& value) {
    std::size_t end = 0, chars = 0;
    while (end < value.size() && chars < TRACED_VALUE_LIMIT) {
        // Steps over one whole UTF-8 character, the lead byte and then its continuation bytes
        // (10xxxxxx), so the cut never splits a character. A two-byte letter moves end by two but
        // chars by one.
        ++end;
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) ++end;
        ++chars;
    }
    // A value of exactly 200 characters also ends here and is shown whole, without the mark.
    if (end == value.size()) return value;
    return value.substr(0, end) + "... (cut, " + std::to_string(rt::utf8::countChars(value)) + " characters)";
}

} // namespace

int Core::inHouseMarker() {
    return DORVEL_IN_HOUSE_MARKER;
}

Core::Core() : paths_(*this) {
    CoreReport::TRACE_INFO(*this, kConstructor, std::string("Core version: ") + CORE_VERSION());
    CoreReport::CORE_REF = this;
    base::debugOutput("i am in the core");
}

Core::~Core() {
    shutdown();
    // Cleared only if it still points here: a core constructed later has put itself in CORE_REF
    // and must keep receiving critical errors.
    if (CoreReport::CORE_REF == this) CoreReport::CORE_REF = nullptr;
}

// --- lookup ------------------------------------------------------------------

std::shared_ptr<base::IBase> Core::getInstanceByInterface(std::string_view interfaceName) {
    // The miss is traced here only; getInstanceByContentName returns null silently, so it can be
    // used to probe for a module.
    const std::string moduleName = base::moduleNameForInterface(interfaceName);
    if (auto module = getInstanceByContentName(moduleName)) return module;
    base::debugOutput(" - - - Core.getInstanceByInterface() FAILED, requested contentName = " + moduleName);
    return nullptr;
}

std::shared_ptr<base::IBase> Core::getInstanceByContentName(const std::string& moduleName) {
    // Services are searched first, so a name present in both maps gives the service.
    if (auto it = services.find(moduleName); it != services.end()) return it->second;
    if (auto it = utilities.find(moduleName); it != utilities.end()) return it->second;
    return nullptr;
}

rt::ClassRegistry::Factory Core::getLoadedDefinition(const std::string& qualifiedName) {
    // An unregistered class gives an empty factory, which the caller must test before calling. A
    // factory that is returned looks the class up again by name on each call and gives null if
    // creation fails.
    if (!rt::ClassRegistry::instance().contains(qualifiedName)) return {};
    return [qualifiedName]() -> std::shared_ptr<rt::Object> {
        auto made = rt::ClassRegistry::instance().create(qualifiedName);
        return made ? made.value() : nullptr;
    };
}

bool Core::checkOnDemandContentAvailable(base::IBase& module) {
    return controller_ && controller_->checkOnDemandContentAvailable(module);
}

void Core::loadOnDemandContent(base::IBase& module) {
    if (controller_) controller_->loadOnDemandContent(module);
}

// --- configuration -------------------------------------------------------------

void Core::setFlashVarsByXML(const rt::xml::Document& document) {
    // Starts from an empty table, so a second call drops all earlier entries, including the
    // isMobileOrTablet entry written by setIsDevice. If an element name occurs twice, the later
    // one wins.
    flashVars_.emplace();
    for (auto element : document.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string key = element.name();
        std::string text = rt::xml::text(element);
        if (const auto bad = rt::utf8::firstInvalidByte(text)) {
            CoreReport::ERROR(*this, {"Core", "setFlashVarsByXML"}, CoreReport::SEV_4_ERROR,
                              "The value of " + key + " in flashvars.xml is not valid UTF-8 (byte " +
                                  std::to_string(*bad) + "); each bad byte is read as U+FFFD");
            // Repaired before the value is tested, stored or traced, so the later steps work on
            // valid UTF-8.
            text = rt::utf8::repaired(text);
        }
        ConfigValue value = text;
        // A number loses its original spelling: "0x10" is stored as 16, and getFlashVar then
        // returns "16".
        if (readsAsNumber(text)) value = rt::toNumber(text);
        (*flashVars_)[key] = value;
        // The value has already been stored and can be read as usual; only the trace is skipped.
        if (isSecret(key)) continue;
        base::debugOutput("Core::setFlashVarsByXML :: _flashVars[" + key + "] = " + tracedValue(*getFlashVar(key)));
    }
}

std::optional<std::string> Core::getFlashVar(const std::string& key) const {
    // A table that was never created and a key that is absent both give nullopt, which differs
    // from an entry holding empty text.
    if (!flashVars_) return std::nullopt;
    auto it = flashVars_->find(key);
    if (it == flashVars_->end()) return std::nullopt;
    if (auto* number = std::get_if<double>(&it->second)) return rt::numberToString(*number);
    if (auto* flag = std::get_if<bool>(&it->second)) return *flag ? "true" : "false";
    return std::get<std::string>(it->second);
}

void Core::setIsDevice(bool device) {
    isDevice_ = device;
    // The flag can be set before any configuration is read, so the table is created if needed.
    if (!flashVars_) flashVars_.emplace();
    (*flashVars_)["isMobileOrTablet"] = device;
}

bool Core::isInternal() const {
    // Compares texts. With the marker 7, a configured "7" is stored as a number and read back as
    // "7", which matches. A missing key is nullopt, equals no text and gives false.
    return getFlashVar("isInternal") == std::to_string(inHouseMarker());
}

bool Core::isLive() const {
    return getFlashVar("isLive") == "1";
}

bool Core::isInHouseBuild() const {
    return DORVEL_IN_HOUSE_BUILD != 0;
}

// --- events --------------------------------------------------------------------

void Core::addEventListener(const std::string& type, rt::Callback callback, bool useCapture, int priority, bool) {
    events_.addEventListener(type, std::move(callback), useCapture, priority);
}

void Core::removeEventListener(const std::string& type, const rt::Callback& callback, bool useCapture) {
    events_.removeEventListener(type, callback, useCapture);
}

bool Core::dispatchEvent(rt::Event& event) {
    return events_.dispatchEvent(event);
}

// --- debugging -----------------------------------------------------------------

void Core::setupDebugging(std::shared_ptr<rt::Object> debugService) {
    constexpr CoreReport::Caller caller{"Core", "setupDebugging"};
    if (!(isInHouseBuild() && isInternal() && !isLive())) {
        // Severity 1 makes a refused attempt critical for the whole run: IS_CRITICAL_ERROR is set,
        // and the loading controller will then not announce that everything is loaded.
        CoreReport::ERROR(*this, caller, CoreReport::SEV_1_ERROR,
                          "Prevented attempt to setup debugging outside the building or on live!");
        return;
    }
    CoreReport::TRACE_INFO(*this, caller, "Setting up debugging");
    // The service is kept even when the setup below fails; debugService() returns it either way.
    debugService_ = std::move(debugService);
    std::optional<CoreReport::Failure> failure;
    try {
        if (auto* debugger = dynamic_cast<IDebugService*>(debugService_.get())) {
            debugger->setDebuggerRootObject(parentLoader_);
        } else {
            // Reached for a null service as well as for an object of another type, since the cast
            // gives null for both. Severity 5 keeps the failure from being critical.
            failure = CoreReport::Failure{1006, "setDebuggerRootObject is not a function.", std::nullopt};
        }
    } catch (const std::exception& e) {
        failure = CoreReport::Failure{0, e.what(), std::nullopt};
    } catch (...) {
        failure = CoreReport::Failure{0, "unknown failure", std::nullopt};
    }
    if (failure) {
        CoreReport::ERROR(*this, caller, CoreReport::SEV_5_ERROR, "An issue occured while setting up debugging",
                          failure);
    }
}

// --- loading -------------------------------------------------------------------

void Core::shutdown() {
    if (shutDown_) return;
    // Set before any work, so the destructor's call after an explicit shutdown does nothing, and
    // continueLoadingTheFramework refuses from now on.
    shutDown_ = true;
    std::vector<std::shared_ptr<base::IBase>> order;
    // Has to be read before the controller is reset. Modules found only in the maps are appended
    // and so released first: with A and B in load order and C only in a map, the release order is
    // C, B, A.
    if (controller_) order = controller_->modulesInLoadOrder();
    for (const ModuleMap* map : {&services, &utilities})
        for (const auto& [name, module] : *map)
            if (module && std::find(order.begin(), order.end(), module) == order.end()) order.push_back(module);
    // No loading callback may reach a module that is going away.
    controller_.reset();
    // From here lookups find nothing, and the local list holds the core's remaining references, so
    // the loop below decides when each one is dropped.
    services.clear();
    utilities.clear();
    debugService_.reset();
    while (!order.empty()) {
        std::shared_ptr<base::IBase> module = std::move(order.back());
        order.pop_back();
        base::clearAccessorSlots(*module);
        // Destroyed here unless a module released later still holds it in
        // a slot; it then goes when that slot is emptied.
        module.reset();
    }
}

void Core::continueLoadingTheFramework() {
    if (controller_ || shutDown_) return;  // loading starts once
    // The prefix and the context are set before the controller is made, because its constructor
    // already hands this core to the phase-one loader. With the prefix set, SERVICES_PATH() gives
    // "./services/" instead of "services/".
    pathPrefix_ = "./";
    context_ = std::make_shared<LoaderContext>();
    context_->moduleLoader = std::make_shared<rt::ModuleLoader>();
    controller_ = std::make_unique<FrameworkLoadingController>(*this, services, utilities);
}

} // namespace core
