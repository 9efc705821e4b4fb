#pragma once
// The loader of one skin file: loads it once, says READY when it has
// loaded (and again on each loadSkin after that), and makes a new skin
// instance for every caller. Events: ComponentSkinEvent on the skin.

#include <memory>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class Sprite;
}

namespace utilities::nimboComponentLibrary::interfaces {

class IComponentSkin : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IComponentSkin);

    virtual void loadAsset(const std::string& path) = 0;
    // READY at once when the file has loaded; otherwise nothing now.
    virtual void loadSkin() = 0;
    // A new instance of the skin class; null when there is none.
    virtual std::shared_ptr<rt::Sprite> getSkin() = 0;
    virtual double percentLoaded() const = 0;
    virtual void setSkinName(const std::string& name) = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
