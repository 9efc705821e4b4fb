#pragma once
// Recognises a sound file from its bytes (WAV, Ogg Vorbis or Opus, MP3)
// and reads its length without decoding the audio. Both sound backends use
// it, so a file is accepted or refused the same way whichever plays it; the
// virtual backend then asks the decoders how long each sound lasts
// (SoundDecoder.hpp).

#include <cstdint>
#include <span>
#include <string>

#include "runtime/data/Result.hpp"

namespace rt {

enum class SoundFormat { Unknown, Wav, Ogg, Mp3 };

const char* soundFormatName(SoundFormat format);

struct SoundInfo {
    SoundFormat format = SoundFormat::Unknown;
    double lengthMs = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Never throws; damaged, truncated or unknown data is an error that says
// which ("WAV data is truncated").
Result<SoundInfo, Error> probeSound(std::span<const std::uint8_t> bytes);

} // namespace rt
