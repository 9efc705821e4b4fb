// The audio device backend on SDL's dummy audio driver, which consumes
// audio at real speed: these tests wait real time, a few hundred
// milliseconds at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SoundFixtures.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/SdlMixerBackend.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"

using namespace soundtest;
using rt::Sound;
using rt::SoundChannel;

namespace {

// The loop is created anew for each test, while the backend that open returns is one shared
// object. Things such as its number of mixer channels therefore carry over between tests.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    // The dummy driver is set without overwriting, so a driver already chosen in the environment
    // stays in force. The loop is installed before the backend is opened because completions
    // arrive through it.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        rt::EventLoop::install(&loop);
        auto opened = rt::SdlMixerBackend::open();
        ASSERT_TRUE(opened) << opened.error().message;
        backend = opened.value();
    }
    void TearDown() override {
        // The backend is null when opening failed, because googletest still runs TearDown after a
        // fatal failure in SetUp.
        if (backend) backend->stopAll();
        rt::EventLoop::install(nullptr);
    }

    std::shared_ptr<Sound> sound(const Bytes& bytes) {
        auto r = Sound::fromBytes(bytes, "test", backend);
        EXPECT_TRUE(r) << r.error().describe();
        return r.value();
    }

    // Runs the loop until pred() holds or two seconds pass.
    template <class Pred>
    bool runUntil(Pred pred) {
        // The limit is on the loop's own clock, in milliseconds. The predicate is evaluated once
        // more after the loop ends, so it must tolerate extra calls.
        const std::int64_t limit = loop.now() + 2000;
        while (!pred() && loop.now() < limit) loop.runOnce(20);
        return pred();
    }

    // A real clock is needed because the driver consumes audio in real time. The loop is declared
    // before the backend pointer, so it is destroyed after it.
    rt::EventLoop loop{rt::ClockMode::Real};
    std::shared_ptr<rt::SdlMixerBackend> backend;
};

} // namespace

// Follows one play from start to finish: the length after conversion, the level while it sounds, a
// single completion event, and the channel's state afterwards.
TEST_F(SdlMixerBackendTest, PlaysAWavAndPostsCompletionToTheLoop) {
    auto s = sound(makeWav(150, 22050, 1));
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->length(), 150, 1); // converted to the device rate, same length
    EXPECT_EQ(rt::SdlMixerBackend::open().value(), backend) << "the device is opened once";

    auto ch = s->play(0, 0, rt::SoundTransform{0.8, 0});
    ASSERT_TRUE(ch);
    int completed = 0;
    double peak = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, rt::Callback::fromFunction([&](rt::Event&) {
        ++completed;
        EXPECT_FALSE(ch->playing());
    }));
    ASSERT_TRUE(runUntil([&] {
        // The peak has to be collected while the loop runs, since it drops back to 0 once the play
        // has ended.
        peak = std::max(peak, ch->leftPeak());
        return completed > 0;
    }));
    EXPECT_EQ(completed, 1);
    EXPECT_GT(peak, 0.1) << "the tone is heard";
    // The volume of 0.8 caps the level, so a higher peak would mean the transform was not applied.
    EXPECT_LE(peak, 0.8);
    EXPECT_DOUBLE_EQ(ch->position(), s->length());
    EXPECT_EQ(ch->leftPeak(), 0);
}

// Starts four plays of one 100 ms sound almost together and uses the order of their completion
// events, not exact times, to tell their durations apart.
TEST_F(SdlMixerBackendTest, StartPositionLoopsAndStopDecideWhenPlaysEnd) {
    auto s = sound(makeWav(100, 44100, 2));
    ASSERT_TRUE(s);
    std::vector<std::string> order;
    auto track = [&](const std::shared_ptr<SoundChannel>& ch, std::string name) {
        ch->addEventListener(SoundChannel::SOUND_COMPLETE,
                             rt::Callback::fromFunction([&order, name](rt::Event&) { order.push_back(name); }));
    };
    auto stopped = s->play();
    track(stopped, "stopped");
    auto loops = s->play(0, 3); // 300 ms
    track(loops, "loops");
    auto whole = s->play();     // 100 ms
    track(whole, "whole");
    auto tail = s->play(70);    // 30 ms
    track(tail, "tail");
    stopped->stop();
    // Three events are awaited although four plays were started, because the stopped one must not
    // report. The extra loop turn after this gives a wrong fourth event the chance to appear.
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    loop.runOnce(30);
    EXPECT_EQ(order, (std::vector<std::string>{"tail", "whole", "loops"}));
    // The exact position depends on how much real time passed before the stop, so a range is
    // checked.
    EXPECT_GE(stopped->position(), 0);
    EXPECT_LT(stopped->position(), 100);
}

