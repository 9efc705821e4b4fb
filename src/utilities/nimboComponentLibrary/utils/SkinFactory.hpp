/*
 * Owns the skins it has made and refers back to the library that makes them.
 */
#pragma once
// The one skin factory of the library (see interfaces/ISkinFactory.hpp).

#include <map>
#include <memory>
#include <string>

#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::nimboComponentLibrary::utils {

class SkinFactory final : public utilityBase::UtilityObjectBase, public interfaces::ISkinFactory {
public:
    SkinFactory(core::ICore* core, std::string utilityName, std::weak_ptr<INimboComponentLibrary> library);

    std::shared_ptr<IComponentSkin> getComponentSkin(const std::string& path, const std::string& skinName = "") override;
    void destroy() override {}

private:
    // Weak, so the factory does not keep the library alive; it is locked for each new path.
    std::weak_ptr<INimboComponentLibrary> library_;
    // Entries are not removed, so a skin stays alive as long as the factory, even when no caller
    // holds it.
    std::map<std::string, std::shared_ptr<IComponentSkin>> skins_;
};

} // namespace utilities::nimboComponentLibrary::utils
