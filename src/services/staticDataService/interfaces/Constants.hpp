#pragma once
// The constants of the static-data contract.

#include <array>
#include <string_view>

namespace services::staticDataService::interfaces {

struct Constants {
    // The four ways of listing items.
    static constexpr std::string_view TYPE = "TYPE";
    static constexpr std::string_view GROUP = "GROUP";
    static constexpr std::string_view THEME = "THEME";
    static constexpr std::string_view WSHOP_GROUP = "WSHOP_GROUP";

    static constexpr int DIRECTION_SW = 1;
    static constexpr int DIRECTION_NW = 2;
    static constexpr int DIRECTION_NE = 3;
    static constexpr int DIRECTION_SE = 4;

    static constexpr std::string_view MOOD_EXCITED = "excited";
    static constexpr std::string_view MOOD_HAPPY = "happy";
    static constexpr std::string_view MOOD_NEUTRAL = "neutral";
    static constexpr std::string_view MOOD_SAD = "sad";
    static constexpr std::string_view MOOD_UNHEALTHY = "unhealthy";
    static constexpr std::string_view MOOD_SICK = "sick";

    // The movie files of the pet world are the symbol libraries of this build.
    static constexpr std::string_view FILE_EXTENSION_WITH_DOT = ".skin";
    static constexpr std::string_view ICON_FILE_NAME = "icon.skin";

    static constexpr std::string_view ITEMS_BASE_FOLDER = "SWF/ITEMS";
    static constexpr std::string_view PETS_BASE_FOLDER = "SWF/PETS";
    static constexpr std::string_view PETS_SKELETON_BASE_FOLDER = "SWF/PETS/SKELETONS";

    static constexpr int nonExistingCategory = 1001;

    // Dock category by item type id; 0 stands for "no category" (types 0 and 5).
    static constexpr std::array<int, 31> categoriesByTypeIds = {0, 5, 6, 7, 3, 0, 7, 6, 2, 4, 4, 4, 4, 4, 4, 5,
                                                                5, 5, 7, 2, 7, 7, 7, 2, 4, 4, 7, 7, 4, 2, 6};
};

}  // namespace services::staticDataService::interfaces
