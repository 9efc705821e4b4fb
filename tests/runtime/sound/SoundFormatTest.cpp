/*
 * Checks rt::probeSound, which looks at raw bytes and yields either the format, length, rate and
 * channels of a sound or an error with a message. The bytes come from the in-memory fixtures, used
 * whole for the good cases, then cut or patched at known offsets for the refusals. A last test
 * feeds seeded random and damaged data and only asks for a consistent answer. The offsets used
 * here depend on the fixtures' exact byte layout, so a change there has to be followed here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>

#include "SoundFixtures.hpp"
#include "runtime/sound/SoundFormat.hpp"

using namespace soundtest;
using rt::SoundFormat;

// Lengths may differ by up to 1 ms, which is finer than one MP3 frame of about 26 ms. Ten frames
// last 261.2 ms, so counting the information frame as audio would give 287.3 ms and fail.
TEST(SoundFormat, ReadsFormatAndLength) {
    struct Case {
        const char* name;
        Bytes bytes;
        SoundFormat format;
        double lengthMs;
        int rate, channels;
    };
    const Case cases[] = {
        {"wav mono", makeWav(500, 8000, 1), SoundFormat::Wav, 500, 8000, 1},
        {"wav stereo", makeWav(250, 44100, 2), SoundFormat::Wav, 250, 44100, 2},
        {"mp3 frames", makeMp3(10), SoundFormat::Mp3, 10 * 1152 * 1000.0 / 44100, 44100, 2},
        // The tag is skipped and the information frame holds no audio.
        {"mp3 tag and info", makeMp3(10, true), SoundFormat::Mp3, 10 * 1152 * 1000.0 / 44100, 44100, 2},
        {"ogg pages", makeOggSkeleton(44100 * 3, 44100), SoundFormat::Ogg, 3000, 44100, 2},
#ifdef HAVE_VORBISENC
        {"ogg vorbis", makeVorbis(700), SoundFormat::Ogg, 700, 44100, 1},
#endif
    };
    for (const Case& c : cases) {
        const auto probed = rt::probeSound(c.bytes);
        // Stops the test here on a refusal, because value() below needs a successful result.
        ASSERT_TRUE(probed) << c.name << ": " << probed.error().message;
        const rt::SoundInfo& info = probed.value();
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_NEAR(info.lengthMs, c.lengthMs, 1.0) << c.name;
        EXPECT_EQ(info.sampleRate, c.rate) << c.name;
        EXPECT_EQ(info.channels, c.channels) << c.name;
    }
}

TEST(SoundFormat, RefusesBadDataWithReason) {
    const Bytes wav = makeWav(100), ogg = makeOggSkeleton(1000, 44100), mp3 = makeMp3(1), tagged = makeMp3(3, true);
    // Works on a copy and ignores whatever would fall past the end, so the size never changes and
    // the source can be patched again.
    auto patched = [](Bytes b, std::size_t at, std::string_view with) {
        for (std::size_t i = 0; i < with.size() && at + i < b.size(); ++i) b[at + i] = std::uint8_t(with[i]);
        return b;
    };
    auto cut = [](const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + std::min(keep, b.size())); };
    // In the fixture the format chunk's name is at offset 12 and the data chunk's at 36. With only
    // the names exchanged the sizes still add up, leaving the order as the sole fault.
    const Bytes dataFirst = patched(patched(wav, 12, "data"), 36, "fmt "); // chunk names swapped
    // The sample rate is at offset 24. The explicit length is needed because a view built from the
    // bare literal would end at its first zero and patch nothing.
    const Bytes zeroRate = patched(wav, 24, std::string_view("\0\0\0\0", 4));
    // The packet starts at 28, after 27 bytes of page header and one lacing entry. The new name is
    // as long as the Vorbis one, so the page structure stays valid.
    const Bytes otherCodec = patched(ogg, 28, "\x01theora");
    Bytes mp3Junk = mp3;
    // After the one good frame, a reader finds these bytes where the next frame header is due.
    mp3Junk.insert(mp3Junk.end(), 50, 0x55);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The cut sizes follow the layout: 12 bytes keep only the RIFF and WAVE tags, 58 bytes are the
    // first Ogg page (27 + 1 + 30), 100 bytes are less than one 417-byte MP3 frame, and 30 bytes
    // are the ID3v2 tag alone.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", Bytes{'<', 'h', 't', 'm', 'l', '>', 'n', 'o'}, "not a WAV, Ogg or MP3"},
        {"wav cut", cut(wav, wav.size() - 10), "WAV data is truncated"},
        {"wav header only", cut(wav, 12), "WAV data is truncated"},
        {"wav data before format", dataFirst, "before its format"},
        {"wav zero rate", zeroRate, "format chunk is corrupt"},
        {"wav empty data", makeWav(0), "no audio"},
        {"ogg cut", cut(ogg, ogg.size() - 5), "Ogg data is truncated"},
        {"ogg other codec", otherCodec, "neither Vorbis nor Opus"},
        {"ogg header page only", cut(ogg, 58), "Ogg data holds no audio"},
        {"mp3 cut first frame", cut(mp3, 100), "no complete frame"},
        {"mp3 lone frame then junk", mp3Junk, "MP3 data is corrupt"},
        {"mp3 tag only", cut(tagged, 30), "MP3"},
    };
    for (const Case& c : cases) {
        const auto probed = rt::probeSound(c.bytes);
        ASSERT_FALSE(probed) << c.name;
        // Only a fragment of the message is compared, so the words around it may change without
        // touching the test.
        EXPECT_NE(probed.error().message.find(c.reason), std::string::npos) << c.name << ": " << probed.error().message;
    }
}

// Random bytes behind each signature and damaged real files: an answer
// either way, never a crash or a read out of bounds.
TEST(SoundFormat, SurvivesRandomAndDamagedInput) {
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 rng(99);
    const Bytes starts[] = {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, {'O', 'g', 'g', 'S'}, {'I', 'D', '3'}, {0xFF, 0xFB}};
    for (const Bytes& s : starts)
        for (int round = 0; round < 300; ++round) {
            Bytes b = s;
            // Adds 0 to 899 bytes, so some rounds end in or just after the signature.
            for (std::size_t i = 0, n = rng() % 900; i < n; ++i) b.push_back(std::uint8_t(rng()));
            const auto probed = rt::probeSound(b);
            // Random data may happen to parse. In that case the length must be positive, and
            // otherwise the error must say something.
            EXPECT_TRUE(probed ? probed->lengthMs > 0 : !probed.error().message.empty());
        }
    const Bytes samples[] = {makeWav(50), makeMp3(5, true), makeOggSkeleton(5000, 22050)};
    for (const Bytes& s : samples)
        for (int round = 0; round < 300; ++round) {
            // The modulus is size + 1, so the cut can range from nothing at all to the whole file.
            Bytes b(s.begin(), s.begin() + rng() % (s.size() + 1));
            // Overwrites up to four bytes, as a position may be hit twice. An empty buffer is
            // skipped because the modulus would be zero.
            for (int i = 0; i < 4 && !b.empty(); ++i) b[rng() % b.size()] = std::uint8_t(rng());
            const auto probed = rt::probeSound(b);
            EXPECT_TRUE(probed ? probed->lengthMs > 0 : !probed.error().message.empty());
        }
}
