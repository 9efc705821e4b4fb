/*
 * Keeps a table of component constructors by class name and makes a component by turning an
 * interface's type into such a name. Registration has to come before the first request for that
 * class.
 */
#include "utilities/nimboComponentLibrary/utils/NclHelper.hpp"

#include "base/DebugOutput.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace utilities::nimboComponentLibrary::utils {

// A local static is built on first use, so registration from another file's static initializer
// works in whatever order those run.
std::map<std::string, NclHelper::Constructor>& NclHelper::constructors() {
    static std::map<std::string, Constructor> table;
    return table;
}

std::string NclHelper::classNameFor(const std::string& interfaceName) {
    const std::string marker = "interfaces::I";
    // The name must contain the marker. For "a::interfaces::IBox" the first part is "a::" and the
    // rest after "::I" is "Box", giving "a::Box".
    const auto package = interfaceName.find(marker);
    const auto simple = interfaceName.find("::I");
    const std::string before = package == std::string::npos ? interfaceName : interfaceName.substr(0, package);
    const std::string after = simple == std::string::npos ? "" : interfaceName.substr(simple + 3);
    return before + after;
}

void NclHelper::registerConstructor(const std::string& className, Constructor constructor) {
    // A second registration under the same name replaces the first.
    constructors()[className] = std::move(constructor);
}

INimboComponentLibrary::ComponentResult NclHelper::getInstanceByInterface(
    const std::type_info& interfaceType, core::ICore* core, const std::string& utilityName,
    const std::shared_ptr<INimboComponentLibrary>& library) {
    const std::string interfaceName = rt::derivedClassName(interfaceType);
    const std::string className = classNameFor(interfaceName);
    base::debugOutput("[NclHelper] " + interfaceName + " " + className);
    // Failures come back as a text in the result, not as an exception or a null component.
    auto it = constructors().find(className);
    if (it == constructors().end())
        return std::string("No component class " + className + " for the interface " + interfaceName);
    auto object = it->second(core, utilityName, library);
    if (!object) return std::string("The class " + className + " made no component");
    base::debugOutput("[NclHelper] " + className + " " + object->uniqueIdentifier());
    return object;
}

} // namespace utilities::nimboComponentLibrary::utils
