#pragma once
// A file loader (see interfaces/IFileLoaderObject.hpp). Its strategy
// (loaders/) reports through the notices fileProgress, fileLoaded and
// fileNotLoaded, which raise the matching AssetLoaderEvent with the loader
// as its source. Trace lines go through the owning service.

#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"
#include "services/assetLoaderService/loaders/DisplayLoader.hpp"
#include "services/assetLoaderService/loaders/BaseLoader.hpp"

namespace services::assetLoaderService {

class FileLoaderObject : public serviceBase::ServiceObjectBase, public virtual interfaces::IFileLoaderObject {
public:
    // service: the service that made the loader; it receives the trace lines
    // and lends its loader context. May be null (traces then go to the
    // loader's own trace output).
    FileLoaderObject(core::ICore* core, const std::string& serviceName, std::string fullFileName,
                     const std::shared_ptr<interfaces::IAssetLoaderService>& service = nullptr);
    ~FileLoaderObject() override;

    void loadFile() override;
    LoadedAsset getAsset(const std::string& className) override;
    rt::ClassRegistry::Factory getAssetClass(const std::string& className) override;
    std::optional<std::vector<std::string>> getAssetNames() override { return std::nullopt; }
    void setLoaderContext(std::optional<interfaces::LoaderContext> context) override { context_ = std::move(context); }
    std::optional<interfaces::LoaderContext> loaderContext() const override { return context_; }
    double percentsLoaded() const override { return percentsLoaded_; }
    LoadedAsset loadedFile() const override { return loadedFile_; }
    std::shared_ptr<rt::DisplayObjectContainer> loadedFileLoader() const override { return displayLoader_; }
    std::string fullFileName() const override { return fullFileName_; }
    void destroyWithoutDisposingOfBitmapData() override;
    void destroy(bool onlyReleasePixelData = false) override;

    // --- for the strategies -------------------------------------------------
    void setLoadedFile(LoadedAsset file) { loadedFile_ = std::move(file); }
    void setPercentsLoaded(double percent) { percentsLoaded_ = percent; }
    const std::shared_ptr<loaders::DisplayLoader>& displayLoader() const { return displayLoader_; }
    void fileProgress();
    void fileLoaded();
    void fileNotLoaded();
    // The owning service's loader context (the core's); a default one, with
    // code import allowed, when there is none.
    interfaces::LoaderContext serviceContext() const;
    // Through the owning service, as "[AssetLoaderService] " + message.
    void traceThroughService(const std::string& message);
    // The name as the runtime loads it: inside the application folder, steps
    // to a parent folder that stay inside it are folded away
    // ("./subApplications/../utilities/a.png" is "./utilities/a.png"), since
    // the runtime refuses every "..". A path that climbs out of the folder,
    // an absolute path and a URL stay as written.
    std::string loadPath() const;

    // The strategy chosen by loadFile, for inspection.
    const loaders::ILoader* strategy() const { return strategy_.get(); }

private:
    void raise(const char* identifier);
    // Lets go of the strategy on a later round: it may be inside its own
    // notice right now.
    void retireStrategy();
    std::shared_ptr<interfaces::IAssetLoaderService> owningService() const;

    std::weak_ptr<interfaces::IAssetLoaderService> service_;
    const std::string fullFileName_;
    std::unique_ptr<loaders::BaseLoader> strategy_;
    LoadedAsset loadedFile_;
    std::shared_ptr<loaders::DisplayLoader> displayLoader_;
    std::optional<interfaces::LoaderContext> context_;
    double percentsLoaded_ = 0;
    bool started_ = false;
};

} // namespace services::assetLoaderService
