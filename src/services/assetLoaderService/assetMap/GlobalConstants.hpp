#pragma once
// Names of the asset map format.

#include <array>

namespace services::assetLoaderService::assetMap {

struct GlobalConstants {
    static constexpr const char* ASSET_MAP_FILE = "assetMap.json";
    static constexpr const char* ASSET_MAP_SECTION = "AssetMap";
    static constexpr const char* CONTENT_SECTION = "Content";
    static constexpr const char* SKIN_SECTION = "Skin";
    static constexpr const char* TEXT_SECTION = "Text";
    static constexpr const char* SOUND_SECTION = "Sound";

    // The fixed order in which sections are built; a section's position is
    // its index here.
    static constexpr std::array<const char*, 4> SECTION_ORDER = {CONTENT_SECTION, SKIN_SECTION, TEXT_SECTION,
                                                                 SOUND_SECTION};
};

} // namespace services::assetLoaderService::assetMap
