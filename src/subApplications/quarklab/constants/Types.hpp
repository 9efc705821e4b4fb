#pragma once
// The engine's kinds: level goals, cell kinds, blocker kinds, power-up
// kinds and their combined roles, the moves of pieces, and the reasons of
// destruction.
//
// Inside the engine kinds are enum values and are compared as such. Their
// numbers are what level data, board codes, skin keys, traces and scene
// dumps hold: kindCode() gives a kind's number, and the namespaced
// constants (TileType::PLAIN, PowerUpType::UNSTABLE, ...) name the numbers
// where a file format or a text needs them. A number read from outside is
// cast to its kind unchanged, so a kind the engine does not know stays
// one that matches no rule, as it always has.

#include <type_traits>

namespace quarklab {

// A kind's number in files, traces and texts.
template <class Kind>
    requires std::is_enum_v<Kind>
constexpr int kindCode(Kind kind) {
    return static_cast<int>(kind);
}

// What a level asks of the player.
enum class LevelKind : int {
    ClearForceCage = 1,
    ClearImpediments = 2,
    ClearRadiation = 3,
    ClearSmoke = 4,
    Dropers = 5,
    Score = 6,
};

// A board cell: blank (no cell), carrying one or two layers of radiation,
// or plain.
enum class TileKind : int {
    Blank = 0,
    Radiation1 = 1,
    Radiation2 = 2,
    Plain = 3,
};

// What sits on a cell: nothing, a force cage, slime or smoke, each of one
// or two layers.
enum class BlockerKind : int {
    None = 0,
    ForceCage1 = 1,
    ForceCage2 = 2,
    Slime1 = 3,
    Slime2 = 4,
    Smoke1 = 5,
    Smoke2 = 6,
};

constexpr bool isSmoke(BlockerKind k) { return k == BlockerKind::Smoke1 || k == BlockerKind::Smoke2; }
constexpr bool isForceCage(BlockerKind k) { return k == BlockerKind::ForceCage1 || k == BlockerKind::ForceCage2; }

// A piece's power. The four kinds are single bits, so that the OR of two
// swapped power-ups (PowerUpFlags) names their pair; from 16 up are the
// combined roles that the piece carrying a combination takes.
enum class PowerUpKind : int {
    None = 0,
    BlastHorizontal = 1,
    BlastVertical = 2,
    Unstable = 4,
    Singularity = 8,
    ComboBlast = 16,
    ComboBlastUnstable = 32,
    ComboBlastSingularity = 64,
    ComboSingularitySingularity = 128,
    ComboUnstableUnstable = 256,
    ComboUnstableSingularity = 512,
    ConvertUnstableUnstable = 1024,
    ConvertUnstableSingularity = 2048,
};

constexpr bool isBlast(PowerUpKind k) { return k == PowerUpKind::BlastHorizontal || k == PowerUpKind::BlastVertical; }

// A set of power-up kinds: the pair of two swapped power-ups.
class PowerUpFlags {
public:
    constexpr PowerUpFlags() = default;
    constexpr PowerUpFlags(PowerUpKind kind) : bits_(kindCode(kind)) {}

    constexpr PowerUpFlags operator|(PowerUpFlags other) const { return fromBits(bits_ | other.bits_); }
    constexpr bool operator==(const PowerUpFlags&) const = default;

    constexpr bool has(PowerUpKind kind) const { return (bits_ & kindCode(kind)) != 0; }
    // Not empty, and every kind in it is one of `set`.
    constexpr bool within(PowerUpFlags set) const { return bits_ != 0 && (bits_ & ~set.bits_) == 0; }
    constexpr int bits() const { return bits_; }

