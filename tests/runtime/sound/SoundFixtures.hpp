/*
 * Builds small WAV, MP3 and Ogg files as byte vectors, so tests can probe sound data without any
 * file on disk. The put helpers append little-endian numbers and four-letter tags to a growing
 * buffer, and the WAV and Ogg builders call them in the order the fields stand in the file, since
 * nothing is patched afterwards. The MP3 builder writes its frames straight into zero-filled space
 * instead. When the encoder library is available, a further builder runs it to produce a file that
 * really decodes.
 */
#pragma once
// Sound files made in memory for the tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#include <cstdlib>
#endif

namespace soundtest {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV and Ogg both store numbers. Bits above the sixteenth are dropped, and
// put32 builds on this: 0x12345678 becomes 78 56 34 12.
inline void put16(Bytes& b, std::uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); }
inline void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }
// Reads exactly four characters and does not look for a terminator, so shorter names need padding,
// as in "fmt ".
inline void putTag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
}

// 16-bit PCM WAV of a 440 Hz tone at half scale.
inline Bytes makeWav(int ms, int rate = 22050, int channels = 1) {
    // The product is taken in 64 bits because a minute at 44100 Hz already gives 2,646,000,000,
    // too much for an int. The division rounds down to whole frames: 22050 Hz for 100 ms gives
    // 2205.
    const std::uint32_t frames = std::uint32_t(std::int64_t(rate) * ms / 1000);
    const std::uint32_t dataBytes = frames * channels * 2;
    Bytes b;
    putTag(b, "RIFF");
    // The RIFF size leaves out its own eight leading bytes, so the 44 header bytes count as 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field means
    // changing this and the 36 above.
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The peak of 16000 fits in 16 bits, and the cast to unsigned below keeps the two's
        // complement bits, so -1 is stored as FF FF.
        const auto v = std::int16_t(16000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) put16(b, std::uint16_t(v));
    }
    return b;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo frames of silence (all
// side information zero), optionally behind an ID3v2 tag and an "Info"
// frame as encoders write them.
inline Bytes makeMp3(int frames, bool tagAndInfo = false) {
    Bytes b;
    if (tagAndInfo) {
        // The last four bytes hold the tag size, which does not count the ten-byte tag header. 20
        // bytes of body therefore end at offset 30, where the first frame must start.
        b = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
        b.resize(30, 0);
    }
    auto frame = [&](bool info) {
        const std::size_t start = b.size();
        // A frame at this bit rate takes 144 * 128000 / 44100 = 417.96 bytes, rounded down to 417
        // because the padding bit is clear. The next header has to sit exactly there, or a reader
        // loses the frame chain.
        b.resize(start + 417, 0);
        b[start] = 0xFF, b[start + 1] = 0xFB, b[start + 2] = 0x90;
        // The marker stands behind the 4 header bytes and the 32 bytes of stereo side information,
        // which is where readers look for it.
        if (info) std::memcpy(&b[start + 4 + 32], "Info", 4);
    };
    // This frame comes on top of the requested count, so the playing length stays that of `frames`
    // frames.
    if (tagAndInfo) frame(true);
    for (int i = 0; i < frames; ++i) frame(false);
    return b;
}

// An Ogg page (no CRC: readers here do not check it).
inline void putOggPage(Bytes& b, std::uint8_t flags, std::int64_t granule, std::uint32_t serial,
                       std::uint32_t seq, const Bytes& packet) {
    putTag(b, "OggS");
    b.push_back(0);
    b.push_back(flags);
    // The 64-bit position is written as two halves, low half first. It is made unsigned before the
    // shift so that a negative value would also keep its bits.
    put32(b, std::uint32_t(granule));
    put32(b, std::uint32_t(std::uint64_t(granule) >> 32));
    put32(b, serial);
    put32(b, seq);
    put32(b, 0);
    // A packet is described by one 255 for each full 255 bytes and a final smaller value that ends
    // it. 100 bytes give {100}, while 510 give {255, 255, 0}. The entry count has to fit in one
    // byte, so packets must stay below 65025 bytes.
    std::vector<std::uint8_t> lacing(packet.size() / 255, 255);
    lacing.push_back(std::uint8_t(packet.size() % 255));
    b.push_back(std::uint8_t(lacing.size()));
    b.insert(b.end(), lacing.begin(), lacing.end());
    b.insert(b.end(), packet.begin(), packet.end());
}

// The page structure of an Ogg Vorbis file of `samples` samples at `rate`
// (the audio packets are dummies: enough for reading the length only).
inline Bytes makeOggSkeleton(std::int64_t samples, std::uint32_t rate) {
    // Start of a Vorbis identification packet: packet type, codec name, four version bytes and two
    // channels. The rate follows, and zeros fill it up to the standard 30 bytes.
    Bytes id = {0x01, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    put32(id, rate);
    id.resize(30, 0);
    Bytes b;
    // Flag 2 marks the first page of the stream and flag 4 the last, and the pages share serial 7
    // with rising sequence numbers. The length comes from the position on the last page, so that
    // one must carry `samples`.
    putOggPage(b, 0x02, 0, 7, 0, id);
    putOggPage(b, 0x00, 0, 7, 1, Bytes(40, 1));
    putOggPage(b, 0x00, samples / 2, 7, 2, Bytes(100, 2));
    putOggPage(b, 0x04, samples, 7, 3, Bytes(100, 3));
    return b;
}

#ifdef HAVE_VORBISENC
// A real Ogg Vorbis file: a tone of `ms` milliseconds, 44.1 kHz mono.
inline Bytes makeVorbis(int ms) {
    const int rate = 44100;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, rate, 0.3f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    Bytes out;
    ogg_page page;
    // The page only points into memory owned by the stream, so its bytes are copied out before the
    // next page is requested.
    auto emit = [&] { out.insert(out.end(), page.header, page.header + page.header_len),
                      out.insert(out.end(), page.body, page.body + page.body_len); };
    ogg_packet h, hc, hs;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hs);
    // The three header packets go in first and are flushed out, so that audio begins on a page of
    // its own, as the Vorbis mapping requires.
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hs);
    while (ogg_stream_flush(&os, &page)) emit();
    const int total = rate * ms / 1000;
    // The condition lets one extra pass through after the last sample. For 700 ms, total is 30870:
    // thirty blocks of 1024, one of 150, then a pass with n = 0 that tells the encoder the stream
    // ends. Adding 1 to done then stops the loop.
    for (int done = 0; done <= total;) {
        const int n = std::min(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = 0.4f * std::sin(2 * M_PI * 440 * (done + i) / rate);
            vorbis_analysis_wrote(&vd, n);
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        done += n > 0 ? n : 1;
        // Submitted samples do not map one to one onto blocks, so whatever is ready is drained
        // after each write. The end mark releases the remaining blocks.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page)) emit();
            }
        }
    }
    while (ogg_stream_flush(&os, &page)) emit();
    // Torn down in reverse order of setup: the block and the analysis state refer to vi, so vi has
    // to go last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
#endif

} // namespace soundtest
