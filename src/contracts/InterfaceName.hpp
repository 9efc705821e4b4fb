#pragma once
// C++ has no run-time interface names, so every module interface carries its
// own: DORVEL_INTERFACE(IErrorService) inside the class body. Lookup by
// interface turns the name into a module name by dropping its first
// character, whatever it is ("IErrorService" -> "ErrorService").
//
// The macro also records the type it was written in, so an interface that
// forgets its own DORVEL_INTERFACE does not silently inherit the name of the
// interface it extends: interfaceName<T>() refuses to compile for it.

#include <string>
#include <string_view>
#include <type_traits>

#define DORVEL_INTERFACE(Name)                                   \
    static constexpr std::string_view interfaceName = #Name;     \
    using DorvelInterfaceType = Name

namespace base {

template <class T>
concept NamedInterface = requires {
    { T::interfaceName } -> std::convertible_to<std::string_view>;
    typename T::DorvelInterfaceType;
} && std::is_same_v<typename T::DorvelInterfaceType, T>;

// The simple type name of the interface ("IErrorService").
template <NamedInterface T>
constexpr std::string_view interfaceName() {
    return T::interfaceName;
}

// The module name that an interface name stands for: the name less its first
// character. An empty name gives an empty module name.
inline std::string moduleNameForInterface(std::string_view interfaceName) {
    return interfaceName.empty() ? std::string() : std::string(interfaceName.substr(1));
}

template <NamedInterface T>
std::string moduleNameFor() {
    return moduleNameForInterface(T::interfaceName);
}

} // namespace base