    // Both blasts; a pair of two blasts of any direction is within it.
    static constexpr PowerUpFlags blasts();

private:
    static constexpr PowerUpFlags fromBits(int bits) {
        PowerUpFlags f;
        f.bits_ = bits;
        return f;
    }
    int bits_ = 0;
};

constexpr PowerUpFlags operator|(PowerUpKind a, PowerUpKind b) { return PowerUpFlags(a) | PowerUpFlags(b); }
constexpr PowerUpFlags PowerUpFlags::blasts() { return PowerUpKind::BlastHorizontal | PowerUpKind::BlastVertical; }

// How a batch of pieces moves.
enum class MoveKind {
    Destroy,
    Fall,
    Gravitate,
    Swap,
    Unswap,
};

// What the motion driver reports as ended: a swap batch (or its slide
// back), a destroy batch or a vertical sweep's pieces, a fall batch, or an
// end with nothing to act on (a pull into a singularity, a horizontal
// sweep, the driver moving pieces before the engine is set up).
enum class BatchEnd {
    Swap,
    Destroy,
    Fall,
    Idle,
};

// The names of the moves in traces ("destroy", "fall", "gravitate",
// "swap", "unswap").
namespace AtomMoveType {
inline constexpr const char* TYPE_DESTROY = "destroy";
inline constexpr const char* TYPE_FALL = "fall";
inline constexpr const char* TYPE_GRAVITATE = "gravitate";
inline constexpr const char* TYPE_SWAP = "swap";
inline constexpr const char* TYPE_UNSWAP = "unswap";
} // namespace AtomMoveType

constexpr const char* moveKindName(MoveKind k) {
    switch (k) {
    case MoveKind::Destroy: return AtomMoveType::TYPE_DESTROY;
    case MoveKind::Fall: return AtomMoveType::TYPE_FALL;
    case MoveKind::Gravitate: return AtomMoveType::TYPE_GRAVITATE;
    case MoveKind::Swap: return AtomMoveType::TYPE_SWAP;
    case MoveKind::Unswap: return AtomMoveType::TYPE_UNSWAP;
    }
    return "";
}

// The kinds' numbers, for the formats and texts that hold them.
namespace LevelType {
inline constexpr int CLEAR_FORCE_CAGE = kindCode(LevelKind::ClearForceCage);
inline constexpr int CLEAR_IMPEDIMENTS = kindCode(LevelKind::ClearImpediments);
inline constexpr int CLEAR_RADIATION = kindCode(LevelKind::ClearRadiation);
inline constexpr int CLEAR_SMOKE = kindCode(LevelKind::ClearSmoke);
inline constexpr int DROPERS = kindCode(LevelKind::Dropers);
inline constexpr int SCORE = kindCode(LevelKind::Score);
} // namespace LevelType

namespace TileType {
inline constexpr int BLANK = kindCode(TileKind::Blank);
inline constexpr int RADIATION_1 = kindCode(TileKind::Radiation1);
inline constexpr int RADIATION_2 = kindCode(TileKind::Radiation2);
inline constexpr int PLAIN = kindCode(TileKind::Plain);
} // namespace TileType

namespace BlockerType {
inline constexpr int FORCE_CAGE_1 = kindCode(BlockerKind::ForceCage1);
inline constexpr int FORCE_CAGE_2 = kindCode(BlockerKind::ForceCage2);
inline constexpr int SLIME_1 = kindCode(BlockerKind::Slime1);
inline constexpr int SLIME_2 = kindCode(BlockerKind::Slime2);
inline constexpr int SMOKE_1 = kindCode(BlockerKind::Smoke1);
inline constexpr int SMOKE_2 = kindCode(BlockerKind::Smoke2);
} // namespace BlockerType

namespace PowerUpType {
inline constexpr int BLAST_HORIZONTAL = kindCode(PowerUpKind::BlastHorizontal);
inline constexpr int BLAST_VERTICAL = kindCode(PowerUpKind::BlastVertical);
inline constexpr int UNSTABLE = kindCode(PowerUpKind::Unstable);
inline constexpr int SINGULARITY = kindCode(PowerUpKind::Singularity);
} // namespace PowerUpType

namespace ComboType {
inline constexpr int COMBO_BLAST = kindCode(PowerUpKind::ComboBlast);
inline constexpr int COMBO_BLAST_UNSTABLE = kindCode(PowerUpKind::ComboBlastUnstable);
inline constexpr int COMBO_BLAST_SINGULARITY = kindCode(PowerUpKind::ComboBlastSingularity);
inline constexpr int COMBO_SINGULARITY_SINGULARITY = kindCode(PowerUpKind::ComboSingularitySingularity);
inline constexpr int COMBO_UNSTABLE_UNSTABLE = kindCode(PowerUpKind::ComboUnstableUnstable);
inline constexpr int COMBO_UNSTABLE_SINGULARITY = kindCode(PowerUpKind::ComboUnstableSingularity);
inline constexpr int CONVERT_UNSTABLE_UNSTABLE = kindCode(PowerUpKind::ConvertUnstableUnstable);
inline constexpr int CONVERT_UNSTABLE_SINGULARITY = kindCode(PowerUpKind::ConvertUnstableSingularity);
} // namespace ComboType

namespace DestroyType {
inline constexpr const char* MATCH = "destroyByMatch";
inline constexpr const char* POWER_UP = "destroyByPowerUp";
} // namespace DestroyType

} // namespace quarklab
