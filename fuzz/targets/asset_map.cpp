// Asset maps: the JSON text, the sections built from it and the lookups
// the loader makes.
#include <cstdint>
#include <string_view>

#include "runtime/data/Json.hpp"
#include "services/assetLoaderService/assetMap/AssetMap.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using services::assetLoaderService::assetMap::AssetMap;
    auto parsed = rt::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    AssetMap map;
    if (!map.init(parsed.value())) return 0;
    (void)map.screenResX();
    (void)map.screenResY();
    (void)map.getPropertyValue("basePath");
    for (const auto& section : map.sections()) {
        if (!section) continue;
        for (const auto& entry : section->subSections()) (void)entry;
    }
    map.destroy();
    return 0;
}
