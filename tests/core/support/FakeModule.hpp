/*
 * Stands in for a loaded module where a test needs only an IBase: it keeps the identity it is
 * given, and its life-cycle calls do nothing.
 */
#pragma once
// A bare module for unit tests of the core: the module contract with fixed
// answers and a settable dependency list.

#include <string>
#include <utility>
#include <vector>

#include "base/IBase.hpp"
#include "runtime/events/Object.hpp"

namespace coretest {

class FakeModule : public rt::Object, public virtual base::IBase {
public:
    explicit FakeModule(std::string name = "FakeModule", std::vector<std::string> dependencies = {})
        : name_(std::move(name)), dependencies_(std::move(dependencies)) {}

    // The ready callback is dropped, so this module never reports ready. The given apiName
    // replaces the constructor's name and so also changes toString(), while the dependency list
    // stays as constructed.
    void setBaseProperties(core::ICore* core, const std::string& apiName, int id, ReadyCallback) override {
        core_ = core;
        name_ = apiName;
        id_ = id;
    }
    void coreInit() override {}
    void init() override {}
    std::string toString() const override { return "coretest::" + name_; }
    void cleanup(core::events::ViewEvent&) override {}
    void setTraceFunction(TraceFunction) override {}
    void traceOut(const std::string&) override {}
    std::string apiName() const override { return name_; }
    int id() const override { return id_; }
    std::string version() const override { return "0.0.0"; }
    std::vector<std::string> getDependencyList() const override { return dependencies_; }
    core::ICore* coreRef() const override { return core_; }

private:
    std::string name_;
    int id_ = 0;
    std::vector<std::string> dependencies_;
    // Not owned, and null until setBaseProperties is called.
    core::ICore* core_ = nullptr;
};

} // namespace coretest
