/*
 * Identifies a sound by its leading bytes and derives length, rate and channel count from
 * container structure alone. probeSound hands the data to one format's parser, which walks it
 * chunk by chunk, page by page or frame by frame, checking bounds before it reads. The parsers
 * finish through done, which turns a length that is not positive into an error, or through fail,
 * which puts the format's name before the reason.
 */
#include "runtime/sound/SoundFormat.hpp"

#include <cstring>

namespace rt {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Built from single bytes, so host byte order and alignment do not matter: 44 AC gives 0xAC44,
// which is 44100.
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }
std::int64_t le64(const std::uint8_t* p) {
    return std::int64_t(std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32));
}
// Data too short for the tag counts as a mismatch, so callers can test a tag without checking the
// size first.
bool tagAt(Bytes b, std::size_t pos, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return pos + n <= b.size() && std::memcmp(b.data() + pos, tag, n) == 0;
}

using Probe = Result<SoundInfo, Error>;

Error fail(SoundFormat f, std::string why) { return Error{std::string(soundFormatName(f)) + " " + why}; }

Probe done(SoundFormat f, double lengthMs, int rate, int channels) {
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(lengthMs > 0)) return fail(f, "data holds no audio");
    SoundInfo info;
    info.format = f;
    info.lengthMs = lengthMs;
    info.sampleRate = rate;
    info.channels = channels;
    return info;
}

// ---------------------------------------------------------------- WAV

Probe probeWav(Bytes b) {
    constexpr auto F = SoundFormat::Wav;
    bool haveFormat = false;
    std::uint32_t channels = 0, rate = 0, byteRate = 0, blockAlign = 0;
    // The chunks start after "RIFF", a 4-byte size and "WAVE"; that outer size is not consulted.
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = le32(b.data() + pos + 4);
        const std::size_t body = pos + 8;
        if (tagAt(b, pos, "fmt ")) {
            // The declared size and the bytes really present are both checked, because the fields
            // below reach 14 bytes into the chunk.
            if (size < 16 || body + 16 > b.size()) return fail(F, "format chunk is truncated");
            channels = le16(b.data() + body + 2);
            rate = le32(b.data() + body + 4);
            byteRate = le32(b.data() + body + 8);
            blockAlign = le16(b.data() + body + 12);
            if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || byteRate == 0 || blockAlign == 0)
                return fail(F, "format chunk is corrupt");
            haveFormat = true;
        } else if (tagAt(b, pos, "data")) {
            if (!haveFormat) return fail(F, "data comes before its format");
            if (body + std::size_t(size) > b.size()) return fail(F, "data is truncated");
            // The length follows from the byte rate: 176400 bytes at 88200 bytes per second are
            // 2000 ms. Chunks after the data are not looked at.
            return done(F, double(size) * 1000.0 / byteRate, int(rate), int(channels));
        }
        // Chunks are padded to an even length, so one of size 5 takes 6 bytes. Other chunk types
        // are skipped here.
        pos = body + std::size_t(size) + (size & 1);
    }
    return fail(F, haveFormat ? "data is truncated (no sample data)" : "data is truncated (no format)");
}

// ---------------------------------------------------------------- Ogg

Probe probeOgg(Bytes b) {
    constexpr auto F = SoundFormat::Ogg;
    std::size_t pos = 0;
    bool first = true, opus = false;
    std::uint32_t serial = 0, rate = 0, channels = 0, preSkip = 0;
    std::int64_t lastGranule = -1;
    while (pos < b.size()) {
        // A page must start exactly where the last one ended; there is no search for the next
        // "OggS", so stray bytes between or after pages refuse the file.
        if (pos + 27 > b.size() || !tagAt(b, pos, "OggS")) return fail(F, "data is truncated or corrupt");
        const std::uint8_t* h = b.data() + pos;
        const std::size_t segments = h[26];
        if (h[4] != 0 || pos + 27 + segments > b.size()) return fail(F, "data is truncated or corrupt");
        std::size_t body = 0;
        // The page's body size is the sum of its segment table: entries 255 and 45 make 300 bytes.
        for (std::size_t i = 0; i < segments; ++i) body += h[27 + i];
        const std::size_t start = pos + 27 + segments;
        if (start + body > b.size()) return fail(F, "data is truncated");
        const std::int64_t granule = le64(h + 6);
        const std::uint32_t pageSerial = le32(h + 14);
        if (first) {
            // The first page opens the stream with the codec's header packet.
            if (!(h[5] & 0x02)) return fail(F, "stream has no beginning page");
            serial = pageSerial;
            if (body >= 30 && tagAt(b, start, "\x01vorbis")) {
                channels = b[start + 11];
                rate = le32(b.data() + start + 12);
            } else if (body >= 19 && tagAt(b, start, "OpusHead")) {
                opus = true;
                channels = b[start + 9];
                preSkip = le16(b.data() + start + 10);
                // Opus granule positions count at 48 kHz whatever rate the source had, so the rate
                // field in the header is not used.
                rate = 48000;
            } else {
                return fail(F, "stream is neither Vorbis nor Opus");
            }
            if (channels < 1 || rate < 1 || rate > 384000) return fail(F, "codec header is corrupt");
            first = false;
        } else if (pageSerial == serial && granule >= 0) {
            // Granule -1 marks a page on which no packet ends, and pages of other streams do not
            // count. The last position kept is the stream's end.
            lastGranule = granule;
        }
        pos = start + body;
    }
    if (first) return fail(F, "data is empty");
    // Opus positions include the samples dropped at the start: a last granule of 96312 with a
    // pre-skip of 312 leaves 96000 samples, or 2000 ms.
    const double samples = double(lastGranule) - (opus ? double(preSkip) : 0.0);
    // With no position seen, the length is 0 and done reports that there is no audio.
    return done(F, lastGranule < 0 ? 0 : samples * 1000.0 / rate, int(rate), int(channels));
}

