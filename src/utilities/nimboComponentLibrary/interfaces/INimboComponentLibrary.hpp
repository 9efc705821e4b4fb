#pragma once
// The general UI component library as other modules hold it (accessor
// field NIMBO_COMPONENT_LIBRARY): every component getter makes a new
// component (the library's registry keeps it until its destroy), plus the
// library's texts, asset group and skin factory.

#include <memory>
#include <string>
#include <typeinfo>

#include "contracts/InterfaceName.hpp"
#include "runtime/data/Result.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IComponentSkin.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IGameInstructionsScreen.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IMain2Localization.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboLoadingbar.hpp"
#include "utilities/nimboComponentLibrary/interfaces/ISkinFactory.hpp"
#include "utilities/nimboComponentLibrary/interfaces/ISplashScreen.hpp"
#include "utilityBase/IUtilityBase.hpp"

namespace rt {
class DisplayObjectContainer;
}
namespace services::assetLoaderService::interfaces {
class IAssetLoaderObject;
}

namespace utilities::nimboComponentLibrary::interfaces {

class INimboComponentLibrary : public virtual utilityBase::IUtilityBase {
public:
    DORVEL_INTERFACE(INimboComponentLibrary);

    using ComponentResult = rt::Result<std::shared_ptr<utilityBase::IUtilityObjectBase>, std::string>;

    // A new component of the class that sits beside the interface's
    // "interfaces" namespace and is named like it without the "I"; not
    // entered in the registry. An error text when no such class is known.
    virtual ComponentResult getInstanceByInterface(const std::type_info& interfaceType) = 0;
    template <class I>
    ComponentResult getInstanceByInterface() {
        return getInstanceByInterface(typeid(I));
    }

    virtual std::string BTN_YELLOW_SKIN() const = 0;
    virtual std::string BTN_GREEN_SKIN() const = 0;
    virtual std::string BTN_BLUE_SKIN() const = 0;
    virtual std::string BTN_CLOSE_SKIN() const = 0;
    virtual std::string BTN_SCROLLUP_SKIN() const = 0;
    virtual std::string BTN_SCROLLDOWN_SKIN() const = 0;
    virtual std::string BTN_SCROLLBODY_SKIN() const = 0;
    virtual std::string BTN_SCROLLSLIDER_SKIN() const = 0;
    virtual std::string BTN_SCROLLLEFT_SKIN() const = 0;
    virtual std::string BTN_SCROLLRIGHT_SKIN() const = 0;
    virtual std::string BTN_SCROLLBODY_H_SKIN() const = 0;
    virtual std::string BTN_SCROLLSLIDER_H_SKIN() const = 0;
    virtual std::string BTN_CLOSE_SKIN28() const = 0;

    // A new instance of that class of the StandardSkins file; null when
    // the class or the file is missing.
    virtual std::shared_ptr<rt::DisplayObjectContainer> getDefaultSkin(const std::string& skinName) = 0;
    virtual std::shared_ptr<ISkinFactory> skinFactory() = 0;
    virtual std::shared_ptr<IComponentSkin> componentSkin() = 0;
    virtual std::shared_ptr<ISplashScreen> gameSplashScreen() = 0;
    virtual std::shared_ptr<INimboButton> nimboButton() = 0;
    virtual std::shared_ptr<IGameInstructionsScreen> gameInstructionsScreen() = 0;
    virtual std::shared_ptr<INimboLoadingbar> loadingBar() = 0;
    virtual std::shared_ptr<INimboLoadingbar> nimboLoadingBar() = 0;
    // Null before the library is ready.
    virtual std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localizationObject() = 0;
    virtual std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assetLoaderObject() = 0;
    // Drops the component from the registry; others are ignored.
    virtual void removeComponent(const utilityBase::IUtilityObjectBase* component) = 0;
    // Null before the library is ready.
    virtual std::shared_ptr<IMain2Localization> main2L10NObject() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces

namespace utilities::nimboComponentLibrary {
using interfaces::IComponentSkin;
using interfaces::IGameInstructionsScreen;
using interfaces::IMain2Localization;
using interfaces::INimboButton;
using interfaces::INimboComponentLibrary;
using interfaces::INimboLoadingbar;
using interfaces::ISkinFactory;
using interfaces::ISplashScreen;
} // namespace utilities::nimboComponentLibrary