TEST_F(SdlMixerBackendTest, AllocatesMoreMixerChannelsWhenAllAreBusy) {
    auto s = sound(makeWav(120, 22050, 1));
    ASSERT_TRUE(s);
    // Read at run time instead of assumed, since the shared backend may already have grown in an
    // earlier test. Asking for four more than this forces it to grow now.
    const int initial = backend->mixerChannels();
    std::vector<std::shared_ptr<SoundChannel>> channels;
    int completed = 0;
    for (int i = 0; i < initial + 4; ++i) {
        channels.push_back(s->play(0, 0, rt::SoundTransform{0.05, 0}));
        ASSERT_TRUE(channels.back());
        channels.back()->addEventListener(SoundChannel::SOUND_COMPLETE,
                                          rt::Callback::fromFunction([&](rt::Event&) { ++completed; }));
    }
    EXPECT_GE(backend->mixerChannels(), initial + 4);
    // Every play must finish, including those on newly added channels, so growing must not cut off
    // sounds that were already running.
    ASSERT_TRUE(runUntil([&] { return completed == initial + 4; }));
}

namespace {
// Audio threads of this process (SDL names them "SDLAudio...").
int audioThreads() {
    int n = 0;
    // On Linux each entry here is one thread of the process, and its "comm" file holds the
    // thread's name.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        // Only the beginning is compared, because the kernel cuts thread names to 15 characters
        // and whatever follows the prefix may vary.
        if (name.rfind("SDLAudio", 0) == 0) ++n;
    }
    return n;
}
} // namespace

TEST_F(SdlMixerBackendTest, TheDeviceClosesWhileNothingPlaysAndOpensForTheNextSound) {
    // The delay is a process-wide setting. It is shortened to 40 ms to keep the waits brief and
    // put back to its normal value at the end of the test.
    rt::SdlMixerBackend::setCloseDelay(40);
    auto s = sound(makeWav(80, 22050, 1));
    ASSERT_TRUE(s);
    // Nothing plays: after the delay the device and its thread are gone.
    ASSERT_TRUE(runUntil([&] { return !backend->deviceOpen(); }));
    EXPECT_EQ(audioThreads(), 0);

    // Two rounds show that closing and opening again works repeatedly, not just the first time.
    for (int round = 0; round < 2; ++round) {
        auto ch = s->play(0, 0, rt::SoundTransform{0.8, 0});
        ASSERT_TRUE(ch) << round;
        EXPECT_TRUE(backend->deviceOpen());
        int completed = 0, threads = 0;
        double peak = 0;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, rt::Callback::fromFunction([&](rt::Event&) { ++completed; }));
        ASSERT_TRUE(runUntil([&] {
            peak = std::max(peak, ch->leftPeak());
            threads = std::max(threads, audioThreads());  // named by the thread itself, once it runs
            return completed > 0;
        })) << round;
        EXPECT_EQ(threads, 1) << round;
        EXPECT_GT(peak, 0.1) << "the whole sound is heard after the device opened again, round " << round;
        // Another play before the delay is up keeps the device open.
        if (round == 0) {
            // Starts right after the first play has completed, within the 40 ms delay. If the
            // pending close were not called off, the device could go away underneath this sound.
            auto again = s->play(0, 0, rt::SoundTransform{0.1, 0});
            ASSERT_TRUE(again);
            ASSERT_TRUE(runUntil([&] { return !again->playing(); }));
        }
        ASSERT_TRUE(runUntil([&] { return !backend->deviceOpen(); })) << round;
    }

    // Loading needs the device's format: it opens the device, and the
    // length comes out as before.
    auto later = sound(makeWav(150, 44100, 2));
    ASSERT_TRUE(later);
    EXPECT_NEAR(later->length(), 150, 1);
    // Nothing was played after this load, so merely opening the device for its format must also
    // lead to it being closed again.
    ASSERT_TRUE(runUntil([&] { return !backend->deviceOpen(); }));
    rt::SdlMixerBackend::setCloseDelay(rt::SdlMixerBackend::kCloseDelayMs);
}

