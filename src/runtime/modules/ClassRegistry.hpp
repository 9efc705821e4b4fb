#pragma once
// The process-wide class registry: classes are made by qualified name
// ("services.errorService::ErrorService"). It lives in the rt_modules shared
// library, so the launcher, the framework and every module file loaded into
// the process register into, and look up from, the same table.
//
// The reverse direction answers which qualified name an object's class has:
// the name its dynamic type was registered under, else a name derived from
// the C++ type (namespaces joined with ".", "::" before the class).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/events/Object.hpp"

namespace rt {

// "a::b::Foo" -> "a.b::Foo"; "Foo" -> "Foo". Only top-level "::" count, so
// template arguments stay as they are ("a::Box<a::Item>" -> "a::Box<a::Item>").
std::string runtimeStyleName(std::string_view cppName);

// The demangled C++ name of a type, in runtime style.
std::string derivedClassName(const std::type_info& type);

// The qualified name without its package part: the text after the last
// top-level "::", or the whole name when there is none. Dots alone do not
// separate a package, so symbol names such as "CloseButton.Skin" stay whole.
std::string simpleName(std::string_view qualifiedName);

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    static ClassRegistry& instance();

    // Registers a class under name, replacing any class of that name (skin
    // libraries may replace symbols). Fails, and nothing changes, for an
    // empty name or an empty factory.
    Result<void, Error> registerClass(const std::string& name, Factory factory);
    // As above, and objects whose dynamic type is `type` report `name` as
    // their qualified class name (the latest registration of a type wins).
    Result<void, Error> registerClass(const std::string& name, const std::type_info& type, Factory factory);

    // T made with make_shared<T>(), under the given or the derived name.
    template <class T>
    Result<void, Error> registerClass(const std::string& name) {
        static_assert(std::is_base_of_v<Object, T>, "registered classes derive from rt::Object");
        static_assert(std::is_default_constructible_v<T>, "give a factory for classes without a default constructor");
        return registerClass(name, typeid(T), [] { return std::shared_ptr<Object>(std::make_shared<T>()); });
    }
    template <class T>
    Result<void, Error> registerClass() {
        return registerClass<T>(derivedClassName(typeid(T)));
    }

    // Removes the class; fails, changing nothing, when the name was not
    // registered.
    Result<void, Error> unregisterClass(const std::string& name);

    bool contains(const std::string& name) const;
    // A new instance, or an error when the name is unknown or its factory
    // failed: it threw (the message keeps the exception's text) or made
    // nothing.
    Result<std::shared_ptr<Object>, Error> create(const std::string& name) const;
    // Registered names in sorted order.
    std::vector<std::string> names() const;
    // The name registered for a dynamic type, if any.
    std::optional<std::string> registeredNameOf(const std::type_info& type) const;

private:
    ClassRegistry() = default;

    struct Entry {
        Factory factory;
        std::optional<std::type_index> type;
    };
    void forgetType(const std::string& name, std::type_index type);

    mutable std::mutex mutex_;
    std::map<std::string, Entry> classes_;
    std::map<std::type_index, std::string> typeNames_;
};

// The qualified class name of an object: its registered name, else derived.
std::string qualifiedClassName(const Object& object);
// The class name without package ("ErrorService").
std::string simpleClassName(const Object& object);

// Registers T when constructed; used by DORVEL_REGISTER_CLASS. A registrar
// always has a name and a factory, so its registration cannot fail.
template <class T>
struct ClassRegistrar {
    ClassRegistrar() { (void)ClassRegistry::instance().template registerClass<T>(); }
    explicit ClassRegistrar(const char* name) { (void)ClassRegistry::instance().template registerClass<T>(name); }
};

} // namespace rt

#define DORVEL_MODULES_CONCAT_(a, b) a##b
#define DORVEL_MODULES_CONCAT(a, b) DORVEL_MODULES_CONCAT_(a, b)

// At namespace scope in any source file: registers the class when the file's
// library is loaded. With a name, under that name; without, under the name
// derived from the C++ type.
//   DORVEL_REGISTER_CLASS(services::errorService::ErrorService, "services.errorService::ErrorService");
//   DORVEL_REGISTER_CLASS(services::errorService::ErrorService);
#define DORVEL_REGISTER_CLASS(Type, ...)                                                               \
    [[maybe_unused]] static const ::rt::ClassRegistrar<Type> DORVEL_MODULES_CONCAT(dorvelClassRegistrar_, \
                                                                                  __COUNTER__) {       \
        __VA_ARGS__                                                                                    \
    }
