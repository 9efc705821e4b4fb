#pragma once
// The engine's enumerations: level goals, cell kinds, blocker kinds,
// power-up kinds and their combined roles, and the reasons of destruction.

namespace quarklab {

namespace LevelType {
inline constexpr int CLEAR_FORCE_CAGE = 1;
inline constexpr int CLEAR_IMPEDIMENTS = 2;
inline constexpr int CLEAR_RADIATION = 3;
inline constexpr int CLEAR_SMOKE = 4;
inline constexpr int DROPERS = 5;
inline constexpr int SCORE = 6;
} // namespace LevelType

namespace TileType {
inline constexpr int BLANK = 0;
inline constexpr int RADIATION_1 = 1;
inline constexpr int RADIATION_2 = 2;
inline constexpr int PLAIN = 3;
} // namespace TileType

namespace BlockerType {
inline constexpr int FORCE_CAGE_1 = 1;
inline constexpr int FORCE_CAGE_2 = 2;
inline constexpr int SLIME_1 = 3;
inline constexpr int SLIME_2 = 4;
inline constexpr int SMOKE_1 = 5;
inline constexpr int SMOKE_2 = 6;
inline bool isSmoke(int t) { return t == SMOKE_1 || t == SMOKE_2; }
inline bool isForceCage(int t) { return t == FORCE_CAGE_1 || t == FORCE_CAGE_2; }
} // namespace BlockerType

// Bit flags, so that the OR of two swapped power-ups names their pair.
namespace PowerUpType {
inline constexpr int BLAST_HORIZONTAL = 1;
inline constexpr int BLAST_VERTICAL = 2;
inline constexpr int UNSTABLE = 4;
inline constexpr int SINGULARITY = 8;
} // namespace PowerUpType

namespace ComboType {
inline constexpr int COMBO_BLAST = 16;
inline constexpr int COMBO_BLAST_UNSTABLE = 32;
inline constexpr int COMBO_BLAST_SINGULARITY = 64;
inline constexpr int COMBO_SINGULARITY_SINGULARITY = 128;
inline constexpr int COMBO_UNSTABLE_UNSTABLE = 256;
inline constexpr int COMBO_UNSTABLE_SINGULARITY = 512;
inline constexpr int CONVERT_UNSTABLE_UNSTABLE = 1024;
inline constexpr int CONVERT_UNSTABLE_SINGULARITY = 2048;
} // namespace ComboType

namespace DestroyType {
inline constexpr const char* MATCH = "destroyByMatch";
inline constexpr const char* POWER_UP = "destroyByPowerUp";
} // namespace DestroyType

} // namespace quarklab
