#pragma once
// Scripting of the test modules. A test decides, before loading, what each
// test module does in init and which modules its dependency accessor names;
// the modules write what happens to them into one journal. The library is
// shared by the test executable and every test module file, so all of them
// see the same script.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/IBase.hpp"
#include "base/ServiceUtilityAccessor.hpp"

namespace coretest {

class ScriptedModule {
public:
    virtual ~ScriptedModule() = default;
    // Calls the module's ready callback (through its base class).
    virtual void reportReady() = 0;
    virtual base::IBase& module() = 0;
};

class Script {
public:
    using InitAction = std::function<void(ScriptedModule&)>;

    static Script& instance();

    // What the module's init does; without an action it reports ready at once.
    void onInit(const std::string& moduleName, InitAction action) { initActions_[moduleName] = std::move(action); }
    // The names the module's accessor declares, in slot order.
    void dependencies(const std::string& moduleName, std::vector<std::string> names) {
        dependencies_[moduleName] = std::move(names);
    }

    // "init X", "coreInit X" (recorded by the test log service) and any text
    // a test adds, in order.
    void record(std::string entry) { journal_.push_back(std::move(entry)); }
    const std::vector<std::string>& journal() const { return journal_; }

    // The module that ran init under that name last, or null.
    ScriptedModule* module(const std::string& moduleName) const;
    // What the accessor slots of the module received at coreInit, by name
    // (null for a slot that stayed empty).
    const std::map<std::string, std::shared_ptr<base::IBase>>& filledSlots(const std::string& moduleName) {
        return filled_[moduleName];
    }

    // Used by the test modules.
    void runInit(ScriptedModule& module);
    base::AccessorSlots slotsFor(const std::string& moduleName);

private:
    std::map<std::string, InitAction> initActions_;
    std::map<std::string, std::vector<std::string>> dependencies_;
    std::map<std::string, ScriptedModule*> modules_;
    std::map<std::string, std::map<std::string, std::shared_ptr<base::IBase>>> filled_;
    std::vector<std::string> journal_;
};

} // namespace coretest
