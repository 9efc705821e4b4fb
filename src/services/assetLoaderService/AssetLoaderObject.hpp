#pragma once
// An asset group (see interfaces/IAssetLoaderObject.hpp).
//
// Life: created listening for the unload and hibernation of its view id;
// loadAssets loads the map and runs the full pass (every entry started
// before any reports); a hibernation of the view gives back the pixels of
// every loaded picture; reloadPNGAssetsBeforeAwake runs the wake-up pass
// over the PNG entries; an unload of the view destroys the group.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/SourceTags.hpp"
#include "services/assetLoaderService/assetMap/AssetMap.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/assetLoaderService/interfaces/LoaderContext.hpp"

namespace services::assetLoaderService {

class AssetLoaderObject : public serviceBase::ServiceObjectBase, public virtual interfaces::IAssetLoaderObject {
public:
    // Looks up the sub-folder of the view id, builds the tag table and starts
    // listening for the view's unload and hibernation.
    AssetLoaderObject(core::ICore* core, const std::string& serviceName, std::uint32_t viewId,
                      const std::shared_ptr<interfaces::IAssetLoaderService>& service = nullptr);
    ~AssetLoaderObject() override;

    void loadAssets(const std::string& mapPath = "", const std::string& resolutionPrefix = "") override;
    LoadedAsset getAsset(const std::string& assetName,
                         const std::optional<std::string>& className = std::nullopt) override;
    LoadedAsset getScaledAsset(const std::string& assetName, const std::optional<std::string>& className = std::nullopt,
                               bool keepAspectRatio = false, bool bitmapScaling = false) override;
    rt::ClassRegistry::Factory getAssetClass(const std::string& assetName, const std::string& className) override;
    std::optional<std::string> getAssetMapProperty(const std::string& propertyName) override;
    double assetFilesLoaded() const override { return assetFilesLoaded_; }
    double assetFilesAmount() const override { return assetFilesAmount_; }
    std::string fullFileName() const override { return fullFileName_; }
    std::string resolutionSet() const override { return resolutionSet_; }
    void reloadPNGAssetsBeforeAwake() override;
    void destroy(bool onlyReleasePixelData = false) override;

    std::uint32_t subApplicationId() const { return id_; }
    const std::string& subFolder() const { return subFolder_; }
    const SourceTags& tags() const { return tags_; }
    const assetMap::AssetMap& assetMap() const { return map_; }
    const std::string& mapPath() const { return mapPath_; }
    const std::vector<std::shared_ptr<interfaces::IFileLoaderObject>>& handledFileLoaders() const { return handled_; }
    // The sub-application folder of the group: SUBAPPS_PATH + sub-folder.
    std::string subApplicationFolder() const;
    // The prefix for a map chosen from the screen and the sub-application's
    // alternateResolutions ("" on the web).
    std::string chooseResolutionPrefix() const;

private:
    std::optional<std::string> subApplicationValue(const std::string& attribute) const;
    void loadMap(const std::string& path, const std::string& prefix);
    void onMapLoaded(rt::Event& event);
    void onMapNotLoaded(rt::Event& event);
    void stopListeningToMap();
    void failMap(const std::string& reason);
    // The full pass, or the wake-up pass over the PNG entries.
    void runPass(bool pngOnly);
    void onFileOutcome(rt::Event& event);
    void listenTo(const std::shared_ptr<interfaces::IFileLoaderObject>& loader, bool listen);
    void allHandled();
    void onViewUnloaded(rt::Event& event);
    void onViewHibernate(rt::Event& event);
    void stopListeningForViews();
    void raise(const char* identifier);
    void trace(const std::string& message);
    std::shared_ptr<interfaces::IFileLoaderObject> createFileLoader(const std::string& path);
    interfaces::LoaderContext groupContext() const;

    std::weak_ptr<interfaces::IAssetLoaderService> service_;
    std::weak_ptr<serviceBase::IServiceBase> viewServiceEvents_;
    const std::uint32_t id_;
    std::string subFolder_;
    SourceTags tags_;
    assetMap::AssetMap map_;
    std::string mapPath_;
    std::shared_ptr<interfaces::IFileLoaderObject> mapLoader_;
    // Started in a pass and not yet reported.
    std::vector<std::shared_ptr<interfaces::IFileLoaderObject>> pending_;
    std::vector<std::shared_ptr<interfaces::IFileLoaderObject>> handled_;
    std::string resolutionSet_;
    double assetFilesLoaded_ = 0;
    double assetFilesAmount_ = 0;
    std::string fullFileName_;
    bool passStarting_ = false;
    bool listeningForViews_ = false;
    bool destroyed_ = false;
};

} // namespace services::assetLoaderService
