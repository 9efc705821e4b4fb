/*
 * Text keys for effects, each an inline constant, so every file that includes them shares one
 * pointer per name. The values are plain character pointers: == between two of them compares
 * addresses, so a kind held as other text has to be compared by content.
 */
#pragma once
// The kinds of sprite-sheet effects, in the effect player's drawing order.

namespace quarklab::BlitType {

inline constexpr const char* DESTROY_FORCE_CAGE_1 = "destroyForceCage1";
inline constexpr const char* DESTROY_FORCE_CAGE_2 = "destroyForceCage2";
inline constexpr const char* DESTROY_SMOKE = "destroySmoke";
inline constexpr const char* TRIGGER_BLAST_HORIZONTAL = "triggerBlastH";
inline constexpr const char* TRIGGER_BLAST_VERTICAL = "triggerBlastV";
inline constexpr const char* TRIGGER_SINGULARITY = "triggerSingularity";
inline constexpr const char* TRIGGER_UNSTABLE = "triggerUnstable";
inline constexpr const char* TRIGGER_COMBO_BLAST_UNSTABLE = "triggerComboBlastUnstable";
inline constexpr const char* TRIGGER_COMBO_SINGULARITY_SINGULARITY = "triggerComboSingularitySingularity";
inline constexpr const char* TRIGGER_COMBO_UNSTABLE_UNSTABLE = "triggerComboUnstableUnstable";

} // namespace quarklab::BlitType
