#pragma once
// The constants of the model service's interface; other modules may use
// them.

#include <array>
#include <string_view>

namespace services::modelService::interfaces {

struct ModelServiceConstants {
    // The product web site's base address; no operation of the service reads it.
    static constexpr std::string_view DEFAULT_DOMAIN = "https://www.example.com/";
    static constexpr std::string_view ITEMS_FOLDER = "SWF/ITEMS/";
    static constexpr std::string_view PETS_FOLDER = "SWF/PETS/";
    static constexpr std::string_view PET_SKELETON_BASE_FOLDER = "SWF/PETS/SKELETONS/";

    // Dock scroll targets.
    static constexpr std::string_view SCROLL_TO_INDEX_0 = "SCROLL_TO_INDEX_0";
    static constexpr std::string_view SCROLL_TO_GIFTS = "SCROLL_TO_GIFTS";
    static constexpr std::string_view SCROLL_TO_FOOD = "SCROLL_TO_FOOD";
    static constexpr std::string_view SCROLL_TO_CLOTHING = "SCROLL_TO_CLOTHING";
    static constexpr std::string_view SCROLL_TO_COUPONS_COINS = "SCROLL_TO_COUPONS_COINS";
    static constexpr std::string_view SCROLL_TO_FURNITURE = "SCROLL_TO_FURNITURE";
    static constexpr std::string_view SCROLL_TO_OBJECTS = "SCROLL_TO_OBJECTS";

    static constexpr int nonExistingCategory = 1001;
    // Dock category by item type id (2 gifts, 3 food, 4 clothing, 5 coupons
    // and coins, 6 furniture, 7 objects); 0 is "no category" (types 0, 5).
    static constexpr std::array<int, 31> categoriesByTypeIds = {0, 5, 6, 7, 3, 0, 7, 6, 2, 4, 4, 4, 4, 4, 4, 5,
                                                                5, 5, 7, 2, 7, 7, 7, 2, 4, 4, 7, 7, 4, 2, 6};
    // The category of a type id; 0 for none or a type beyond the table.
    static constexpr int categoryOfType(int typeId) {
        return typeId >= 0 && typeId < static_cast<int>(categoriesByTypeIds.size()) ? categoriesByTypeIds[typeId] : 0;
    }

    // The user's adventure park status.
    static constexpr int NON_ADVENTURE_USER = 0;
    static constexpr int ADVENTURE_USER = 1;
    static constexpr int PARTIAL_ADVENTURE_USER = 2;

    // Icon cache kinds.
    static constexpr std::string_view TYPE_PET = "TYPE_PET";
    static constexpr std::string_view TYPE_ITEM = "TYPE_ITEM";

    // Load states of a file.
    static constexpr std::string_view STATUS_NOT_REQUESTED = "STATUS_NOT_REQUESTED";
    static constexpr std::string_view STATUS_LOADING = "STATUS_LOADING";
    static constexpr std::string_view STATUS_LOADED = "STATUS_LOADED";
    static constexpr std::string_view STATUS_FAILED_TO_LOAD = "STATUS_FAILED_TO_LOAD";

    // Kinds of cache.
    static constexpr std::string_view CACHE_TYPE_VECTOR = "CACHE_TYPE_VECTOR";
    static constexpr std::string_view CACHE_TYPE_BITMAP = "CACHE_TYPE_BITMAP";

    static constexpr std::string_view LOCATION_CONTAINER = "container";
    // The dock's view id: item groups and item events of other views are ignored.
    static constexpr int DOCK_VIEW = 15;

    static constexpr std::string_view ITEM_ACTION_ADD = "add";
    static constexpr std::string_view ITEM_ACTION_REMOVE = "remove";

    static constexpr std::string_view MOOD_EXCITED = "excited";
    static constexpr std::string_view MOOD_HAPPY = "happy";
    static constexpr std::string_view MOOD_NEUTRAL = "neutral";
    static constexpr std::string_view MOOD_SAD = "sad";
    static constexpr std::string_view MOOD_UNHEALTHY = "unhealthy";
    static constexpr std::string_view MOOD_SICK = "sick";

    // Item facing directions.
    static constexpr double DIRECTION_SW = 1;
    static constexpr double DIRECTION_NW = 2;
    static constexpr double DIRECTION_NE = 3;
    static constexpr double DIRECTION_SE = 4;

    // Clothing item types.
    static constexpr int TYPE_HAT = 9;
    static constexpr int TYPE_GLASSES = 10;
    static constexpr int TYPE_SHOES = 11;
    static constexpr int TYPE_SHIRT = 12;
    static constexpr int TYPE_BELT = 13;
    static constexpr int TYPE_PANTS = 14;
    static constexpr int TYPE_DRESS = 24;
    static constexpr int TYPE_HELMET = 25;
    static constexpr int TYPE_SKIRT = 28;
    static constexpr std::array<int, 9> CLOTHING_TYPES = {9, 10, 11, 12, 13, 14, 24, 25, 28};

    // The consumable (food) item type.
    static constexpr int TYPE_CONSUMABLE = 4;
};

}  // namespace services::modelService::interfaces
