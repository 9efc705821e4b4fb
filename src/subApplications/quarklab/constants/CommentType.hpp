/*
 * Plain text constants whose values differ from their names: COMBO_HAIR_BALL, for example, is
 * "combo_hb", so a lookup has to go by the text.
 */
#pragma once
// Keys of the mascot's comment pools.

namespace quarklab::CommentType {
inline constexpr const char* END_LEVEL_FAIL = "end_fail";
inline constexpr const char* END_LEVEL_SUCCESS = "end_success";
inline constexpr const char* CASCADE = "cascade";
inline constexpr const char* COMBO = "combo";
inline constexpr const char* COMBO_HAIR_BALL = "combo_hb";
inline constexpr const char* NO_COMMENT = "no_comment";
inline constexpr const char* USE_HAIR_BALL = "use_hb";
} // namespace quarklab::CommentType
