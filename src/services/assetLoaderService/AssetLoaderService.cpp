/*
 * Makes file loaders and asset groups, giving each the core, a bus name and a shared handle to
 * this service. The loader context copied at init is the first one a file loader asks for; until
 * then the loader falls back to the core's own.
 */
#include "services/assetLoaderService/AssetLoaderService.hpp"

#include "contracts/ICore.hpp"
#include "services/assetLoaderService/AssetLoaderObject.hpp"
#include "services/assetLoaderService/FileLoaderObject.hpp"

namespace services::assetLoaderService {

AssetLoaderService::AssetLoaderService() : ServiceBase(typeid(AssetLoaderService)) {
    setServiceVersion(VERSION_TEXT);
}

AssetLoaderService::~AssetLoaderService() = default;

// With no core, the base URL stays empty and the context unset, yet readiness is still reported.
void AssetLoaderService::init() {
    if (core::ICore* core = coreRef()) {
        assetDeliveryBaseURL_ = core->PATH_PREFIX().value_or("");
        if (const auto* context = core->context()) context_ = *context;
    }
    _readyCallback();
}

std::string AssetLoaderService::objectServiceName() const {
    const std::string name = serviceName();
    return name.empty() ? SERVICE_NAME : name;
}

// Gives null when handle() is empty or the cast fails; file loaders accept that.
std::shared_ptr<interfaces::IAssetLoaderService> AssetLoaderService::self() {
    return std::dynamic_pointer_cast<interfaces::IAssetLoaderService>(handle());
}

std::shared_ptr<interfaces::IFileLoaderObject> AssetLoaderService::createFileLoaderObject(
    const std::string& fullFileName) {
    return std::make_shared<FileLoaderObject>(coreRef(), objectServiceName(), fullFileName, self());
}

std::shared_ptr<interfaces::IAssetLoaderObject> AssetLoaderService::createAssetLoaderObject(std::uint32_t viewId) {
    return std::make_shared<AssetLoaderObject>(coreRef(), objectServiceName(), viewId, self());
}

} // namespace services::assetLoaderService
