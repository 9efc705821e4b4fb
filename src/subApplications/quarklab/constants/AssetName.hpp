/*
 * Gathers the string ids of the game's assets as compile-time constants, with one function that
 * picks a cascade sound by number. The text of a value often differs from its constant's name, so
 * an id cannot be worked out from the name. The constants are inline, so every source file that
 * includes them shares one object for each. They are plain pointers, and == on them compares
 * addresses, so compare the text instead.
 */
#pragma once
// Asset ids of the game: data files, screens, sprite-sheet effects, sounds.

namespace quarklab::AssetName {

// Data files and screens (main asset group).
inline constexpr const char* AREA_SELECT_BG = "areaSelectBG";
// The value ends in an underscore, so a suffix can follow directly: "3" would give "areaBg_3".
// Joining needs a std::string, since two C strings cannot be added.
inline constexpr const char* AREA_BG_PREFIX = "areaBg_";
inline constexpr const char* BUTTON = "button";
inline constexpr const char* CLIP_BOARD = "clipBoard";
inline constexpr const char* COMMENTS_DATA = "commentsData";
inline constexpr const char* CONFIG_INFO = "configInfo";
inline constexpr const char* GAME_ASSETS = "gameAssets";
inline constexpr const char* GAME_INFO = "gameInfo";
inline constexpr const char* LEVEL_PREVIEW = "levelPreview";
inline constexpr const char* LOADING = "loading";
// Unlike the area prefix this one has no separator, so a suffix "2" would give "skin2".
inline constexpr const char* PREFIX_POWER_UP_SKIN = "skin";
inline constexpr const char* SPLASH = "splash";
inline constexpr const char* TRANS_TEXT = "transText";

// Sprite-sheet effects (sprite-sheet asset group).
inline constexpr const char* DESTROY_FORCE_CAGE_SHEET = "destroyForceCageSheet";
// Two descriptions stand beside the single force cage sheet, while the other effects in this group
// pair one sheet with one description.
inline constexpr const char* DESTROY_FORCE_CAGE_1_DESCRIPTION = "destroyForceCage1Desc";
inline constexpr const char* DESTROY_FORCE_CAGE_2_DESCRIPTION = "destroyForceCage2Desc";
inline constexpr const char* DESTROY_SMOKE_SHEET = "destroySmokeSheet";
inline constexpr const char* DESTROY_SMOKE_DESCRIPTION = "destroySmokeDesc";
// The value shortens the direction to H, and the vertical one to V, though the constants spell it
// out.
inline constexpr const char* TRIGGER_BLAST_HORIZONTAL_SHEET = "triggerBlastHSheet";
inline constexpr const char* TRIGGER_BLAST_HORIZONTAL_DESCRIPTION = "triggerBlastHDesc";
inline constexpr const char* TRIGGER_BLAST_VERTICAL_SHEET = "triggerBlastVSheet";
inline constexpr const char* TRIGGER_BLAST_VERTICAL_DESCRIPTION = "triggerBlastVDesc";
inline constexpr const char* TRIGGER_SINGULARITY_SHEET = "triggerSingularitySheet";
inline constexpr const char* TRIGGER_SINGULARITY_DESCRIPTION = "triggerSingularityDesc";
inline constexpr const char* TRIGGER_UNSTABLE_SHEET = "triggerUnstableSheet";
inline constexpr const char* TRIGGER_UNSTABLE_DESCRIPTION = "triggerUnstableDesc";
inline constexpr const char* TRIGGER_COMBO_BLAST_UNSTABLE_SHEET = "triggerComboBlastUnstableSheet";
inline constexpr const char* TRIGGER_COMBO_BLAST_UNSTABLE_DESCRIPTION = "triggerComboBlastUnstableDesc";
inline constexpr const char* TRIGGER_COMBO_SINGULARITY_SINGULARITY_SHEET = "triggerComboSingularitySingularitySheet";
inline constexpr const char* TRIGGER_COMBO_SINGULARITY_SINGULARITY_DESCRIPTION = "triggerComboSingularitySingularityDesc";
inline constexpr const char* TRIGGER_COMBO_UNSTABLE_UNSTABLE_SHEET = "triggerComboUnstableUnstableSheet";
inline constexpr const char* TRIGGER_COMBO_UNSTABLE_UNSTABLE_DESCRIPTION = "triggerComboUnstableUnstableDesc";

// Sounds (main asset group).
inline constexpr const char* SFX_BG_MUSIC = "bgMusic";
inline constexpr const char* SFX_BOOST_USED = "boostUsed";
// The suffix keeps this id apart from "button", which BUTTON already uses in the same asset group.
inline constexpr const char* SFX_BUTTON = "buttonSFX";
// The names count from 1 to 10 while the values run from A to J, so number 4 is "cascadeD". An
// eleventh sound would need a constant here, an entry in the table of cascadeSound and a higher
// bound there.
inline constexpr const char* SFX_CASCADE_1 = "cascadeA";
inline constexpr const char* SFX_CASCADE_2 = "cascadeB";
inline constexpr const char* SFX_CASCADE_3 = "cascadeC";
inline constexpr const char* SFX_CASCADE_4 = "cascadeD";
inline constexpr const char* SFX_CASCADE_5 = "cascadeE";
inline constexpr const char* SFX_CASCADE_6 = "cascadeF";
inline constexpr const char* SFX_CASCADE_7 = "cascadeG";
inline constexpr const char* SFX_CASCADE_8 = "cascadeH";
inline constexpr const char* SFX_CASCADE_9 = "cascadeI";
inline constexpr const char* SFX_CASCADE_10 = "cascadeJ";
// Not a sound id: the name prefix of the ten cascade constants.
inline constexpr const char* SFX_CASCADE_PREFIX = "SFX_CASCADE_";
// This combo and the blast with singularity have a sound but no sheet above; the other three
// combos have both.
inline constexpr const char* SFX_COMBO_BLAST_BLAST = "comboBlastBlast";
inline constexpr const char* SFX_COMBO_BLAST_SINGULARITY = "comboBlastSingularity";
inline constexpr const char* SFX_COMBO_BLAST_UNSTABLE = "comboBlastUnstable";
inline constexpr const char* SFX_COMBO_SINGULARITY_SINGULARITY = "comboSingularitySingularity";
inline constexpr const char* SFX_COMBO_UNSTABLE_UNSTABLE = "comboUnstableUnstable";
inline constexpr const char* SFX_DESTROY_ATOMS = "destroyAtoms";
inline constexpr const char* SFX_DESTROY_FORCE_CAGE = "destroyForceCage";
inline constexpr const char* SFX_DESTROY_SMOKE = "destroySmoke";
inline constexpr const char* SFX_LEVEL_COMPLETE = "levelComplete";
inline constexpr const char* SFX_LEVEL_LOSE = "levelLose";
inline constexpr const char* SFX_LEVEL_START = "levelStart";
inline constexpr const char* SFX_MOVE_FALL = "moveFall";
inline constexpr const char* SFX_MOVE_SWAP = "moveSwap";
inline constexpr const char* SFX_NO_MATCH = "noMatch";
inline constexpr const char* SFX_SELECT_ATOM = "selectAtom";
// The star sounds carry their number in the value itself, unlike the lettered cascades.
inline constexpr const char* SFX_STAR_1 = "star1";
inline constexpr const char* SFX_STAR_2 = "star2";
inline constexpr const char* SFX_STAR_3 = "star3";
// One sound id covers the blast, although its sheets are split into horizontal and vertical.
inline constexpr const char* SFX_TRIGGER_BLAST = "triggerBlast";
inline constexpr const char* SFX_TRIGGER_SINGULARITY = "triggerSingularity";

// The sound id of the cascade constant SFX_CASCADE_<n>, for n from 1 to 10;
// nullptr outside that range (there is no cascade constant above 10).
inline const char* cascadeSound(int n) {
    // The order of the table is the mapping, so entry n - 1 must stay the sound of cascade n. The
    // entries point to string literals, which last for the whole run and are not to be freed.
    static constexpr const char* ids[] = {SFX_CASCADE_1, SFX_CASCADE_2, SFX_CASCADE_3, SFX_CASCADE_4,
                                          SFX_CASCADE_5, SFX_CASCADE_6, SFX_CASCADE_7, SFX_CASCADE_8,
                                          SFX_CASCADE_9, SFX_CASCADE_10};
    // The range is tested before the index is used: 1 gives "cascadeA", 10 reads entry 9 and gives
    // "cascadeJ", and 0 or 11 gives nullptr. Callers must test for null before making a
    // std::string of the result.
    return (n >= 1 && n <= 10) ? ids[n - 1] : nullptr;
}

} // namespace quarklab::AssetName
