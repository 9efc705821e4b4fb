// The arcade sound manager on the virtual sound backend under the virtual
// clock: the program-wide limit, stop and resume, mute and sound tracks.

#include <gtest/gtest.h>

#include "SoundFixtures.hpp"
#include "gameBase/sound/SoundManager.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"

using gameBase::SoundManager;

namespace {

// Fixture for one manager on a virtual backend. The limit, the count and the disable flag are
// static and shared by all managers, so they are set before each test and put back after it;
// otherwise one test's plays would use up the next one's limit.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::EventLoop::install(&loop);
        SoundManager::MaxNumSound = 20;
        SoundManager::NumSounds = 0;
        SoundManager::disableSounds = false;
    }
    void TearDown() override {
        // The manager and then the backend are stopped while the loop is still installed. The
        // backend is stopped separately because a play that was overlapped by a later one may be
        // out of the manager's reach. The statics are reset last, so nothing done here changes
        // them again.
        manager.cleanup();
        backend->stopAll();
        rt::EventLoop::install(nullptr);
        SoundManager::MaxNumSound = 20;
        SoundManager::NumSounds = 0;
        SoundManager::disableSounds = false;
    }
    // Makes a sound of the given length on the fixture's backend. The length decides when a play
    // completes: one of 1000 ms ends once the loop has advanced by 1000.
    std::shared_ptr<rt::Sound> sound(int ms) {
        auto r = rt::Sound::fromBytes(soundtest::makeWav(ms, 8000), "test.wav", backend);
        EXPECT_TRUE(r) << r.error().describe();
        return r.value();
    }
    // The plays the backend started, in order.
    std::vector<rt::VirtualSoundBackend::Call> plays() const {
        std::vector<rt::VirtualSoundBackend::Call> out;
        for (const auto& c : backend->calls())
            if (c.op == "play") out.push_back(c);
        return out;
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<rt::VirtualSoundBackend> backend = std::make_shared<rt::VirtualSoundBackend>();
    // Declared after the loop and the backend, so it is destroyed before them.
    SoundManager manager;
};

} // namespace

TEST_F(SoundManagerTest, NamesAreTakenOnce) {
    auto first = sound(100);
    EXPECT_TRUE(manager.addSound(first, "beep"));
    EXPECT_FALSE(manager.addSound(sound(200), "beep"));
    EXPECT_FALSE(manager.addLibrarySound([this] { return sound(300); }, "beep"));
    EXPECT_TRUE(manager.addLibrarySound([this] { return sound(300); }, "boop", true));
    // Comparing the pointer shows that the refused additions did not replace the first sound.
    EXPECT_EQ(manager.getSoundObject("beep"), first);
    EXPECT_DOUBLE_EQ(manager.getSoundObject("boop")->length(), 300);
    EXPECT_TRUE(manager.record("boop")->soundTrack);
    // A record starts out as paused although it was not played; playSound relies on this to choose
    // the start position.
    EXPECT_TRUE(manager.record("beep")->paused);
    EXPECT_EQ(manager.getSoundObject("never"), nullptr);
    manager.playSound("never");  // unknown names are ignored
    EXPECT_EQ(SoundManager::NumSounds, 0);
    EXPECT_EQ(manager.toString(), "gameBase::SoundManager");
}

