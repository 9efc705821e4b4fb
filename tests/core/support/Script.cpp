/*
 * Holds the one script that tests fill in before loading and modules consult while they load. A
 * module's init lands in runInit(), and its accessor gets its slots from slotsFor().
 */
#include "Script.hpp"

namespace coretest {

Script& Script::instance() {
    static Script script;
    return script;
}

ScriptedModule* Script::module(const std::string& moduleName) const {
    auto it = modules_.find(moduleName);
    return it == modules_.end() ? nullptr : it->second;
}

void Script::runInit(ScriptedModule& module) {
    const std::string name = module.module().apiName();
    record("init " + name);
    // Registered before the action runs, so the action can already find the module by name.
    modules_[name] = &module;
    auto it = initActions_.find(name);
    if (it != initActions_.end() && it->second) {
        // Copy: the action may change the script.
        auto action = it->second;
        action(module);
    } else {
        module.reportReady();
    }
}

base::AccessorSlots Script::slotsFor(const std::string& moduleName) {
    base::AccessorSlots slots;
    for (const auto& dependency : dependencies_[moduleName]) {
        slots.push_back(base::AccessorSlot{
            dependency, "coretest::I" + dependency, "I" + dependency,
            [this, moduleName, dependency](const std::shared_ptr<base::IBase>& module) {
                // The names are captured by value because the slot is filled after this loop has
                // ended.
                filled_[moduleName][dependency] = module;
            }});
    }
    return slots;
}

} // namespace coretest
