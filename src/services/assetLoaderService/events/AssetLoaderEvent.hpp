#pragma once
// The bus event of file loaders and asset groups. Its vessaTarget is the
// loader or group that raised it; it travels under
// AssetLoaderService_<identifier>_<sender's unique id>, so a listener
// attached to one object hears only that object's events.

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::assetLoaderService::events {

class AssetLoaderEvent : public serviceBase::ServiceEventBase {
public:
    // File loaders.
    static constexpr const char* ALS_FILE_LOADED = "ALS_FILE_LOADED";
    static constexpr const char* ALS_FILE_NOT_LOADED = "ALS_FILE_NOT_LOADED";
    static constexpr const char* ALS_FILE_LOADING_PROGRESS = "ALS_FILE_LOADING_PROGRESS";
    // Asset groups.
    static constexpr const char* ALS_ASSET_GROUP_LOADED = "ALS_ASSET_GROUP_LOADED";
    static constexpr const char* ALS_ASSET_GROUP_NOT_LOADED = "ALS_ASSET_GROUP_NOT_LOADED";
    static constexpr const char* ALS_ASSET_GROUP_LOADING_PROGRESS = "ALS_ASSET_GROUP_LOADING_PROGRESS";

    using ServiceEventBase::ServiceEventBase;

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<AssetLoaderEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                  uniqueIdentifier(), viewID());
    }
};

} // namespace services::assetLoaderService::events
