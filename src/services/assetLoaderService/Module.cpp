// The module file of the asset loader service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"

DORVEL_REGISTER_CLASS(services::assetLoaderService::AssetLoaderService);
DORVEL_MODULE(services::assetLoaderService::AssetLoaderService)
