/*
 * Keeps a locked table from class names to factories, and a second one from C++ types back to the
 * name each reports. Registering a class replaces whatever held the name, and removing or
 * replacing one repoints its old type to another name if one is left. Creation copies the factory
 * out under the lock and runs it after release. Naming an object goes the other way: its dynamic
 * type is looked up in the second table, and a miss falls back to the demangled C++ name,
 * rewritten with dots between namespaces.
 */
#include "runtime/modules/ClassRegistry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace rt {

namespace {

// Positions of the "::" separators that are not inside <...> or (...).
std::vector<std::size_t> topLevelSeparators(std::string_view name) {
    // "a::Box<a::Item>" yields only position 1, because the second "::" is met at depth 1.
    // "(anonymous namespace)::Foo" yields 21, just past the closing bracket.
    std::vector<std::size_t> seps;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if ((c == '>' || c == ')') && depth > 0) {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            seps.push_back(i);
            // Steps over the second colon, so that it cannot start another match.
            ++i;
        }
    }
    return seps;
}

} // namespace

std::string runtimeStyleName(std::string_view cppName) {
    const auto seps = topLevelSeparators(cppName);
    if (seps.empty()) return std::string(cppName);
    // For "a::b::Foo" the separators are 1 and 4: "a" and "." are appended, then "b" and "::", and
    // the tail from 6 adds "Foo".
    std::string out;
    std::size_t start = 0;
    for (std::size_t k = 0; k < seps.size(); ++k) {
        out.append(cppName.substr(start, seps[k] - start));
        out.append(k + 1 == seps.size() ? "::" : ".");
        start = seps[k] + 2;
    }
    out.append(cppName.substr(start));
    return out;
}

std::string derivedClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name stands in, so the result is still usable as a key.
    std::string cppName = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates its buffer with malloc and the caller owns it. The text has been
    // copied by now, and freeing null does nothing.
    std::free(demangled);
    return runtimeStyleName(cppName);
}

std::string simpleName(std::string_view qualifiedName) {
    const auto seps = topLevelSeparators(qualifiedName);
    if (seps.empty()) return std::string(qualifiedName);
    return std::string(qualifiedName.substr(seps.back() + 2));
}

ClassRegistry& ClassRegistry::instance() {
    // Never destroyed: module code may still look classes up while the
    // process's static objects are being torn down.
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

Result<void, Error> ClassRegistry::registerClass(const std::string& name, Factory factory) {
    if (name.empty()) return Error{"a class needs a name"};
    if (!factory) return Error{"the class \"" + name + "\" has no factory"};
    std::lock_guard<std::mutex> lock(mutex_);
    // A new name gets an empty entry here, whose missing type skips the next step.
    auto& entry = classes_[name];
    // Must come before the overwrite, since the entry is the only record of which type held this
    // name.
    if (entry.type) forgetType(name, *entry.type);
    entry = Entry{std::move(factory), std::nullopt};
    return {};
}

Result<void, Error> ClassRegistry::registerClass(const std::string& name, const std::type_info& type, Factory factory) {
    if (name.empty()) return Error{"a class needs a name"};
    if (!factory) return Error{"the class \"" + name + "\" has no factory"};
    std::lock_guard<std::mutex> lock(mutex_);
    auto& entry = classes_[name];
    if (entry.type) forgetType(name, *entry.type);
    entry = Entry{std::move(factory), std::type_index(type)};
    // Overwrites an earlier name of the same type. After "A" and then "B", the type reports "B",
    // while "A" can still create.
    typeNames_[std::type_index(type)] = name;
    return {};
}

// The type no longer answers to `name`; it falls back to another name it is
// still registered under, if there is one.
void ClassRegistry::forgetType(const std::string& name, std::type_index type) {
    // Runs with mutex_ already held by the caller; locking it again here would deadlock. A type
    // that meanwhile reports a different name is left alone.
    auto it = typeNames_.find(type);
    if (it == typeNames_.end() || it->second != name) return;
    typeNames_.erase(it);
    for (const auto& [other, entry] : classes_) {
        // The name itself must be skipped, because during a replacement its old entry is still in
        // the map. The first match in sorted order wins, not the latest registration.
        if (other != name && entry.type == type) {
            typeNames_[type] = other;
            break;
        }
    }
}

Result<void, Error> ClassRegistry::unregisterClass(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = classes_.find(name);
    if (it == classes_.end()) return Error{"no class is registered as \"" + name + "\""};
    // Copied out first, as erasing the entry invalidates the iterator.
    const auto type = it->second.type;
    classes_.erase(it);
    if (type) forgetType(name, *type);
    return {};
}

bool ClassRegistry::contains(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return classes_.count(name) != 0;
}

Result<std::shared_ptr<Object>, Error> ClassRegistry::create(const std::string& name) const {
    // A copy of its own keeps the factory alive even if the class is replaced or removed while it
    // runs.
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = classes_.find(name);
        if (it == classes_.end()) return Error{"no class is registered as \"" + name + "\""};
        factory = it->second.factory;
    }
    // Called unlocked: a constructor may itself register or create classes.
    try {
        if (auto made = factory()) return made;
        return Error{"the factory of \"" + name + "\" made nothing"};
    } catch (const std::exception& e) {
        return Error{"the factory of \"" + name + "\" failed: " + e.what()};
    } catch (...) {
        return Error{"the factory of \"" + name + "\" failed"};
    }
}

std::vector<std::string> ClassRegistry::names() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(classes_.size());
    for (const auto& [name, entry] : classes_) out.push_back(name);
    return out;
}

std::optional<std::string> ClassRegistry::registeredNameOf(const std::type_info& type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = typeNames_.find(std::type_index(type));
    if (it == typeNames_.end()) return std::nullopt;
    return it->second;
}

std::string qualifiedClassName(const Object& object) {
    const std::type_info& type = typeid(object);
    if (auto name = ClassRegistry::instance().registeredNameOf(type)) return *name;
    return derivedClassName(type);
}

std::string simpleClassName(const Object& object) { return simpleName(qualifiedClassName(object)); }

} // namespace rt
