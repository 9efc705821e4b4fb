// The sound service: start-up, the registry of groups and the operations on
// all of them, the module file, and a play through the audio device
// backend on SDL's dummy driver.

#include <gmock/gmock.h>

#include <cstdlib>

#include "SoundTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/sound/SdlMixerBackend.hpp"
#include "services/soundService/SoundGroup.hpp"
#include "services/soundService/SoundService.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using services::soundService::SoundService;
using services::soundService::interfaces::ISoundAsset;
using services::soundService::interfaces::ISoundGroup;
using services::soundService::interfaces::ISoundService;
using Ev = services::soundService::events::SoundServiceEvent;

namespace {

// Gives each test a service that has already started and sits in the fake core, on top of the base
// fixture's virtual clock and recording backend.
class SoundServiceTest : public soundservicetest::SoundFrameworkTest {
protected:
    void SetUp() override {
        // The base goes first: it installs the loop and the sound backend and resets Report, so
        // the service starts in a clean setting.
        SoundFrameworkTest::SetUp();
        service = std::make_shared<SoundService>();
        core.services["SoundService"] = service;
        // The callback collects the reported names instead of counting them, so a test sees both
        // who became ready and how often.
        service->setBaseProperties(&core, "SoundService", 118, [this](const std::string& name) { ready.push_back(name); });
        service->coreInit();
        service->init();
    }
    void TearDown() override {
        // The core's map and the fixture each own the service. Both let go here, before the base
        // TearDown takes away the backend and the loop.
        core.services.erase("SoundService");
        service.reset();
        SoundFrameworkTest::TearDown();
    }

    // A group with one asset of the given length.
    std::pair<std::shared_ptr<ISoundGroup>, std::shared_ptr<ISoundAsset>> groupWithSound(int ms) {
        auto group = service->addSoundGroup();
        // The asset gets no volume of its own. Its sound belongs to the recording backend, so a
        // play lasts exactly `ms` on the virtual clock.
        return {group, group->addSoundAsset(sound(ms))};
    }

    std::shared_ptr<SoundService> service;
    std::vector<std::string> ready;
};

} // namespace

TEST_F(SoundServiceTest, StartsReadyAtOnceWithoutDependencies) {
    EXPECT_THAT(ready, ElementsAre("SoundService"));
    EXPECT_EQ(service->serviceVersion(),
              "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
              "libraries, debug = false.");
    // The lookup goes by interface type, and must give back the very object that SetUp registered.
    EXPECT_EQ(core.getInstanceByInterface<ISoundService>(), service);
}

TEST_F(SoundServiceTest, OperationsOnAllSoundsReachEveryGroupInOrder) {
    auto [g1, a1] = groupWithSound(1000);
    auto [g2, a2] = groupWithSound(2000);
    EXPECT_THAT(service->groups(), ElementsAre(g1, g2));
    EXPECT_EQ(g1->serviceName(), "SoundService");
    EXPECT_EQ(g1->viewID(), -1);

    service->playAllSounds();
    // Fatal on a wrong count, because the next line reads entries 0 and 1.
    ASSERT_EQ(calls("play").size(), 2u);
    // The sound of a1 was made before that of a2, so the lower number in the first call shows that
    // g1 played first.
    EXPECT_LT(calls("play")[0].sound, calls("play")[1].sound) << "registry order";
    service->globalVolume(0.25);
    EXPECT_EQ(a1->volume(), 0.25);
    EXPECT_EQ(a2->volume(), 0.25);
    service->muteAllSounds();
    EXPECT_TRUE(a1->muted() && a2->muted());
    // Muting is a toggle: the first call mutes both assets and this second one brings both back.
    service->muteAllSounds();
    EXPECT_FALSE(a1->muted() || a2->muted());
    service->pauseAllSounds();
    EXPECT_EQ(backend->playingCount(), 0u);
    // Plays again after the pause, so that the stop has running sounds to end. Without this, the
    // count would be 0 already.
    service->playAllSounds();
    service->stopAllSounds();
    EXPECT_EQ(backend->playingCount(), 0u);
}

