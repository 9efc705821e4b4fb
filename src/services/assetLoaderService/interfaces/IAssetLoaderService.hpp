#pragma once
// Hands out file loaders and asset groups.

#include <cstdint>
#include <memory>
#include <string>

#include "serviceBase/IServiceBase.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"

namespace services::assetLoaderService::interfaces {

class IAssetLoaderService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IAssetLoaderService);

    // A new file loader for that path or URL (used unchanged), not started.
    virtual std::shared_ptr<IFileLoaderObject> createFileLoaderObject(const std::string& fullFileName) = 0;
    // A new, empty asset group for that view id.
    virtual std::shared_ptr<IAssetLoaderObject> createAssetLoaderObject(std::uint32_t viewId = 0) = 0;
    // The core's path prefix, taken at init.
    virtual std::string assetDeliveryBaseURL() const = 0;
};

} // namespace services::assetLoaderService::interfaces

namespace services::assetLoaderService {
using interfaces::IAssetLoaderObject;
using interfaces::IAssetLoaderService;
using interfaces::IFileLoaderObject;
using interfaces::LoadedAsset;
} // namespace services::assetLoaderService
