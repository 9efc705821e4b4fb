// A sound asset: play arguments and slot order, the events of its life,
// loading its file through a file loader, and a failing sound device.

#include <gmock/gmock.h>

#include "FakeAssetLoader.hpp"
#include "SoundTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "services/soundService/SoundAsset.hpp"
#include "services/soundService/SoundGroup.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using services::soundService::SoundAsset;
using services::soundService::SoundGroup;
using services::soundService::interfaces::ISoundAsset;
using soundservicetest::EventLog;
using soundservicetest::FileAnswer;
using Ev = services::soundService::events::SoundServiceEvent;

namespace {

class SoundAssetTest : public soundservicetest::SoundFrameworkTest {
protected:
    // Goes through the group, so the group owns the asset too, and casts the result to the
    // concrete class, through which the tests read slots() and sound().
    std::shared_ptr<SoundAsset> asset(int ms) {
        return std::dynamic_pointer_cast<SoundAsset>(group->addSoundAsset(sound(ms)));
    }

    std::shared_ptr<SoundGroup> group = std::make_shared<SoundGroup>(&core, "SoundService");
};

} // namespace

// A play without a loop count makes one pass. A count of 3 makes three passes within a single
// backend play, so exactly one play call is expected per case.
TEST_F(SoundAssetTest, PlayArgumentsChooseStartAndLoops) {
    struct Case {
        const char* what;
        std::function<void(ISoundAsset&)> play;
        double start;
        int plays; // as the backend counts them
    };
    const Case cases[] = {
        {"no argument", [](ISoundAsset& a) { a.playSound(); }, 0, 1},
        {"none as the position", [](ISoundAsset& a) { a.playSound(std::nullopt); }, 0, 1},
        {"a position", [](ISoundAsset& a) { a.playSound(2000); }, 2000, 1},
        {"a position and a loop count", [](ISoundAsset& a) { a.playSound(0, 3); }, 0, 3},
        {"none and a loop count", [](ISoundAsset& a) { a.playSound(std::nullopt, 2); }, 0, 2},
    };
    // The sound is 5000 ms long so that the start at 2000 lies inside it.
    auto a = asset(5000);
    for (const Case& c : cases) {
        backend->clearCalls();
        c.play(*a);
        const auto plays = calls("play");
        ASSERT_EQ(plays.size(), 1u) << c.what;
        EXPECT_EQ(plays[0].startMs, c.start) << c.what;
        EXPECT_EQ(plays[0].plays, c.plays) << c.what;
        // Stopping silences the channel before the next case starts, so the plays of different
        // cases do not overlap.
        a->stopSound();
    }
}

// The steps run in order on one asset, each from the state the previous one left. Every step is
// checked for the events it raised and for the slot the next play would take. A play moves that
// slot on by one, wrapping after slot 4, and a stop or destroy returns it to 0. Pausing and
// playing to the end leave it alone.
TEST_F(SoundAssetTest, EventsAndSlotsThroughItsLife) {
    auto a = asset(1000);
    EventLog log(*a);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        std::size_t nextSlot;
    };
    const std::vector<std::string> six(6, Ev::SOUND_PLAYING);
    const std::vector<std::string> sixDone(6, Ev::SOUND_COMPLETE);
    const Step steps[] = {
        {"play", [&] { a->playSound(); }, {Ev::SOUND_PLAYING}, 1},
        {"pause", [&] { a->pauseSound(); }, {Ev::SOUND_PAUSED}, 1},
        {"pause again", [&] { a->pauseSound(); }, {}, 1},
        {"play while paused ignores its position",
         [&] {
             a->playSound(700);
             // The loop had not advanced when the sound was paused, so the stored position is 0
             // and the 700 has no effect.
             EXPECT_EQ(calls("play").back().startMs, 0);
         },
         {Ev::SOUND_PLAYING}, 2},
        {"play to the end", [&] { loop.advance(1000); }, {Ev::SOUND_COMPLETE}, 2},
        {"stop", [&] { a->stopSound(); }, {Ev::SOUND_STOPPED}, 0},
        {"stop while nothing plays", [&] { a->stopSound(); }, {Ev::SOUND_STOPPED}, 0},
        {"six overlapping plays",
         [&] {
             // The comma keeps both calls in the loop body, so the plays start 10 ms apart. They
             // take slots 0, 1, 2, 3, 4 and 0, which leaves slot 1 next. The last one ends 1050 ms
             // after the first began, inside the 60 + 1000 ms that have passed by the end of the
             // next step.
             for (int i = 0; i < 6; ++i) a->playSound(), loop.advance(10);
         },
         six, 1},
        {"all six end, the replaced one too", [&] { loop.advance(1000); }, sixDone, 1},
        {"six more, then stop", [&] {
             // These plays begin at slot 1 and wrap round to it again, so one of them is
             // displaced. The stop reaches that one too, and the 2000 ms that follow add no
             // completion.
             for (int i = 0; i < 6; ++i) a->playSound();
             a->stopSound();
             loop.advance(2000);
         },
         [&] {
             // Six plays are followed by one stopped event for the asset, not one per channel.
             auto v = six;
             v.push_back(Ev::SOUND_STOPPED);
             return v;
         }(),
         0},
        {"destroy", [&] { a->playSound(); a->destroy(); },
         {Ev::SOUND_PLAYING, Ev::SOUND_STOPPED, Ev::SOUND_DESTROYED}, 0},
        {"play after destroy", [&] { a->playSound(); }, {Ev::SOUND_UNAVAILABLE}, 0},
        {"destroy again", [&] { a->destroy(); }, {}, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(log.take(), step.events) << step.what;
        EXPECT_EQ(a->slots().currentSlot(), step.nextSlot) << step.what;
    }
    EXPECT_EQ(backend->playingCount(), 0u);
    EXPECT_FALSE(a->isLoaded());
    // Destroying also lets go of the sound, it does not just silence it.
    EXPECT_EQ(a->sound(), nullptr);
}