TEST_F(SoundManagerTest, TheLimitHoldsUntilAPlayCompletes) {
    // Each sound is 100 ms longer than the one before, so after 1000 ms s0 has completed while s1,
    // with 1100 ms, is still playing. That frees exactly one place.
    for (int i = 0; i < 21; ++i) ASSERT_TRUE(manager.addSound(sound(1000 + 100 * i), "s" + std::to_string(i)));
    for (int i = 0; i < 20; ++i) manager.playSound("s" + std::to_string(i));
    EXPECT_EQ(SoundManager::NumSounds, 20);
    EXPECT_EQ(backend->playingCount(), 20u);
    manager.playSound("s20", 0.5, 30, 2);
    const auto* ignored = manager.record("s20");
    EXPECT_TRUE(ignored->paused) << "the twenty-first play leaves its record as it was";
    EXPECT_DOUBLE_EQ(ignored->volume, 1);
    EXPECT_EQ(ignored->loops, 0);
    EXPECT_EQ(plays().size(), 20u);

    loop.advance(1000);  // s0 completes
    EXPECT_EQ(SoundManager::NumSounds, 19);
    // The same call as the refused one. The requested start of 30 is not used, because the record
    // is still paused at position 0.
    manager.playSound("s20", 0.5, 30, 2);
    EXPECT_EQ(SoundManager::NumSounds, 20);
    const auto last = plays().back();
    EXPECT_DOUBLE_EQ(last.startMs, 0) << "a never-played sound starts at its saved position";
    EXPECT_EQ(last.plays, 2);
    EXPECT_DOUBLE_EQ(last.transform.volume, 0.5);

    // A new limit applies to every manager at once.
    SoundManager::SoundLimit(25);
    SoundManager other;
    other.addSound(sound(100), "x");
    other.playSound("x");
    // The 20 plays of the first manager and this one make 21, which the old limit of 20 would have
    // refused.
    EXPECT_EQ(SoundManager::NumSounds, 21);
    other.cleanup();
}

TEST_F(SoundManagerTest, StoppedPlaysLowerTheCountOnceAndNeverBlockLaterSounds) {
    for (int i = 0; i < 20; ++i) manager.addSound(sound(1000), "s" + std::to_string(i));
    manager.addSound(sound(1000), "extra");
    for (int i = 0; i < 20; ++i) manager.playSound("s" + std::to_string(i));
    EXPECT_EQ(SoundManager::NumSounds, 20);
    manager.playSound("extra");
    EXPECT_TRUE(manager.record("extra")->paused) << "the limit holds";
    for (int i = 0; i < 20; ++i) manager.stopSound("s" + std::to_string(i));
    EXPECT_EQ(SoundManager::NumSounds, 0) << "each stop lowers the count for its play";
    manager.stopSound("s0");
    EXPECT_EQ(SoundManager::NumSounds, 0) << "a second stop lowers nothing";
    manager.playSound("extra");
    EXPECT_FALSE(manager.record("extra")->paused) << "stopped plays do not block";
    EXPECT_EQ(SoundManager::NumSounds, 1);
    // Far longer than the 1000 ms sound, so its completion is surely delivered.
    loop.advance(5000);
    EXPECT_EQ(SoundManager::NumSounds, 0) << "the completed play lowered it once";

    // A play stopped, then played again and completed: one count each.
    manager.playSound("s1");
    manager.stopSound("s1");
    manager.playSound("s1");
    EXPECT_EQ(SoundManager::NumSounds, 1);
    loop.advance(5000);
    EXPECT_EQ(SoundManager::NumSounds, 0);

    // The resets still set the count to 0, and plays begun before a reset
    // no longer lower the count of later plays.
    const std::vector<std::function<void()>> resets = {[this] { manager.stopAllSounds(); },
                                                       [] { SoundManager::disableSound(); SoundManager::enableSound(); },
                                                       [] { SoundManager::enableSound(); }};
    // Two plays raise the count to 2, the reset makes it 0 and extra makes it 1. Stopping s3 must
    // then leave 1, since its play was already taken out by the reset; lowering again would let
    // more sounds play than the limit allows.
    for (const auto& resetCount : resets) {
        manager.playSound("s2");
        manager.playSound("s3");
        resetCount();
        EXPECT_EQ(SoundManager::NumSounds, 0);
        manager.playSound("extra");
        EXPECT_EQ(SoundManager::NumSounds, 1);
        manager.stopSound("s3");
        EXPECT_EQ(SoundManager::NumSounds, 1) << "a play from before the reset";
        manager.stopAllSounds(false);
        // Plays that are still running last 1000 ms at most, so they end here and do not reach
        // into the next round.
        loop.advance(5000);
    }
    SoundManager::toggleEnableSounds();
    EXPECT_TRUE(SoundManager::disableSounds);
    manager.playSound("s1");
    EXPECT_TRUE(manager.record("s1")->paused) << "disabled: nothing starts";
    // A value set by hand that differs from 0, so that a reset by the toggle would show.
    // enableSound, by contrast, sets the count to 0.
    SoundManager::NumSounds = 3;
    SoundManager::toggleEnableSounds();
    EXPECT_EQ(SoundManager::NumSounds, 3) << "toggling keeps the count";
}

