#pragma once
// An asset group: the files of one asset map, loaded all at once and then
// handed out by asset name. It belongs to one view id: it gives back its
// pictures' pixels when that view hibernates and ends itself when the view
// is unloaded.
//
// Events on the bus, with the group as vessaTarget:
// "ALS_ASSET_GROUP_LOADING_PROGRESS" after each file of a pass is handled,
// "ALS_ASSET_GROUP_LOADED" once every file of the pass is handled (failed
// ones included; at once when the pass has none) and
// "ALS_ASSET_GROUP_NOT_LOADED" when the map itself does not load.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/modules/ClassRegistry.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/assetLoaderService/interfaces/LoadedAsset.hpp"

namespace services::assetLoaderService::interfaces {

class IAssetLoaderObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IAssetLoaderObject);

    // Without a map path: the map of the group's sub-application, in the
    // resolution variant chosen for the screen. With one: that path as it
    // is; the prefix is then only recorded as resolutionSet.
    virtual void loadAssets(const std::string& mapPath = "", const std::string& resolutionPrefix = "") = 0;
    // The loaded file of the first entry of that name (sections Content,
    // Skin, Sound, Text); with a class name a new instance of that class
    // from the entry's code. Nothing when missing or not loaded.
    virtual LoadedAsset getAsset(const std::string& assetName,
                                 const std::optional<std::string>& className = std::nullopt) = 0;
    // The asset scaled from the map's design size to the screen. With bitmap
    // scaling a new Bitmap over scaled pixels (shared between callers);
    // without, the asset itself resized.
    virtual LoadedAsset getScaledAsset(const std::string& assetName,
                                       const std::optional<std::string>& className = std::nullopt,
                                       bool keepAspectRatio = false, bool bitmapScaling = false) = 0;
    // The named class of the Skin entry's file, or an empty factory.
    virtual rt::ClassRegistry::Factory getAssetClass(const std::string& assetName, const std::string& className) = 0;
    // A top-level property of the map as text; nothing (and a severity-3
    // report) when missing or empty.
    virtual std::optional<std::string> getAssetMapProperty(const std::string& propertyName) = 0;
    virtual double assetFilesLoaded() const = 0;
    virtual double assetFilesAmount() const = 0;
    // The full file name of the file that reported last.
    virtual std::string fullFileName() const = 0;
    // The resolution prefix of the map loaded ("" or "1@" to "4@").
    virtual std::string resolutionSet() const = 0;
    // Loads the map's PNG files again (after hibernation); ends with one
    // "ALS_ASSET_GROUP_LOADED".
    virtual void reloadPNGAssetsBeforeAwake() = 0;
    // With the flag: gives back the pixels of every loaded picture. Without:
    // releases everything; the group is not used again.
    virtual void destroy(bool onlyReleasePixelData = false) = 0;
};

} // namespace services::assetLoaderService::interfaces
