/*
 * Takes a module from its properties to its ready report. setBaseProperties has to come before
 * coreInit, because the dependency reader it uses is dropped there, and the core and name it
 * stores are what coreInit works with. Listeners put on the core go through guardedCallback, so
 * they fall silent when the module is gone.
 */
#include "base/Base.hpp"

#include "base/DebugOutput.hpp"
#include "base/OnDemandServicesUtility.hpp"
#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace base {

Base::Base() : dependencyReader_(std::make_unique<OnDemandServicesUtility>()) {}

Base::~Base() = default;

void Base::setBaseProperties(core::ICore* core, const std::string& apiName, int id, ReadyCallback readyCallback) {
    core_ = core;
    apiName_ = apiName;
    id_ = id;
    readyCallbackFunction_ = std::move(readyCallback);
    if (dependencyReader_) dependencyReader_->getDependencies(*this, apiName_);
}

// Has to be asked before coreInit runs: afterwards the reader is gone and the list is empty.
std::vector<std::string> Base::getDependencyList() const {
    if (dependencyReader_) return dependencyReader_->getContentNames();
    return {};
}

rt::Callback Base::guardedCallback(std::function<void(rt::Event&)> fn) {
    const rt::LifeToken::Watch alive = life_.watch();
    return rt::Callback::fromFunction([alive, fn = std::move(fn)](rt::Event& e) {
        if (alive) fn(e);
    });
}

bool Base::runBaseCoreInit() {
    if (coreInitDone_) return false;
    // Set before the work starts, so a nested call made during it returns false at once.
    coreInitDone_ = true;

    if (core_) {
        viewUnloadedListener_ = guardedCallback([this](rt::Event& e) {
            if (auto* view = dynamic_cast<core::events::ViewEvent*>(&e)) cleanup(*view);
        });
        core_->addEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, viewUnloadedListener_);
    }
    Report::REGISTER_FOR_REPORTING(*this);
    if (dependencyReader_) {
        // The reader fills the static references first; after the reset nothing is left to do it.
        dependencyReader_->setStaticReferencesInHelperClass(core_, apiName_);
        dependencyReader_->cleanup();
        dependencyReader_.reset();
    }
    return true;
}

void Base::coreInit() {
    runBaseCoreInit();
}

std::string Base::toString() const {
    return rt::qualifiedClassName(*this);
}

void Base::cleanup(core::events::ViewEvent& /*event*/) {}

void Base::setTraceFunction(TraceFunction traceFunction) {
    Report::SET_TRACE_FUNCTION(*this, std::move(traceFunction));
}

void Base::traceOut(const std::string& message) {
    debugOutput("[" + apiName_ + "] " + message);
}

void Base::_readyCallback() {
    if (reportedReady_) return;
    traceOut("[" + toString() + "] (_readyCallback) ready to be used. name = " + apiName_);
    // Without a callback the report is not counted, so a later one can still go through.
    if (!readyCallbackFunction_) return;
    reportedReady_ = true;
    // A copy: the callback may run the rest of the loading walk, which must
    // not depend on this module's members staying as they are.
    auto callback = readyCallbackFunction_;
    callback(apiName_);
}

} // namespace base