// The start position depends on the record: while it is paused, the saved position is used and the
// requested time is ignored; otherwise the requested time counts.
TEST_F(SoundManagerTest, StopResumesWhereItStoppedAndOverlapsCount) {
    manager.addSound(sound(1000), "tune");
    manager.playSound("tune", 1, 100);
    EXPECT_DOUBLE_EQ(plays().back().startMs, 0) << "the first play starts at the saved position 0";
    loop.advance(300);
    manager.stopSound("tune");
    EXPECT_TRUE(manager.record("tune")->paused);
    EXPECT_DOUBLE_EQ(manager.record("tune")->position, 300);
    manager.playSound("tune", 1, 700);
    EXPECT_DOUBLE_EQ(plays().back().startMs, 300) << "a stopped sound resumes where it stopped";
    // Resumed at 300, the sound of 1000 ms has 700 left. Completing does not mark the record as
    // paused, which is why the next play takes its requested time of 250.
    loop.advance(700);  // played to its end
    EXPECT_FALSE(manager.record("tune")->paused);
    manager.playSound("tune", 1, 250);
    EXPECT_DOUBLE_EQ(plays().back().startMs, 250) << "a finished sound starts at the requested time";

    // The play begun at 250 is still running but is no longer counted. Two more plays therefore
    // give a count of 2 while the backend has 3.
    SoundManager::NumSounds = 0;
    manager.playSound("tune");
    manager.playSound("tune");
    EXPECT_EQ(SoundManager::NumSounds, 2) << "two overlapping plays";
    EXPECT_EQ(backend->playingCount(), 3u);
    loop.advance(1000);
    EXPECT_EQ(SoundManager::NumSounds, 0);
    EXPECT_EQ(backend->playingCount(), 0u);

    // An earlier play that no operation reaches any more completes after a
    // reset of the count: the count stays at 0 and the limit still holds.
    manager.playSound("tune");
    manager.playSound("tune");
    // A record holds one channel, that of its latest play. The stop reaches that play alone, and
    // the earlier one runs on in the backend.
    manager.stopAllSounds();
    EXPECT_EQ(backend->playingCount(), 1u);
    loop.advance(1000);
    EXPECT_EQ(SoundManager::NumSounds, 0);
}

TEST_F(SoundManagerTest, MuteSilencesChannelsAndSoundTracksPlayedWhileMuted) {
    manager.addSound(sound(5000), "music", true);
    manager.addSound(sound(5000), "click");
    manager.playSound("click", 0.8);
    manager.muteAllSounds();
    EXPECT_DOUBLE_EQ(manager.record("click")->channel->soundTransform().volume, 0);
    manager.playSound("music", 0.6);
    EXPECT_DOUBLE_EQ(plays().back().transform.volume, 0) << "a sound track played while muted is silent";
    // This play takes over the record's channel, so after unmuting the click is expected at 0.4,
    // not at the 0.8 of its first play.
    manager.playSound("click", 0.4);
    EXPECT_DOUBLE_EQ(plays().back().transform.volume, 0.4) << "other sounds play while muted";
    manager.unmuteAllSounds();
    // The track started at volume 0 but its record kept the requested 0.6, which unmuting brings
    // back.
    EXPECT_DOUBLE_EQ(manager.record("music")->channel->soundTransform().volume, 0.6);
    EXPECT_DOUBLE_EQ(manager.record("click")->channel->soundTransform().volume, 0.4);
    // Index 1 is the music: the plays were click, music, click.
    EXPECT_DOUBLE_EQ(backend->transformOf(plays().at(1).play).volume, 0.6) << "the backend hears it";

    // Changes the volume of the running channel and leaves the record alone, unlike playSound,
    // which stores the volume it is given.
    manager.setSoundVolume("music", 0.2);
    EXPECT_DOUBLE_EQ(manager.record("music")->channel->soundTransform().volume, 0.2);
    EXPECT_DOUBLE_EQ(manager.record("music")->volume, 0.6) << "the stored volume stays";
    // An unknown name has no record to change, and the call just has to return.
    manager.setSoundVolume("never", 0.2);
}