TEST_F(SoundServiceTest, ADestroyedGroupLeavesTheRegistry) {
    auto [g1, a1] = groupWithSound(1000);
    auto [g2, a2] = groupWithSound(1000);
    auto keep = a1; // a holder of the asset keeps the object, not the group's
    // Only g1 is destroyed. The test still holds g1 and a1, so the group has to leave the registry
    // through destroy() and not through the end of its last reference.
    g1->destroy();
    EXPECT_THAT(service->groups(), ElementsAre(g2));
    // Started directly, so that stopAllSounds has something to stop and is shown to work after a
    // group has gone.
    a2->playSound();
    service->stopAllSounds();
    EXPECT_FALSE(a2->isPlaying());
    // a2's own play was recorded too. Left in the log, it would make the count below 2 instead of
    // 1.
    backend->clearCalls();
    service->playAllSounds();
    EXPECT_EQ(calls("play").size(), 1u) << "only the group still registered plays";
}

// The module file, loaded as the core loads it. No other instance of the
// service may live meanwhile.
TEST(SoundServiceModuleFile, LoadsAsAServiceWithoutDependencies) {
    base::DebugCapture debug;
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    auto result = loader.load("./services/SoundService.so");
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<base::IBase>();
    ASSERT_TRUE(module);
    fakes::FakeCore core;
    // No ready callback is given and neither coreInit nor init is run, so the checks below cover
    // what the module knows before it starts.
    module.value()->setBaseProperties(&core, "SoundService", 118);
    EXPECT_EQ(module.value()->toString(), "services.soundService::SoundService");
    EXPECT_THAT(module.value()->getDependencyList(), IsEmpty());
    // The cast crosses the border of the shared library, so it works only if both sides agree on
    // the type information of the interface.
    EXPECT_TRUE(std::dynamic_pointer_cast<ISoundService>(module.value()));
}

// The audio device on SDL's dummy driver, which consumes audio at real
// speed: this waits about 150 ms of real time.
TEST(SoundServiceOnTheAudioDevice, PlaysASoundToItsEnd) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::EventLoop loop{rt::ClockMode::Real};
    rt::EventLoop::install(&loop);
    auto opened = rt::SdlMixerBackend::open();
    ASSERT_TRUE(opened) << opened.error().message;
    auto device = opened.value();
    // Installed before the sound is made: unlike the fixture's helper, the fromBytes call below
    // names no backend.
    rt::sound::setBackend(device);
    {
        // The core, service, group and asset live in this inner block, so they are released before
        // the backend and the loop are removed after it.
        fakes::FakeCore core;
        core.services["EventDispatcherService"] =
            std::make_shared<services::eventDispatcherService::EventDispatcherService>();
        auto service = std::make_shared<SoundService>();
        service->setBaseProperties(&core, "SoundService", 118);
        service->coreInit();
        auto group = service->addSoundGroup();
        auto loaded = rt::Sound::fromBytes(soundtest::makeWav(150, 22050), "chime.wav");
        ASSERT_TRUE(loaded) << loaded.error().describe();
        auto asset = group->addSoundAsset(loaded.value(), 0.5);
        // The listeners keep a reference to this vector, so it has to exist for as long as the
        // asset can raise these two events.
        std::vector<std::string> events;
        for (const char* id : {Ev::SOUND_PLAYING, Ev::SOUND_COMPLETE})
            asset->addEventListener(id, rt::Callback::fromFunction([&events, id](rt::Event&) { events.push_back(id); }));
        asset->playSound();
        EXPECT_TRUE(asset->isPlaying());
        // A deadline of 3000 ms, twenty times the length of the sound, ends the wait if an event
        // never comes. The missing event then shows in the comparison below.
        const std::int64_t limit = loop.now() + 3000;
        while (events.size() < 2 && loop.now() < limit) loop.runOnce(20);
        EXPECT_THAT(events, ElementsAre(Ev::SOUND_PLAYING, Ev::SOUND_COMPLETE));
        EXPECT_FALSE(asset->isPlaying());
        group->destroy();
    }
    // The backend and the loop are process-wide settings, and `loop` is a local that ends with
    // this test, so neither may stay installed.
    rt::sound::setBackend(nullptr);
    rt::EventLoop::install(nullptr);
}