TEST_F(SdlMixerBackendTest, DecodesMp3AndOgg) {
    auto mp3 = Sound::fromBytes(makeMp3(20), "silence.mp3", backend);
    ASSERT_TRUE(mp3) << mp3.error().describe();
    // An MP3 frame holds 1152 samples, so 20 frames at 44100 Hz last about 522 ms. The tolerance
    // of 30 ms is slightly more than one frame, which lasts about 26 ms.
    EXPECT_NEAR(mp3.value()->length(), 20 * 1152 * 1000.0 / 44100, 30);
#ifdef HAVE_VORBISENC
    auto ogg = Sound::fromBytes(makeVorbis(300), "tone.ogg", backend);
    ASSERT_TRUE(ogg) << ogg.error().describe();
    EXPECT_NEAR(ogg.value()->length(), 300, 5);
#endif
}

TEST_F(SdlMixerBackendTest, BadBytesGiveErrors) {
    const Bytes wav = makeWav(100);
    // Four kinds of bad input: nothing at all, 300 equal bytes, a WAV cut off after 60 bytes, and
    // an Ogg skeleton. All must end in an error that begins with the given name.
    const Bytes cases[] = {{}, Bytes(300, 0x42), Bytes(wav.begin(), wav.begin() + 60), makeOggSkeleton(8000, 8000)};
    for (const Bytes& b : cases) {
        auto r = Sound::fromBytes(b, "bad.snd", backend);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message.rfind("bad.snd: ", 0), 0u) << r.error().message;
    }
}

// Loads the same bytes with the real and the virtual backend and compares the lengths, so that
// timing in headless runs matches what a player would hear.
TEST_F(SdlMixerBackendTest, HeadlessLengthsAreTheLengthsTheDevicePlays) {
    // Every shipped sound, and made ones of each compressed kind.
    std::vector<std::pair<std::string, Bytes>> sounds = {{"silence.mp3", makeMp3(20)}};
#ifdef HAVE_VORBISENC
    sounds.emplace_back("tone.ogg", makeVorbis(300));
#endif
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DORVEL_SOURCE_DIR "/deploy")) {
        const std::string ext = entry.path().extension().string();
        // The comparison is case-sensitive, so files with an extension in capitals are passed
        // over.
        if (!entry.is_regular_file() || (ext != ".mp3" && ext != ".ogg" && ext != ".wav")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        sounds.emplace_back(entry.path().filename().string(),
                            Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // At most two of the entries are made by the test, so a larger list proves that the folder
    // walk found something.
    ASSERT_GT(sounds.size(), 2u) << "the shipped sounds were not found";
    rt::VirtualSoundBackend headless;
    for (const auto& [name, bytes] : sounds) {
        SCOPED_TRACE(name);
        auto played = backend->load(bytes);
        auto reported = headless.load(bytes);
        ASSERT_TRUE(played) << played.error().message;
        ASSERT_TRUE(reported) << reported.error().message;
        EXPECT_NEAR(reported.value().lengthMs, played.value().lengthMs, 0.5);
        // Unloads right away so that the decoded sounds do not pile up in the backend, which is
        // shared with the other tests.
        backend->unload(played.value().id);
    }
}

TEST(SoundBackendChoice, FallsBackToVirtualWhenTheDeviceCannotOpen) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may become invalid once the variable is
    // changed.
    const std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    auto chosen = rt::sound::installDefaultBackend(false);
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored before the checks, and removed if it was not set before. The fixture does not
    // overwrite an existing value, so the bogus name would otherwise stay in force for later
    // tests.
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");

    EXPECT_STREQ(chosen->name(), "virtual");
    EXPECT_EQ(rt::sound::backend(), chosen);
    EXPECT_NE(err.find("cannot open the audio device"), std::string::npos) << err;
    // Counting line ends makes sure the fallback is announced once and not repeated for each
    // attempt.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one message";
    rt::sound::setBackend(nullptr);
}