// A listener added after creation has missed the loaded event, so a caller that hands over a ready
// sound has to ask isLoaded instead of waiting for it.
TEST_F(SoundAssetTest, AnAssetOverASoundIsReadyBeforeAnyoneListens) {
    auto s = sound(1234);
    auto a = std::dynamic_pointer_cast<SoundAsset>(group->addSoundAsset(s, 0.4));
    EventLog log(*a);
    loop.drain();
    EXPECT_THAT(log.ids, IsEmpty()) << "soundLoaded went out inside addSoundAsset";
    EXPECT_TRUE(a->isLoaded());
    EXPECT_EQ(a->duration(), 1234u);
    EXPECT_EQ(a->sound(), s);
    EXPECT_EQ(a->volume(), 0.4);
    EXPECT_EQ(a->name(), "soundAsset_");
    EXPECT_EQ(a->assetId(), "");
    EXPECT_EQ(a->group(), group);
    // rfind with position 0 gives 0 only when the text begins with the prefix, so the rest of the
    // identifier is left open.
    EXPECT_EQ(a->uniqueIdentifier().rfind("SoundAsset", 0), 0u);
}

// Muting silences the channels but leaves the asset's own volume at 0.6, which is how the second
// muteSound call can bring it back. One call serves both directions, so a caller that needs a
// certain state has to look at muted() first.
TEST_F(SoundAssetTest, MuteIsAToggleAndNewPlaysTakeVolumeAndMute) {
    auto a = asset(1000);
    a->setVolume(0.6);
    a->playSound();
    const auto first = calls("play").back().play;
    EXPECT_DOUBLE_EQ(calls("play").back().transform.volume, 0.6) << "a new play takes the asset's volume";
    a->muteSound();
    EXPECT_TRUE(a->muted());
    EXPECT_EQ(backend->transformOf(first).volume, 0);
    a->playSound();
    EXPECT_EQ(calls("play").back().transform.volume, 0) << "a new play of a muted asset is silent";
    a->muteSound();
    EXPECT_FALSE(a->muted());
    EXPECT_DOUBLE_EQ(backend->transformOf(first).volume, 0.6);
    EXPECT_DOUBLE_EQ(a->volume(), 0.6);
}

TEST_F(SoundAssetTest, AListenerMayEndTheAssetInsideItsEvents) {
    // The group drops its hold on destroy and the test holds none: the
    // asset ends inside its own completion.
    std::weak_ptr<ISoundAsset> weak;
    {
        auto a = group->addSoundAsset(sound(100));
        // Set before the listener is made, because the lambda copies it. The copy is weak so that
        // the listener does not own the very asset that holds the listener, which would keep the
        // asset alive for good.
        weak = a;
        a->addEventListener(Ev::SOUND_COMPLETE, rt::Callback::fromFunction([weak](rt::Event&) {
            if (auto self = weak.lock()) self->destroy();
        }));
        a->playSound();
        a->playSound();
    }
    // Both plays are due at 100. The first completion destroys the asset, which stops the other
    // play, and once the listener returns nobody in the test holds the asset. Whatever runs after
    // the event cannot count on an outside owner.
    loop.advance(100);
    EXPECT_TRUE(weak.expired());
    EXPECT_THAT(group->assets(), IsEmpty());
    EXPECT_EQ(backend->playingCount(), 0u);
}

namespace {

// Refuses every play, as a device without free channels would.
class RefusingBackend : public rt::VirtualSoundBackend {
public:
    // A play id of 0 says that no channel was given. The completion callback is dropped here, so
    // it does not run later either.
    PlayId play(SoundId, double, int, const rt::SoundTransform&, std::function<void()>) override { return 0; }
};

} // namespace

TEST_F(SoundAssetTest, AStartTheDeviceRefusesIsTracedAndRaisesNothing) {
    auto refusing = std::make_shared<RefusingBackend>();
    // The sound is given its own backend, so the fixture's backend is not asked to play it.
    auto s = rt::Sound::fromBytes(soundtest::makeWav(100, 8000), "refused.wav", refusing).value();
    ASSERT_TRUE(s);
    auto a = std::dynamic_pointer_cast<SoundAsset>(group->addSoundAsset(s));
    EventLog log(*a);
    base::DebugCapture debug;
    a->playSound();
    EXPECT_THAT(log.ids, IsEmpty());
    // A refused start does not use up a slot: the rotation stays where it was.
    EXPECT_EQ(a->slots().currentSlot(), 0u);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_THAT(debug.lines(), ElementsAre(::testing::HasSubstr("could not start")));
}

