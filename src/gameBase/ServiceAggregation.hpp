#pragma once
// The system services an arcade game uses, each found once by interface
// when the aggregation is made; a service that is not running yields
// nothing. It holds the game's asset group and the reward data; a
// subclass may find more in its own init().

#include <memory>
#include <string>

#include "contracts/ICore.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "services/logService/interfaces/ILogService.hpp"
#include "services/modelService/interfaces/IModelService.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"
#include "services/staticDataService/interfaces/IStaticDataService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace serviceBase {
class IServiceObjectBase;
}

namespace gameBase {

class RewardData;

class ServiceAggregation {
public:
    // Calls init().
    ServiceAggregation(core::ICore* core, std::shared_ptr<RewardData> rewardData);
    // The same with the game's asset group (what the game base makes).
    ServiceAggregation(core::ICore* core, std::shared_ptr<serviceBase::IServiceObjectBase> assetObject,
                       std::shared_ptr<RewardData> rewardData);
    virtual ~ServiceAggregation() = default;
    ServiceAggregation(const ServiceAggregation&) = delete;
    ServiceAggregation& operator=(const ServiceAggregation&) = delete;

    core::ICore* coreRef() const { return core_; }
    const std::shared_ptr<RewardData>& rewardData() const { return rewardData_; }
    const std::shared_ptr<services::transportHTTPService::ITransportHTTPService>& transportHTTPService() const {
        return transportHTTPService_;
    }
    const std::shared_ptr<services::systemDialogueService::ISystemDialogueService>& systemDialogueService() const {
        return systemDialogueService_;
    }
    const std::shared_ptr<services::hostBridgeService::IHostBridgeService>& hostBridgeService() const {
        return hostBridgeService_;
    }

    const std::shared_ptr<serviceBase::IServiceObjectBase>& assetObject() const { return assetObject_; }
    const std::shared_ptr<services::styleService::interfaces::IStyleService>& styleService() const {
        return styleService_;
    }
    const std::shared_ptr<services::localizationService::interfaces::ILocalizationService>& localizationService() const {
        return localizationService_;
    }
    const std::shared_ptr<services::viewService::interfaces::IViewService>& viewService() const { return viewService_; }
    const std::shared_ptr<services::logService::interfaces::ILogService>& logService() const { return logService_; }
    const std::shared_ptr<services::soundService::interfaces::ISoundService>& soundService() const {
        return soundService_;
    }
    const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderService>& assetLoaderService() const {
        return assetLoaderService_;
    }
    // The text styler is no module: always empty.
    const std::shared_ptr<services::styleService::interfaces::ITextStyler>& textStyler() const { return textStyler_; }
    const std::shared_ptr<services::fontService::interfaces::IFontService>& fontService() const { return fontService_; }
    const std::shared_ptr<services::modelService::interfaces::IModelService>& modelService() const {
        return modelService_;
    }
    const std::shared_ptr<services::staticDataService::interfaces::IStaticDataService>& staticDataService() const {
        return staticDataService_;
    }
    const std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary>&
    nimboComponentLibrary() const {
        return nimboComponentLibrary_;
    }
    // Empty in the base aggregation; a subclass's init() may fill it.
    const std::shared_ptr<rt::Object>& localizationObject() const { return localizationObject_; }

    // A new localization object (view id -1) over the named text asset of
    // the game's asset group, read as XML; nothing without the localization
    // service, or when the asset is missing or is no XML (traced).
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> getTranslationObject(
        const std::string& assetName) const;
    // A new instance of the linkage name's class from that skin asset's
    // file; nothing when the asset or the class is missing (an empty
    // linkage name finds no class).
    std::shared_ptr<rt::Object> getAsset(const std::string& assetName, const std::string& linkageName) const;
    // That class of a skin asset; an empty factory when there is none.
    rt::ClassRegistry::Factory getAssetClass(const std::string& assetName, const std::string& linkageName) const;

    // Does nothing.
    virtual void destroy() {}

protected:
    // Finds the services (without a core, none).
    virtual void init();

    core::ICore* core_;
    std::shared_ptr<RewardData> rewardData_;
    std::shared_ptr<services::transportHTTPService::ITransportHTTPService> transportHTTPService_;
    std::shared_ptr<services::systemDialogueService::ISystemDialogueService> systemDialogueService_;
    std::shared_ptr<services::hostBridgeService::IHostBridgeService> hostBridgeService_;
    std::shared_ptr<serviceBase::IServiceObjectBase> assetObject_;
    std::shared_ptr<services::styleService::interfaces::IStyleService> styleService_;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationService> localizationService_;
    std::shared_ptr<services::viewService::interfaces::IViewService> viewService_;
    std::shared_ptr<services::logService::interfaces::ILogService> logService_;
    std::shared_ptr<services::soundService::interfaces::ISoundService> soundService_;
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderService> assetLoaderService_;
    std::shared_ptr<services::styleService::interfaces::ITextStyler> textStyler_;
    std::shared_ptr<services::fontService::interfaces::IFontService> fontService_;
    std::shared_ptr<services::modelService::interfaces::IModelService> modelService_;
    std::shared_ptr<services::staticDataService::interfaces::IStaticDataService> staticDataService_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary> nimboComponentLibrary_;
    std::shared_ptr<rt::Object> localizationObject_;
};

} // namespace gameBase
