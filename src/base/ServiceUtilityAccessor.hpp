#pragma once
// Dependency accessors. Each module declares the modules it uses in one
// class named ServiceUtilityAccessor in its own namespace, with one static
// slot per dependency, typed with that module's interface:
//
//   namespace services::fontService {
//   struct ServiceUtilityAccessor {
//       static inline std::shared_ptr<IAssetLoaderService> ASSET_LOADER_SERVICE;
//       static inline std::shared_ptr<ILocalizationService> LOCALIZATION_SERVICE;
//       static base::AccessorSlots slots() {
//           return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE), DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE)};
//       }
//   };
//   } // namespace services::fontService
//   DORVEL_REGISTER_ACCESSOR(services::fontService::ServiceUtilityAccessor);
//
// C++ has no reflection, so slots() is the accessor's table of slots (its
// "public static variables"); constants and other members are not slots.
// A slot's dependency name is its interface name less its first character.
// Registration puts the accessor under its qualified name
// ("services.fontService::ServiceUtilityAccessor") into one process-wide
// table, where the framework finds it from the module class's namespace.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/IBase.hpp"
#include "contracts/InterfaceName.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace base {

struct AccessorSlot {
    std::string name;           // the slot's own name ("FONT_SERVICE"); plays no part
    std::string typeName;       // qualified name of the slot's type
    std::string interfaceName;  // "IFontService"
    // Stores the module in the slot (null empties it; a module that does not
    // implement the slot's interface also leaves it empty).
    std::function<void(const std::shared_ptr<IBase>& module)> set;

    // "FontService".
    std::string dependencyName() const { return moduleNameForInterface(interfaceName); }
};

using AccessorSlots = std::vector<AccessorSlot>;

template <NamedInterface I>
AccessorSlot accessorSlot(std::string name, std::shared_ptr<I>& slot) {
    return AccessorSlot{std::move(name), rt::derivedClassName(typeid(I)), std::string(interfaceName<I>()),
                        [&slot](const std::shared_ptr<IBase>& module) { slot = std::dynamic_pointer_cast<I>(module); }};
}

// A slot for a module whose interface the owning module does not compile
// against (an interface no build carries yet): the dependency list only
// needs the interface's name, and the slot holds the module as a plain IBase.
inline AccessorSlot plainAccessorSlot(std::string name, std::string typeName, std::string interfaceName,
                                      std::shared_ptr<IBase>& slot) {
    return AccessorSlot{std::move(name), std::move(typeName), std::move(interfaceName),
                        [&slot](const std::shared_ptr<IBase>& module) { slot = module; }};
}

// The process-wide table of accessors by qualified name.
class AccessorRegistry {
public:
    using Describe = std::function<AccessorSlots()>;

    static AccessorRegistry& instance();

    // Registers (or replaces) the accessor of that qualified name.
    void add(const std::string& qualifiedName, Describe describe);
    bool remove(const std::string& qualifiedName);
    // The slots of the accessor, or nothing when no accessor has that name.
    std::optional<AccessorSlots> describe(const std::string& qualifiedName) const;

private:
    AccessorRegistry() = default;
    std::vector<std::pair<std::string, Describe>> accessors_;
};

// Empties every slot of the accessor of the module's package (found from
// the module class's namespace), so that the module holds no other module
// any more. Nothing happens when the package has no accessor.
void clearAccessorSlots(const IBase& module);

template <class A>
struct AccessorRegistrar {
    AccessorRegistrar() { AccessorRegistry::instance().add(rt::derivedClassName(typeid(A)), [] { return A::slots(); }); }
};

} // namespace base

#define DORVEL_ACCESSOR_SLOT(field) ::base::accessorSlot(#field, field)

// At namespace scope, in a source of the module.
#define DORVEL_REGISTER_ACCESSOR(Type)                                                                  \
    [[maybe_unused]] static const ::base::AccessorRegistrar<Type> DORVEL_MODULES_CONCAT(dorvelAccessor_, \
                                                                                       __COUNTER__) {}
