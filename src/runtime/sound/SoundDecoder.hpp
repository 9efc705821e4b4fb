#pragma once
// The playing length of a compressed sound, from its decoder: what the
// audio device plays of it, to the sample. MP3 is decoded whole (the
// encoder's delay and padding, which the frame headers do not tell, are
// left out as the device leaves them out); Ogg Vorbis and Opus give their
// length from the stream's own sample positions through their decoders.

#include <cstdint>
#include <span>

#include "runtime/data/Result.hpp"
#include "runtime/sound/SoundFormat.hpp"

namespace rt {

// The length in milliseconds of a sound that probeSound recognised as
// `format`; WAV needs no decoder and is given back as probed. Data that
// the decoder refuses is an error that says so.
Result<double, Error> decodedLengthMs(std::span<const std::uint8_t> bytes, const SoundInfo& probed);

} // namespace rt
