#pragma once
// The asset loader service (service 104, load stage 1): hands out file
// loaders and asset groups. At init it takes the core's path prefix and
// loader context, then reports ready at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceBase.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/assetLoaderService/interfaces/LoaderContext.hpp"

namespace services::assetLoaderService {

class AssetLoaderService final : public serviceBase::ServiceBase, public virtual interfaces::IAssetLoaderService {
public:
    static constexpr const char* SERVICE_NAME = "AssetLoaderService";
    static constexpr const char* VERSION_TEXT =
        "1.8.0 - Destroying a file loader now releases the pixel data of its pictures.";

    AssetLoaderService();
    ~AssetLoaderService() override;

    void init() override;

    std::shared_ptr<interfaces::IFileLoaderObject> createFileLoaderObject(const std::string& fullFileName) override;
    std::shared_ptr<interfaces::IAssetLoaderObject> createAssetLoaderObject(std::uint32_t viewId = 0) override;
    std::string assetDeliveryBaseURL() const override { return assetDeliveryBaseURL_; }

    // The loader context that file loaders use when they have none of their
    // own: the core's, taken at init; none before.
    const std::optional<interfaces::LoaderContext>& context() const { return context_; }

private:
    // The name objects carry on the bus: the service's own, or the fixed
    // one before the core named it.
    std::string objectServiceName() const;
    std::shared_ptr<interfaces::IAssetLoaderService> self();

    std::string assetDeliveryBaseURL_;
    std::optional<interfaces::LoaderContext> context_;
};

} // namespace services::assetLoaderService