namespace {

class SoundFileTest : public SoundAssetTest {
protected:
    SoundFileTest() {
        loaderService->answers["./sounds/pop.mp3"] = {FileAnswer::Sound, soundtest::makeMp3(10)};
        // This file is found and delivered but does not decode, unlike missing.mp3, where the load
        // itself fails.
        loaderService->answers["./sounds/broken.mp3"] = {FileAnswer::Sound, soundtest::Bytes(64, 0x42)};
        loaderService->answers["./sounds/missing.mp3"] = {FileAnswer::Fail, {}};
        loaderService->answers["./sounds/text.mp3"] = {FileAnswer::Text, {}};
        core.services["AssetLoaderService"] = loaderService;
    }

    std::shared_ptr<soundservicetest::FakeAssetLoaderService> loaderService =
        std::make_shared<soundservicetest::FakeAssetLoaderService>(&core);
};

} // namespace

// The log is attached after newSoundAsset returns and still sees one event in each case. For
// pop.wav, which has no entry in the answers, the loader fails inside loadFile, so the asset has
// to hold its error back for a later loop round. For text.mp3 the loader reports success, and the
// asset has to turn that into an error because the result is not a sound.
TEST_F(SoundFileTest, LoadsItsFileThroughAFileLoaderAfterTheCallerCouldListen) {
    struct Case {
        const char* path;
        const char* event;
    };
    const Case cases[] = {
        {"./sounds/pop.mp3", Ev::SOUND_LOADED},
        {"./sounds/missing.mp3", Ev::SOUND_LOAD_ERROR},
        {"./sounds/broken.mp3", Ev::SOUND_LOAD_ERROR},
        {"./sounds/text.mp3", Ev::SOUND_LOAD_ERROR},
        {"./sounds/pop.wav", Ev::SOUND_LOAD_ERROR}, // no loader takes it: fails inside the call
    };
    for (const Case& c : cases) {
        auto a = std::dynamic_pointer_cast<SoundAsset>(group->newSoundAsset("pop", c.path, 0.5));
        EventLog log(*a);
        EXPECT_FALSE(a->isLoaded()) << c.path;
        EXPECT_EQ(a->name(), "soundAsset_pop");
        EXPECT_EQ(loaderService->made.back()->fullFileName(), c.path);
        loop.drain();
        EXPECT_THAT(log.take(), ElementsAre(c.event)) << c.path;
        const bool loaded = std::string(c.event) == Ev::SOUND_LOADED;
        EXPECT_EQ(a->isLoaded(), loaded) << c.path;
        EXPECT_EQ(a->duration(), loaded ? 261u : 0u) << c.path; // ten frames of 26.1 ms
        EXPECT_TRUE(loaderService->made.back()->destroyed) << c.path << ": the file loader is ended";
        // A failed load does not end the asset: it still answers a play, with soundUnavailable.
        a->playSound();
        EXPECT_THAT(log.take(), ElementsAre(loaded ? Ev::SOUND_PLAYING : Ev::SOUND_UNAVAILABLE)) << c.path;
        a->destroy();
    }
}

// Without the service there is no file loader to report a failure, so the asset raises the error
// itself, late enough for the log to catch it.
TEST_F(SoundFileTest, WithoutTheAssetLoaderServiceTheLoadFailsLater) {
    core.services.erase("AssetLoaderService");
    auto a = group->newSoundAsset("pop", "./sounds/pop.mp3");
    EventLog log(*a);
    loop.drain();
    EXPECT_THAT(log.ids, ElementsAre(Ev::SOUND_LOAD_ERROR));
}

TEST_F(SoundFileTest, DestroyingOrDroppingWhileLoadingCancelsTheLoad) {
    auto a = group->newSoundAsset("pop", "./sounds/pop.mp3");
    EventLog log(*a);
    // The service still owns the file loader, so its answer goes out during the drain although the
    // asset has ended, and the log shows that the asset does not react. The stopped event precedes
    // the destroyed one even though nothing was playing.
    a->destroy();
    loop.drain();
    EXPECT_THAT(log.ids, ElementsAre(Ev::SOUND_STOPPED, Ev::SOUND_DESTROYED));
    EXPECT_FALSE(a->isLoaded());
    EXPECT_TRUE(loaderService->made.back()->destroyed);

    // An asset that nobody holds any more while its file loads.
    auto lone = SoundAsset::create(&core, "SoundService", {}, "lone", "./sounds/pop.mp3");
    // The asset was created with an empty group argument, so after the reset only the pending load
    // could keep it alive, and it must not. Dropping the asset also has to end its file loader.
    std::weak_ptr<SoundAsset> weak = lone;
    lone.reset();
    loop.drain();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(loaderService->made.back()->destroyed);
}
