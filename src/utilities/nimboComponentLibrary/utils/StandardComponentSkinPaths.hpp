/*
 * Names the skin files of the standard buttons as compile-time constants, so that callers share
 * one spelling.
 */
#pragma once
// The standard skin files, relative to the core's path prefix.

namespace utilities::nimboComponentLibrary::utils {

// Spelling matters twice: the skin factory compares paths exactly, and the ".skin" ending is what
// makes ComponentSkin read the file's own symbols.
struct StandardComponentSkinPaths {
    static constexpr const char* DEFAULT_SKIN_PATH = "utilities/assets/StandardUIButtons.skin";
    static constexpr const char* STANDARD_BUTTON_PATH = "utilities/assets/StandardButton.skin";
    static constexpr const char* SCROLL_BUTTON_PATH = "utilities/assets/inventoryBar/InventoryBarScrollerButton.skin";
    static constexpr const char* NEXT_PREVIOUS_BUTTON_PATH = "utilities/assets/nextPreviousButton/NextPreviousButton.skin";
    static constexpr const char* SOUND_BUTTON_PATH = "utilities/assets/soundButton/SoundButton.skin";
    static constexpr const char* CLOSE_BUTTON_PATH = "utilities/assets/closeButton/CloseButton.skin";
};

} // namespace utilities::nimboComponentLibrary::utils
