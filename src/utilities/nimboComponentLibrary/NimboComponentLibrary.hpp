/*
 * Declares the object from which callers get shared UI pieces: skin names, skins, buttons, loading
 * bars and whole screens, handed out as interface pointers. Components turn back to it for what
 * they need: the loading bar takes its standard skin from the asset group, and the instructions
 * screen asks for its buttons and the localization object. The registry shares ownership of its
 * entries, so a component that is done has to be taken out through removeComponent.
 */
#pragma once
// The general UI component library, utility 1007 (see
// interfaces/INimboComponentLibrary.hpp). It is ready once its asset group
// (standard loading bar, standard skins, its text file) has been handled;
// a map or text file that fails is reported and the library is ready with
// what it has.

#include <memory>
#include <string>
#include <vector>

#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::nimboComponentLibrary {

// The accessor slot NIMBO_COMPONENT_LIBRARY holds this object as INimboComponentLibrary, so a
// member that components are to call through that slot must be part of the interface.
class NimboComponentLibrary final : public utilityBase::UtilityBase, public interfaces::INimboComponentLibrary {
public:
    static constexpr const char* ASSET_MAP_PATH = "utilities/NimboComponentLibrary_assetMap.json";

    NimboComponentLibrary();
    ~NimboComponentLibrary() override;

    void init() override;

    // Declaring this override hides any other overloads of the name in the interface; the using
    // line below brings them back for calls made through the concrete class.
    ComponentResult getInstanceByInterface(const std::type_info& interfaceType) override;
    using INimboComponentLibrary::getInstanceByInterface;

    // The skin names are built from literals and touch no member, so they can be asked for before
    // the library is ready.
    std::string BTN_YELLOW_SKIN() const override { return "YellowStandardBtnSkin"; }
    std::string BTN_GREEN_SKIN() const override { return "GreenStandardBtnSkin"; }
    std::string BTN_BLUE_SKIN() const override { return "BlueStandardBtnSkin"; }
    std::string BTN_CLOSE_SKIN() const override { return "CloseBtnSkin"; }
    std::string BTN_SCROLLUP_SKIN() const override { return "ScrollUpBtnSkin"; }
    std::string BTN_SCROLLDOWN_SKIN() const override { return "ScrollDownBtnSkin"; }
    std::string BTN_SCROLLBODY_SKIN() const override { return "ScrollBackgroundSkin"; }
    std::string BTN_SCROLLSLIDER_SKIN() const override { return "ScrollSliderBtnSkin"; }
    std::string BTN_SCROLLLEFT_SKIN() const override { return "ScrollLeftBtnSkin"; }
    std::string BTN_SCROLLRIGHT_SKIN() const override { return "ScrollRightBtnSkin"; }
    std::string BTN_SCROLLBODY_H_SKIN() const override { return "ScrollBackgroundSkinH"; }
    std::string BTN_SCROLLSLIDER_H_SKIN() const override { return "ScrollSliderBtnSkinH"; }
    std::string BTN_CLOSE_SKIN28() const override { return "CloseBtnSkin28"; }
    std::string COMBOBOX_LABEL_SKIN() const { return "DropDownLabelButtonSkin"; }
    std::string COMBOBOX_BUTTON_SKIN() const { return "DropDownButtonSkin"; }
    std::string COMBOBOX_DROPDOWN_SKIN() const { return "ComboBoxPanelCut"; }
    std::string CHECKBOX_SKIN() const { return "CheckBoxDefaultSkin"; }
    std::string RADIOBUTTON_SKIN() const { return "RadioButtonDefaultSkin"; }
    std::string ERROR_BUBBLE_SKIN() const { return "ErrorBubbleSkin"; }
    std::string BUBBLE_TIP() const { return "SKIN_TIP"; }

    std::shared_ptr<rt::DisplayObjectContainer> getDefaultSkin(const std::string& skinName) override;
    std::shared_ptr<ISkinFactory> skinFactory() override { return skinFactory_; }
    std::shared_ptr<IComponentSkin> componentSkin() override;
    std::shared_ptr<ISplashScreen> gameSplashScreen() override;
    std::shared_ptr<INimboButton> nimboButton() override;
    std::shared_ptr<IGameInstructionsScreen> gameInstructionsScreen() override;
    std::shared_ptr<INimboLoadingbar> loadingBar() override;
    // A second name for the same method: a call here has the full effect of loadingBar().
    std::shared_ptr<INimboLoadingbar> nimboLoadingBar() override { return loadingBar(); }
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localizationObject() override {
        return localizationObject_;
    }
    // NimboLoadingbar::load looks up its standard skin in this group and accepts an empty pointer,
    // which leaves the bar without a skin.
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assetLoaderObject() override {
        return assetGroup_;
    }
    // The pointer identifies the entry. Dropping an entry can release the component's last owner,
    // so GameInstructionsScreen::destroy takes a handle to itself first and makes this call its
    // last step.
    void removeComponent(const utilityBase::IUtilityObjectBase* component) override;
    std::shared_ptr<IMain2Localization> main2L10NObject() override { return main2_; }

    // Whether the registry holds the component.
    bool hasComponent(const utilityBase::IUtilityObjectBase* component) const;

private:
    std::shared_ptr<INimboComponentLibrary> self();
    template <class T>
    std::shared_ptr<T> enter(std::shared_ptr<T> component);
    void groupLoaded(rt::Event&);
    void groupNotLoaded(rt::Event&);
    void becomeReady();
    services::localizationService::interfaces::LocalizedDocument readText(const std::string& assetName,
                                                                          bool required);

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assetGroup_;
    std::shared_ptr<ISkinFactory> skinFactory_;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localizationObject_;
    std::shared_ptr<IMain2Localization> main2_;
    // Shared pointers, so an entry keeps its component alive even after the caller has let go of
    // it.
    std::vector<std::shared_ptr<utilityBase::IUtilityObjectBase>> registry_;
    bool ready_ = false;
    // Kept apart from ready_, since a failed map does not stop the library from becoming ready.
    bool mapFailed_ = false;
};

} // namespace utilities::nimboComponentLibrary
