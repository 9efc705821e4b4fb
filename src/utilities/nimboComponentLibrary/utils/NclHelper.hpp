#pragma once
// Makes a component from its interface. The class name is formed from the
// interface's qualified name: the part before "interfaces::I", then the
// part after the first "::I" ("a.b.interfaces::INimboButton" gives
// "a.b.NimboButton"). Classes that take (core, utility name, library) are
// entered in a table under that name by their package; C++ cannot build a
// class by name with arguments otherwise.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace utilities::nimboComponentLibrary::utils {

class NclHelper {
public:
    using Constructor = std::function<std::shared_ptr<utilityBase::IUtilityObjectBase>(
        core::ICore*, const std::string&, const std::shared_ptr<INimboComponentLibrary>&)>;

    NclHelper() = delete;

    // The class name that the rule forms from an interface's qualified name.
    static std::string classNameFor(const std::string& interfaceName);
    static void registerConstructor(const std::string& className, Constructor constructor);
    static INimboComponentLibrary::ComponentResult getInstanceByInterface(
        const std::type_info& interfaceType, core::ICore* core, const std::string& utilityName,
        const std::shared_ptr<INimboComponentLibrary>& library);

private:
    static std::map<std::string, Constructor>& constructors();
};

} // namespace utilities::nimboComponentLibrary::utils