// ---------------------------------------------------------------- MP3

struct FrameHeader {
    std::size_t length = 0; // bytes, header included
    int samples = 0;
    int rate = 0;
    int channels = 0;
    int sideInfo = 0; // bytes of side information after the header
};

// A valid MPEG audio frame header at p (4 bytes), or length 0.
FrameHeader frameAt(const std::uint8_t* p) {
    FrameHeader f;
    // A header begins with eleven set bits; f still has length 0 here, which is how callers learn
    // that there is no frame.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return f;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = 4 - ((p[1] >> 1) & 3); // 1, 2 or 3; 4 is reserved
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, pad = (p[2] >> 1) & 1;
    // Bitrate index 0 means free format, which gives no bitrate to compute a frame length from, so
    // it is refused with the reserved values.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return f;
    static const int kbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer 1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer 2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer 3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2/2.5, layer 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2/2.5, layers 2-3
    };
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const long bitrate = kbps[table][bitrateIndex] * 1000L;
    // The lower versions halve or quarter the MPEG 1 rate: 44100 becomes 22050 for MPEG 2 and
    // 11025 for 2.5.
    f.rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    f.channels = (p[3] >> 6) == 3 ? 1 : 2;
    if (layer == 1) {
        // Layer 1 counts its length and padding in 4-byte slots, hence the multiplication after
        // the division.
        f.length = std::size_t((12 * bitrate / f.rate + pad) * 4);
        f.samples = 384;
    } else {
        const bool half = layer == 3 && !mpeg1;
        // At 128 kbps and 44100 Hz, MPEG 1 layer 3 gives 144 * 128000 / 44100 = 417 bytes after
        // truncation, or 418 with padding.
        f.length = std::size_t((half ? 72 : 144) * bitrate / f.rate + pad);
        f.samples = half ? 576 : 1152;
    }
    if (layer == 3) f.sideInfo = mpeg1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    return f;
}

Probe probeMp3(Bytes b) {
    constexpr auto F = SoundFormat::Mp3;
    std::size_t pos = 0;
    if (tagAt(b, 0, "ID3")) {
        if (b.size() < 10) return fail(F, "tag is truncated");
        std::uint32_t size = 0;
        for (int i = 6; i < 10; ++i) {
            if (b[i] & 0x80) return fail(F, "tag is corrupt");
            // The tag size holds seven bits per byte, so 00 00 02 01 is 2 * 128 + 1 = 257.
            size = (size << 7) | b[i];
        }
        // The stored size leaves out the 10-byte header and the equally long footer that flag 0x10
        // announces.
        pos = 10 + std::size_t(size) + ((b[5] & 0x10) ? 10 : 0);
        if (pos >= b.size()) return fail(F, "data is truncated (only a tag)");
        // Some writers pad after the tag; the first frame follows soon.
        const std::size_t limit = std::min(b.size(), pos + 4096);
        while (pos + 4 <= limit && frameAt(b.data() + pos).length == 0) ++pos;
    }
    long frames = 0;
    double samples = 0;
    FrameHeader firstFrame;
    while (pos + 4 <= b.size()) {
        const FrameHeader f = frameAt(b.data() + pos);
        if (f.length == 0) break; // a trailing tag, or the end of the audio
        if (pos + f.length > b.size()) break; // a cut last frame: decoders drop it
        if (frames == 0) {
            firstFrame = f;
            // The first frame of many encoders is an information frame
            // ("Xing"/"Info") that holds no audio.
            const std::size_t at = pos + 4 + std::size_t(f.sideInfo);
            // The information frame still counts in frames, so a file with nothing else has zero
            // samples and is refused by done.
            if (!tagAt(b, at, "Xing") && !tagAt(b, at, "Info")) samples += f.samples;
        } else {
            // The length is computed with a single rate, so counting stops where the rate changes.
            if (f.rate != firstFrame.rate) break;
            samples += f.samples;
        }
        ++frames;
        pos += f.length;
    }
    if (frames == 0) return fail(F, "data is truncated or corrupt (no complete frame)");
    // Lone frame-like bytes are not a sound: a real stream has a second
    // frame or ends right after the first.
    if (frames == 1 && pos != b.size() && !tagAt(b, pos, "TAG")) return fail(F, "data is corrupt");
    // One hundred frames of 1152 samples at 44100 Hz give about 2612 ms.
    return done(F, samples * 1000.0 / firstFrame.rate, firstFrame.rate, firstFrame.channels);
}

} // namespace

const char* soundFormatName(SoundFormat f) {
    switch (f) {
    case SoundFormat::Wav: return "WAV";
    case SoundFormat::Ogg: return "Ogg";
    case SoundFormat::Mp3: return "MP3";
    case SoundFormat::Unknown: break;
    }
    return "sound";
}

Result<SoundInfo, Error> probeSound(std::span<const std::uint8_t> b) {
    if (b.empty()) return fail(SoundFormat::Unknown, "data is empty");
    if (tagAt(b, 0, "RIFF") && tagAt(b, 8, "WAVE")) return probeWav(b);
    if (tagAt(b, 0, "OggS")) return probeOgg(b);
    // frameAt reads up to four bytes without a bounds check, so the size is tested first.
    if (tagAt(b, 0, "ID3") || (b.size() >= 4 && frameAt(b.data()).length > 0)) return probeMp3(b);
    return fail(SoundFormat::Unknown, "data is not a WAV, Ogg or MP3 file");
}

} // namespace rt
