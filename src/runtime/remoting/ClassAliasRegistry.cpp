/*
 * Maps alias texts to factories in one process-wide table and makes records from it. Every access
 * to the table takes the mutex, so threads may register and create at once. objectForRecord works
 * without the table: it wraps an existing record for writing.
 */
#include "runtime/remoting/ClassAliasRegistry.hpp"

#include <algorithm>

namespace rt::remoting {

ClassAliasRegistry& ClassAliasRegistry::instance() {
    static ClassAliasRegistry registry;
    return registry;
}

Result<void, Error> ClassAliasRegistry::registerAlias(const std::string& alias, Factory factory) {
    if (alias.empty()) return Error{"a class alias needs a name"};
    if (!factory) return Error{"the class alias \"" + alias + "\" has no factory"};
    std::lock_guard lock(mutex_);
    // Replacing in place keeps at most one entry for an alias.
    for (auto& [name, f] : factories_)
        if (name == alias) {
            f = std::move(factory);
            return {};
        }
    factories_.emplace_back(alias, std::move(factory));
    return {};
}

bool ClassAliasRegistry::isRegistered(const std::string& alias) const {
    std::lock_guard lock(mutex_);
    return std::any_of(factories_.begin(), factories_.end(), [&](const auto& e) { return e.first == alias; });
}

std::shared_ptr<Record> ClassAliasRegistry::create(const std::string& alias) const {
    // The factory is copied under the lock and called after its release, so a factory may use the
    // registry itself without blocking on the mutex.
    Factory f;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, factory] : factories_)
            if (name == alias) f = factory;
    }
    return f ? f() : nullptr;
}

void ClassAliasRegistry::unregisterAlias(const std::string& alias) {
    std::lock_guard lock(mutex_);
    std::erase_if(factories_, [&](const auto& e) { return e.first == alias; });
}

std::shared_ptr<Object> objectForRecord(const std::string& alias, std::shared_ptr<Record> record) {
    auto o = makeObject(alias);
    o->dynamic = false;
    // The fields are copied once, so later changes to the record do not reach `members`. A null
    // record leaves an object with just its alias.
    if (record) {
        for (const auto& name : record->fieldNames()) o->members.emplace_back(name, record->getField(name));
        o->sealedCount = o->members.size();
    }
    o->record = std::move(record);
    return o;
}

}  // namespace rt::remoting
