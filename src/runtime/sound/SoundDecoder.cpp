/*
 * Measures a compressed sound by asking a decoder library instead of trusting header arithmetic.
 * decodedLengthMs chooses the path from the probed format: MP3 bytes go through mpg123 and the PCM
 * that comes out is counted, while Ogg bytes go to vorbisfile and pass on to opusfile if the
 * stream is not Vorbis. Whatever step fails, the caller gets one error that names the format,
 * without the library's own code.
 */
#include "runtime/sound/SoundDecoder.hpp"

#include <mpg123.h>
#include <opus/opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace rt {

namespace {

using Bytes = std::span<const std::uint8_t>;

Error cannotDecode(SoundFormat format) {
    return Error{std::string(soundFormatName(format)) + " data cannot be decoded"};
}

Result<double, Error> mp3LengthMs(Bytes bytes) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, nullptr), mpg123_delete);
    if (!handle) return cannotDecode(SoundFormat::Mp3);
    mpg123_handle* h = handle.get();
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    if (mpg123_open_feed(h) != MPG123_OK) return cannotDecode(SoundFormat::Mp3);
    // The PCM is overwritten by each decode call, since only its byte count matters; static
    // storage keeps the 64 KiB off the stack.
    static thread_local unsigned char out[1 << 16];
    std::size_t produced = 0;
    std::uint64_t total = 0;
    long rate = 0;
    int channels = 0, encoding = 0;
    // The whole file is fed here; the later calls pass no input and just drain what the decoder
    // still holds.
    int r = mpg123_decode(h, bytes.data(), bytes.size(), out, sizeof out, &produced);
    total += produced;
    while (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
        if (r == MPG123_NEW_FORMAT && mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
            return cannotDecode(SoundFormat::Mp3);
        r = mpg123_decode(h, nullptr, 0, out, sizeof out, &produced);
        total += produced;
    }
    // NEED_MORE is the normal end, because the feed has no more input to give.
    if (r != MPG123_NEED_MORE && r != MPG123_DONE) return cannotDecode(SoundFormat::Mp3);
    if (rate <= 0 && mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
        return cannotDecode(SoundFormat::Mp3);
    const int frameBytes = mpg123_encsize(encoding) * channels;
    if (rate <= 0 || frameBytes <= 0) return cannotDecode(SoundFormat::Mp3);
    // For 16-bit stereo a sample frame is 4 bytes, so 176400 bytes are 44100 frames, or 1000 ms at
    // 44100 Hz.
    return double(total / std::uint64_t(frameBytes)) * 1000.0 / double(rate);
}

// Reading from memory for the Vorbis decoder.
struct Memory {
    Bytes bytes;
    std::size_t at = 0;
};

std::size_t readMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    // Reads are cut at the end of the data, so at never passes the size and the subtraction cannot
    // wrap.
    const std::size_t n = std::min(size * count, m->bytes.size() - m->at);
    std::memcpy(into, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m->bytes.size());
    ogg_int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? ogg_int64_t(m->at) + offset : size + offset;
    // The end itself is a valid target, as vorbisfile seeks there to learn the size; a refused
    // seek leaves the position alone.
    if (to < 0 || to > size) return -1;
    m->at = std::size_t(to);
    return 0;
}

long tellMemory(void* source) { return long(static_cast<Memory*>(source)->at); }

Result<double, Error> opusLengthMs(Bytes bytes);

Result<double, Error> vorbisLengthMs(Bytes bytes) {
    Memory memory{bytes};
    OggVorbis_File file;
    // There is no close callback because the caller owns the bytes.
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    const int opened = ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
    if (opened == OV_ENOTVORBIS) return opusLengthMs(bytes);
    if (opened != 0) return cannotDecode(SoundFormat::Ogg);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    const vorbis_info* info = ov_info(&file, -1);
    const long rate = info ? info->rate : 0;
    // info points into file, so the rate is copied out before this.
    ov_clear(&file);
    if (samples <= 0 || rate <= 0) return cannotDecode(SoundFormat::Ogg);
    return double(samples) * 1000.0 / double(rate);
}

Result<double, Error> opusLengthMs(Bytes bytes) {
    int error = 0;
    OggOpusFile* file = op_open_memory(bytes.data(), bytes.size(), &error);
    if (!file) return cannotDecode(SoundFormat::Ogg);
    const ogg_int64_t samples = op_pcm_total(file, -1);
    op_free(file);
    if (samples <= 0) return cannotDecode(SoundFormat::Ogg);
    return double(samples) * 1000.0 / 48000.0; // Opus always decodes at 48 kHz
}

} // namespace

Result<double, Error> decodedLengthMs(Bytes bytes, const SoundInfo& probed) {
    switch (probed.format) {
    case SoundFormat::Mp3: return mp3LengthMs(bytes);
    case SoundFormat::Ogg: return vorbisLengthMs(bytes);
    case SoundFormat::Wav:
    case SoundFormat::Unknown: break;
    }
    return probed.lengthMs;
}

} // namespace rt
