#pragma once
// The base of every module: a display container (the root object of a
// module file) that implements the module contract. Services, utilities and
// sub-applications derive from the three classes built on it
// (serviceBase::ServiceBase, utilityBase::UtilityBase,
// subApplicationBase::SubApplicationBase).

#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/LifeToken.hpp"
#include "base/IBase.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"

namespace base {

class OnDemandServicesUtility;

class Base : public rt::Sprite, public virtual IBase {
public:
    Base();
    ~Base() override;

    // Stores the four values, then reads the module's accessor, which fixes
    // the dependency list.
    void setBaseProperties(core::ICore* core, const std::string& apiName, int id,
                           ReadyCallback readyCallback = {}) final;
    // Subscribes cleanup to the core's VIEW_UNLOADED_EVENT, registers the
    // module for reporting, fills the accessor's slots and drops the
    // dependency reader. Runs once per instance; later calls do nothing.
    void coreInit() override;
    // Does nothing.
    void init() override {}
    std::string toString() const override;
    // Does nothing; a module overrides it when it keeps state of a view.
    void cleanup(core::events::ViewEvent& event) override;
    // Routes the traces of the module's package (it does not change where
    // traceOut writes).
    void setTraceFunction(TraceFunction traceFunction) override;
    void traceOut(const std::string& message) override;

    std::string apiName() const override { return apiName_; }
    int id() const override { return id_; }
    std::string version() const override { return version_; }
    std::vector<std::string> getDependencyList() const override;
    core::ICore* coreRef() const override { return core_; }

    void setApiName(std::string apiName) { apiName_ = std::move(apiName); }
    void setId(int id) { id_ = id; }
    void setVersion(std::string version) { version_ = std::move(version); }

protected:
    // Called by the module once it is ready for use: a debug line, then the
    // ready callback with apiName. A module reports once; a second report
    // is ignored, so the core never counts a module twice.
    void _readyCallback();
    bool hasReadyCallback() const { return static_cast<bool>(readyCallbackFunction_); }

    // Base's part of coreInit; false when it already ran.
    bool runBaseCoreInit();

    // Base's VIEW_UNLOADED_EVENT listener on the core (SubApplicationBase
    // replaces it with a filter).
    const rt::Callback& viewUnloadedListener() const { return viewUnloadedListener_; }
    // A callback that calls fn with the event while this module exists.
    rt::Callback guardedCallback(std::function<void(rt::Event&)> fn);

private:
    std::string apiName_;
    int id_ = 0;
    std::string version_ = "0.0.0";
    core::ICore* core_ = nullptr;
    std::unique_ptr<OnDemandServicesUtility> dependencyReader_;
    ReadyCallback readyCallbackFunction_;
    bool reportedReady_ = false;
    bool coreInitDone_ = false;
    rt::Callback viewUnloadedListener_;
    // Expires with the module, so listeners left on the core do nothing.
    rt::LifeToken life_;
};

} // namespace base
