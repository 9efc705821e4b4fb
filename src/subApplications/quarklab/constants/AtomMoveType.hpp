#pragma once
// The kinds of motion of the motion driver (AtomMover), also the batch
// kinds of the move cycle.

namespace quarklab::AtomMoveType {

inline constexpr const char* TYPE_DESTROY = "destroy";
inline constexpr const char* TYPE_FALL = "fall";
inline constexpr const char* TYPE_GRAVITATE = "gravitate";
inline constexpr const char* TYPE_SWAP = "swap";
inline constexpr const char* TYPE_UNSWAP = "unswap";

} // namespace quarklab::AtomMoveType
