/*
 * Checks how channels of a playing sound behave over time, using a virtual backend and a virtual
 * clock so that no real waiting or audio device is involved. A test makes a sound of known length,
 * plays it, moves the shared event loop forward by hand and then looks at positions, peaks and
 * completion events. Exact times can be compared because time moves only when the test advances
 * the loop. The backend also keeps a record of its calls, which shows what a channel passed on.
 * The last test leaves the fixture aside and covers the process-wide backend, which it must reset
 * when done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "SoundFixtures.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"

using namespace soundtest;
using rt::Sound;
using rt::SoundChannel;
using rt::SoundTransform;

namespace {

// Each test gets its own loop and backend, so the clock starts at 0 and the call record is empty.
// Plays are stopped before the loop is uninstalled.
class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override { rt::EventLoop::install(&loop); }
    void TearDown() override {
        backend->stopAll();
        rt::EventLoop::install(nullptr);
    }

    // A sound of exactly `ms` milliseconds (8 kHz mono: whole samples).
    std::shared_ptr<Sound> sound(int ms) {
        auto r = Sound::fromBytes(makeWav(ms, 8000), "test.wav", backend);
        EXPECT_TRUE(r) << r.error().describe();
        return r.value();
    }

    // Loop times at which the channel reported completion.
    std::shared_ptr<std::vector<std::int64_t>> completions(SoundChannel& ch) {
        // The list is shared between the listener and the caller, so it stays valid whichever of
        // them goes first. The listener also uses the fixture's loop, so the channel must not
        // complete after the fixture is gone.
        auto times = std::make_shared<std::vector<std::int64_t>>();
        ch.addEventListener(SoundChannel::SOUND_COMPLETE, rt::Callback::fromFunction([this, times](rt::Event& e) {
            EXPECT_EQ(e.type(), "soundComplete");
            times->push_back(loop.now());
        }));
        return times;
    }

    // Declared before the backend and therefore destroyed after it.
    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<rt::VirtualSoundBackend> backend = std::make_shared<rt::VirtualSoundBackend>();
};

} // namespace

TEST_F(SoundChannelTest, CompletesAfterStartPositionAndLoops) {
    auto s = sound(1000);
    EXPECT_DOUBLE_EQ(s->length(), 1000);
    struct Case {
        double start;
        int loops;
        std::int64_t endsAt;
    };
    // loops counts plays: 0 and 1 both play once; each play starts at the start position.
    const Case cases[] = {{0, 0, 1000}, {0, 1, 1000}, {200, 0, 800}, {200, 3, 2400}, {0, 2, 2000}, {1500, 2, 0}};
    // The expected end is (length - start) times the number of plays: for a start of 200 and 3
    // plays, 800 * 3 = 2400. A start of 1500 lies past the end, leaving nothing to play, so it
    // ends at 0.
    for (const Case& c : cases) {
        // The clock is not reset between cases, so times are measured from here.
        const std::int64_t t0 = loop.now();
        auto ch = s->play(c.start, c.loops);
        ASSERT_TRUE(ch);
        auto done = completions(*ch);
        // Stops one millisecond short of the end to show that completion does not come early. An
        // end at 0 has no earlier moment to test.
        if (c.endsAt > 0) {
            loop.advance(c.endsAt - 1);
            EXPECT_TRUE(done->empty()) << c.start << "/" << c.loops;
            EXPECT_TRUE(ch->playing());
        }
        loop.advance(1);
        ASSERT_EQ(done->size(), 1u) << c.start << "/" << c.loops;
        // In the case that ends at 0 the loop was advanced by 1 ms, yet the listener saw a
        // difference of 0: events run at the time they are due, not at the time the advance
        // reaches.
        EXPECT_EQ(done->front() - t0, c.endsAt) << c.start << "/" << c.loops;
        EXPECT_FALSE(ch->playing());
        EXPECT_DOUBLE_EQ(ch->position(), 1000);
        loop.advance(5000);
        EXPECT_EQ(done->size(), 1u) << "completes once";
    }
    EXPECT_EQ(backend->playingCount(), 0u);
}

TEST_F(SoundChannelTest, PositionRunsWithinEachRepetition) {
    auto s = sound(1000);
    auto ch = s->play(200, 3);
    EXPECT_DOUBLE_EQ(ch->position(), 200);
    loop.advance(300);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    loop.advance(600); // 900 ms in: 100 ms into the second repetition
    // One repetition lasts 1000 - 200 = 800 ms. At 900 ms the second one has run for 100, and it
    // began at 200 again, which gives 300.
    EXPECT_DOUBLE_EQ(ch->position(), 300);
}

TEST_F(SoundChannelTest, StopPreventsCompletionAndKeepsPosition) {
    auto s = sound(1000);
    auto ch = s->play();
    auto done = completions(*ch);
    loop.advance(400);
    // The level must be above zero before the stop, or the zeros after it would prove nothing.
    EXPECT_GT(ch->leftPeak(), 0);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->position(), 400);
    EXPECT_EQ(ch->leftPeak(), 0);
    EXPECT_EQ(ch->rightPeak(), 0);
    // Runs far past the point where the sound would have ended, so a completion still pending
    // after the stop would show up.
    loop.advance(5000);
    EXPECT_TRUE(done->empty());
    EXPECT_DOUBLE_EQ(ch->position(), 400);
    ch->stop(); // a second stop does nothing
    EXPECT_EQ(backend->playingCount(), 0u);
}

TEST_F(SoundChannelTest, OverlappingChannelsOfOneSoundRunIndependently) {
    auto s = sound(1000);
    auto a = s->play();
    auto aDone = completions(*a);
    // The second play starts at 300 ms, so its end is due at 1300, while the first still ends at
    // 1000.
    loop.advance(300);
    auto b = s->play();
    auto bDone = completions(*b);
    EXPECT_EQ(backend->playingCount(), 2u);
    loop.advance(200);
    EXPECT_DOUBLE_EQ(a->position(), 500);
    EXPECT_DOUBLE_EQ(b->position(), 200);
    loop.advance(500);
    EXPECT_EQ(*aDone, (std::vector<std::int64_t>{1000}));
    EXPECT_TRUE(bDone->empty());
    EXPECT_TRUE(b->playing());
    loop.advance(300);
    EXPECT_EQ(*bDone, (std::vector<std::int64_t>{1300}));
}

TEST_F(SoundChannelTest, VolumeAndPanAreKeptAndReachTheBackend) {
    auto s = sound(1000);
    auto ch = s->play(0, 0, SoundTransform{0.5, -1});
    EXPECT_EQ(ch->soundTransform(), (SoundTransform{0.5, -1}));
    // Panned fully to the left, the left side keeps the whole volume of 0.5 and the right side is
    // silent.
    EXPECT_DOUBLE_EQ(ch->leftPeak(), 0.5);
    EXPECT_DOUBLE_EQ(ch->rightPeak(), 0);

    ch->setSoundTransform(SoundTransform{0.25, 0.5});
    // This is a reference to the live record, so later calls show up in it without asking for it
    // again.
    const auto& calls = backend->calls();
    ASSERT_EQ(calls.back().op, "transform");
    EXPECT_EQ(calls.back().transform, (SoundTransform{0.25, 0.5}));
    // Pan dims the opposite side and leaves the near side alone: at 0.5 to the right, left is 0.25
    // * (1 - 0.5) = 0.125 and right stays 0.25.
    EXPECT_DOUBLE_EQ(ch->leftPeak(), 0.125);
    EXPECT_DOUBLE_EQ(ch->rightPeak(), 0.25);

    // After the end the transform stays on the channel; the backend is not asked.
    loop.advance(1000);
    const std::size_t before = calls.size();
    ch->setSoundTransform(SoundTransform{1, 0});
    EXPECT_EQ(ch->soundTransform(), (SoundTransform{1, 0}));
    EXPECT_EQ(calls.size(), before);
}

// A caller may start a sound and drop the channel at once. The channel has to stay alive until its
// end so that its listener still runs, and be freed afterwards.
TEST_F(SoundChannelTest, PlayingChannelLivesUntilItEndsEvenWhenDropped) {
    auto s = sound(500);
    std::weak_ptr<SoundChannel> weak;
    int completed = 0;
    {
        auto ch = s->play();
        weak = ch;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE,
                             rt::Callback::fromFunction([&](rt::Event&) { ++completed; }));
    }
    EXPECT_FALSE(weak.expired());
    loop.advance(500);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(weak.expired()) << "released once it ended";

    // Stopping itself from its own completion listener, and stopping a
    // dropped channel, are both safe.
    auto other = s->play();
    // The listener takes a plain pointer because a shared one would make the channel own itself
    // through its own listener, and it could not be released.
    SoundChannel* raw = other.get();
    other->addEventListener(SoundChannel::SOUND_COMPLETE, rt::Callback::fromFunction([raw](rt::Event&) { raw->stop(); }));
    weak = other;
    other.reset();
    // lock keeps the channel alive for the duration of this statement. Stopping releases the hold
    // that playing had on it, so it is gone by the next line.
    weak.lock()->stop();
    EXPECT_TRUE(weak.expired());
    loop.advance(1000);
}

TEST_F(SoundChannelTest, BackendRecordsTheCalls) {
    auto s = sound(100);
    auto ch = s->play(20, 2, SoundTransform{0.7, 0});
    // Two plays of 100 - 20 = 80 ms each end at exactly 160, so the play and its completion are
    // the last two entries in the record.
    loop.advance(160);
    ASSERT_GE(backend->calls().size(), 3u);
    const auto& calls = backend->calls();
    const auto& play = calls[calls.size() - 2];
    EXPECT_EQ(play.op, "play");
    EXPECT_DOUBLE_EQ(play.startMs, 20);
    EXPECT_EQ(play.plays, 2);
    EXPECT_DOUBLE_EQ(play.transform.volume, 0.7);
    EXPECT_EQ(play.at, 0);
    EXPECT_EQ(calls.back().op, "complete");
    EXPECT_EQ(calls.back().play, play.play);
    EXPECT_EQ(calls.back().at, 160);
    // Once both the sound and its channel have been let go, the unload is the newest entry.
    s.reset();
    ch.reset();
    EXPECT_EQ(backend->calls().back().op, "unload");
}

TEST_F(SoundChannelTest, LoadErrorsNameTheSource) {
    auto garbage = Sound::fromBytes(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, "sfx/click.mp3", backend);
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().message.rfind("sfx/click.mp3: ", 0), 0u) << garbage.error().message;
    // The failed attempt is recorded as well, together with its reason, which later checks compare
    // with the error handed to the caller.
    EXPECT_EQ(backend->calls().back().op, "load");
    EXPECT_FALSE(backend->calls().back().error.empty());

    auto missing = Sound::fromFile("/nonexistent/sounds/theme.ogg", backend);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, "/nonexistent/sounds/theme.ogg");
    EXPECT_EQ(missing.error().describe(), "/nonexistent/sounds/theme.ogg: cannot open file");

    // The process id in the name keeps test runs that happen at the same time from overwriting
    // each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("sound-test-" + std::to_string(::getpid()) + ".wav");
    {
        const Bytes wav = makeWav(250, 8000);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    auto fromFile = Sound::fromFile(path.string(), backend);
    ASSERT_TRUE(fromFile) << fromFile.error().describe();
    EXPECT_DOUBLE_EQ(fromFile.value()->length(), 250);
    EXPECT_EQ(fromFile.value()->name(), path.string());

    // A file that holds no sound: the reason of the decoder, the path kept apart.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a sound";
    auto notASound = Sound::fromFile(path.string(), backend);
    ASSERT_FALSE(notASound);
    EXPECT_EQ(notASound.error().path, path.string());
    // The message equals the backend's own reason without the path in front, whereas fromBytes
    // puts the source name into the message.
    EXPECT_EQ(notASound.error().message, backend->calls().back().error);
    std::filesystem::remove(path);
}

// Covers the backend that sounds use when none is given. This test does not use the fixture, so it
// installs and removes its own loop.
TEST(SoundBackendChoice, ProcessWideBackend) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    // Passing true selects the virtual backend. The variable also keeps that backend alive after
    // it has been replaced below.
    auto first = rt::sound::installDefaultBackend(true);
    EXPECT_STREQ(first->name(), "virtual");
    EXPECT_EQ(rt::sound::backend(), first);

    // Sounds made without naming a backend use the process-wide one;
    // replacing it stops what plays there, without completions.
    auto s = Sound::fromBytes(makeWav(100, 8000)).value();
    ASSERT_TRUE(s);
    EXPECT_EQ(&s->backend(), first.get());
    auto ch = s->play();
    int completed = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, rt::Callback::fromFunction([&](rt::Event&) { ++completed; }));
    rt::sound::setBackend(std::make_shared<rt::VirtualSoundBackend>());
    EXPECT_NE(rt::sound::backend(), first);
    EXPECT_FALSE(ch->playing());
    // Goes well past the 100 ms length, so a completion surviving the replacement would be
    // counted.
    loop.advance(500);
    EXPECT_EQ(completed, 0);
    // Both settings are process-wide. The loop is a local object, so it must be uninstalled before
    // it goes out of scope, or later code would reach a destroyed loop.
    rt::sound::setBackend(nullptr);
    rt::EventLoop::install(nullptr);
}
