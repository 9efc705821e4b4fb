/*
 * Loads the art and texts of the component library and makes its components. init creates the skin
 * factory and starts loading the asset group; either answer, or the lack of a loader service,
 * leads to becomeReady, which prepares the texts and calls the ready callback. Failures are
 * reported but do not stop the start, so the library becomes ready with empty texts instead.
 * Components made by the methods below are entered in registry_, which owns them until
 * removeComponent.
 */
#include "utilities/nimboComponentLibrary/NimboComponentLibrary.hpp"

#include <algorithm>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/Sprite.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "utilities/nimboComponentLibrary/NimboButton.hpp"
#include "utilities/nimboComponentLibrary/NimboLoadingbar.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/GameInstructionsScreen.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/SplashScreen.hpp"
#include "utilities/nimboComponentLibrary/data/Main2Localization.hpp"
#include "utilities/nimboComponentLibrary/utils/ComponentSkin.hpp"
#include "utilities/nimboComponentLibrary/utils/NclHelper.hpp"
#include "utilities/nimboComponentLibrary/utils/SkinFactory.hpp"

namespace utilities::nimboComponentLibrary {

using base::Report;
using services::assetLoaderService::events::AssetLoaderEvent;
using services::localizationService::interfaces::LocalizedDocument;

namespace {
// The library's one sub-application id: no view has it, so the asset
// loader never releases the group.
constexpr std::uint32_t kGroupViewId = 1;

// The result is used unchecked because the literal is well-formed XML.
LocalizedDocument emptyDocument() {
    auto parsed = rt::xml::parse("<fields/>");
    return std::make_shared<const rt::xml::Document>(std::move(parsed).value());
}
} // namespace

NimboComponentLibrary::NimboComponentLibrary() {
    setVersion(
        "2.2.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.");
}

// The asset group may outlive the library, and its callbacks carry a plain this pointer.
NimboComponentLibrary::~NimboComponentLibrary() {
    if (assetGroup_) {
        assetGroup_->removeEventListener(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED,
                                         rt::Callback(this, &NimboComponentLibrary::groupLoaded));
        assetGroup_->removeEventListener(AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED,
                                         rt::Callback(this, &NimboComponentLibrary::groupNotLoaded));
    }
}

std::shared_ptr<INimboComponentLibrary> NimboComponentLibrary::self() {
    return std::dynamic_pointer_cast<INimboComponentLibrary>(handle());
}

// The skin factory is made before the loader service is checked, so that components get one even
// when no art can be loaded.
void NimboComponentLibrary::init() {
    const auto& assets = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    skinFactory_ = std::make_shared<utils::SkinFactory>(coreRef(), utilityName(), self());
    if (!assets) {
        Report::ERROR(*this, Report::SEV_1_ERROR(),
                      "The component library cannot load its art and texts: the asset loader service is not running.");
        return becomeReady();
    }
    assetGroup_ = assets->createAssetLoaderObject(kGroupViewId);
    // Attached before loadAssets, so that an answer given during that call is heard.
    assetGroup_->addEventListener(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED,
                                  rt::Callback(this, &NimboComponentLibrary::groupLoaded));
    assetGroup_->addEventListener(AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED,
                                  rt::Callback(this, &NimboComponentLibrary::groupNotLoaded));
    const std::string prefix = coreRef() ? coreRef()->PATH_PREFIX().value_or("") : "";
    assetGroup_->loadAssets(prefix + ASSET_MAP_PATH);
}

// Returns a document in every case, an empty one on failure, so callers need no null check. The
// flag decides only whether an absent text is reported; a text that is present but unreadable is
// reported either way.
LocalizedDocument NimboComponentLibrary::readText(const std::string& assetName, bool required) {
    const std::string text = assetGroup_ ? assetGroup_->getAsset(assetName).text() : "";
    if (text.empty()) {
        if (required)
            Report::ERROR(*this, Report::SEV_1_ERROR(),
                          "The component library's texts (" + assetName + ") could not be loaded; its labels stay empty.");
        return emptyDocument();
    }
    auto parsed = rt::xml::parse(text);
    if (!parsed) {
        Report::ERROR(*this, Report::SEV_1_ERROR(),
                      "The component library's texts (" + assetName + ") are not readable: " +
                          parsed.error().describe() + "; its labels stay empty.");
        return emptyDocument();
    }
    return std::make_shared<const rt::xml::Document>(std::move(parsed).value());
}

void NimboComponentLibrary::groupLoaded(rt::Event&) {
    // Only the first answer counts; a later one would build the texts and call the ready callback
    // again.
    if (ready_) return;
    becomeReady();
}

void NimboComponentLibrary::groupNotLoaded(rt::Event&) {
    if (ready_) return;
    Report::ERROR(*this, Report::SEV_1_ERROR(),
                  std::string("The component library's asset map \"") + ASSET_MAP_PATH +
                      "\" could not be loaded; its standard art and texts are missing.");
    // Has to be set before becomeReady, which reads it to decide whether the group can be asked
    // for texts.
    mapFailed_ = true;
    becomeReady();
}

// The common end of all start paths: no loader service, group loaded, group failed.
void NimboComponentLibrary::becomeReady() {
    // Set first, so that a group event arriving during the steps below is ignored.
    ready_ = true;
    const auto& l10n = ServiceUtilityAccessor::LOCALIZATION_SERVICE;
    const bool haveGroup = assetGroup_ && !mapFailed_;
    auto text = haveGroup ? readText("transText", true) : emptyDocument();
    // The second text is optional: if it is absent, an empty document takes its place without a
    // report.
    auto main2Text = haveGroup ? readText("main2Text", false) : emptyDocument();
    if (l10n) {
        localizationObject_ = l10n->getLocalizationObjectByXMLReference(text, -1);
        main2_ = std::make_shared<data::Main2Localization>(l10n->getLocalizationObjectByXMLReference(main2Text, -1));
    } else {
        Report::ERROR(*this, Report::SEV_1_ERROR(),
                      "The component library has no texts: the localization service is not running.");
        // main2_ is an object even without the service, wrapped around a null localization object,
        // whereas localizationObject_ is left unset.
        main2_ = std::make_shared<data::Main2Localization>(nullptr);
    }
    // Comes last because the callback may use the texts and make components at once.
    if (hasReadyCallback()) _readyCallback();
}

INimboComponentLibrary::ComponentResult NimboComponentLibrary::getInstanceByInterface(
    const std::type_info& interfaceType) {
    return utils::NclHelper::getInstanceByInterface(interfaceType, coreRef(), utilityName(), self());
}

// Calls the class's factory on every request. Gives null when there is no asset group, when the
// class is not found, or when the object made is not a container.
std::shared_ptr<rt::DisplayObjectContainer> NimboComponentLibrary::getDefaultSkin(const std::string& skinName) {
    if (!assetGroup_) return nullptr;
    const auto factory = assetGroup_->getAssetClass("StandardSkins", skinName);
    return factory ? std::dynamic_pointer_cast<rt::DisplayObjectContainer>(factory()) : nullptr;
}

// Stores a shared reference, so a component lives on after its caller lets go of it, until
// removeComponent is called.
template <class T>
std::shared_ptr<T> NimboComponentLibrary::enter(std::shared_ptr<T> component) {
    registry_.push_back(component);
    return component;
}

std::shared_ptr<IComponentSkin> NimboComponentLibrary::componentSkin() {
    return enter(std::make_shared<utils::ComponentSkin>(coreRef(), utilityName(), self()));
}

std::shared_ptr<ISplashScreen> NimboComponentLibrary::gameSplashScreen() {
    return enter(std::make_shared<componentsForGames::SplashScreen>(coreRef(), utilityName(), self()));
}

std::shared_ptr<INimboButton> NimboComponentLibrary::nimboButton() {
    return enter(std::make_shared<NimboButton>(coreRef(), utilityName(), self()));
}

std::shared_ptr<IGameInstructionsScreen> NimboComponentLibrary::gameInstructionsScreen() {
    return enter(std::make_shared<componentsForGames::GameInstructionsScreen>(coreRef(), utilityName(), self()));
}

// The loading bar is the one component here made without a pointer to the library.
std::shared_ptr<INimboLoadingbar> NimboComponentLibrary::loadingBar() {
    return enter(std::make_shared<NimboLoadingbar>(coreRef(), utilityName()));
}

// Compares addresses, so null or an unknown component removes nothing. Erasing may drop the last
// reference, so a component that calls this on itself must hold its own handle meanwhile, as
// NimboButton::destroy does.
void NimboComponentLibrary::removeComponent(const utilityBase::IUtilityObjectBase* component) {
    std::erase_if(registry_, [component](const auto& entry) { return entry.get() == component; });
}

// Compares the address without using the object behind it, so it can also be asked about a
// component already destroyed.
bool NimboComponentLibrary::hasComponent(const utilityBase::IUtilityObjectBase* component) const {
    return std::any_of(registry_.begin(), registry_.end(),
                       [component](const auto& entry) { return entry.get() == component; });
}

} // namespace utilities::nimboComponentLibrary
