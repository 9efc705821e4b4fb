// The game's sound player through the real sound service on the recording
// sound backend under the virtual clock, with the shipped sounds: lazily
// made assets, the "mute" item, the cascade sound by multiplier and the
// background loop.

#include <algorithm>

#include "subApplications/quarklab/EngineTestSupport.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "services/soundService/SoundService.hpp"
#include "services/soundService/interfaces/ISoundAsset.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab::test {
namespace {

using SM = SoundManager;

class GameSoundTest : public EngineTest {
protected:
    GameSoundTest() : loop(rt::ClockMode::Virtual) {
        rt::EventLoop::install(&loop);
        core.services["EventDispatcherService"] = bus;
    }
    ~GameSoundTest() override { rt::EventLoop::install(nullptr); }

    void SetUp() override {
        EngineTest::SetUp();
        rt::sound::setBackend(backend);
        service = std::make_shared<services::soundService::SoundService>();
        core.services["SoundService"] = service;
        service->setBaseProperties(&core, "SoundService", 118, [](const std::string&) {});
        service->coreInit();
        service->init();
        savedDir = HeadlessGame::subApplicationsDir;
        HeadlessGame::subApplicationsDir = std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications";
        load(oneLevel({"3,3,3", "3,3,3", "3,3,3"}));
        game.buildLevel();
        References::soundService = service;
        SM::reset();
        SM::init();
        game.calls.clear();
    }
    void TearDown() override {
        SM::reset();
        References::soundService.reset();
        HeadlessGame::subApplicationsDir = savedDir;
        EngineTest::TearDown();
        core.services.erase("SoundService");
        service.reset();
        backend->stopAll();
        rt::sound::setBackend(nullptr);
    }

    int count(const std::string& op) const {
        return static_cast<int>(std::count_if(backend->calls().begin(), backend->calls().end(),
                                              [&](const auto& c) { return c.op == op; }));
    }
    // The ids the game's asset group was asked for, in order.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& c : game.calls)
            if (c.rfind("getSound ", 0) == 0) out.push_back(c.substr(9));
        return out;
    }

    rt::EventLoop loop;
    std::shared_ptr<rt::VirtualSoundBackend> backend = std::make_shared<rt::VirtualSoundBackend>();
    fakes::FakeCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    std::shared_ptr<services::soundService::SoundService> service;
    std::string savedDir;
};

TEST_F(GameSoundTest, AssetsAreMadeOnTheFirstPlayAndOverlapOnFiveChannels) {
    EXPECT_TRUE(SM::cache().empty());
    SM::playSound("selectAtom");
    ASSERT_EQ(SM::cache().size(), 1u);
    EXPECT_EQ(asked(), std::vector<std::string>{"selectAtom"});
    EXPECT_EQ(count("play"), 1);
    EXPECT_EQ(SM::cache().at("selectAtom")->volume(), 1);
    // Played again before it ends, each play overlaps the others.
    for (int i = 0; i < 5; ++i) SM::playSound("selectAtom");
    EXPECT_EQ(asked().size(), 1u) << "the asset is made once";
    EXPECT_EQ(count("play"), 6);
    // An id the main asset group does not hold plays nothing.
    SM::playSound("noSuchSound");
    EXPECT_EQ(SM::cache().count("noSuchSound"), 0u);
    EXPECT_EQ(count("play"), 6);
    // init starts a new, empty cache.
    SM::init();
    EXPECT_TRUE(SM::cache().empty());
}

TEST_F(GameSoundTest, NothingIsMadeOrPlayedWhileMuted) {
    game.consumables["mute"] = 1;
    SM::playSound("moveSwap");
    SM::playBGSound();
    EXPECT_TRUE(SM::cache().empty());
    EXPECT_EQ(count("play"), 0);
    EXPECT_TRUE(asked().empty());
}

TEST_F(GameSoundTest, CascadeSoundFollowsTheMultiplier) {
    const struct {
        int multiplier;
        const char* id;  // nullptr: nothing
    } cases[] = {{0, nullptr}, {1, nullptr}, {2, "cascadeB"}, {5, "cascadeE"}, {10, "cascadeJ"}, {11, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        game.calls.clear();
        const int plays = count("play");
        ScoreManager::_cascadeMultiplier = c.multiplier;
        SM::playCascadeSound();
        EXPECT_EQ(asked(), c.id ? std::vector<std::string>{c.id} : std::vector<std::string>{});
        EXPECT_EQ(count("play"), plays + (c.id ? 1 : 0));
    }
}

TEST_F(GameSoundTest, BackgroundTrackLoopsAsOneCopy) {
    SM::playBGSound();
    SM::playBGSound();  // already playing: no second copy
    ASSERT_EQ(SM::cache().count("bgMusic"), 1u);
    const auto track = SM::cache().at("bgMusic");
    EXPECT_EQ(count("play"), 1);
    const std::int64_t length = track->duration();
    ASSERT_GT(length, 1000);
    // Each end starts it again.
    loop.runUntil(loop.now() + length + 5);
    EXPECT_EQ(count("play"), 2);
    EXPECT_TRUE(track->isPlaying());
    SM::playBGSound();
    EXPECT_EQ(count("play"), 2);
    loop.runUntil(loop.now() + length);
    EXPECT_EQ(count("play"), 3);
    // Stopped, it stays stopped until asked again.
    SM::stopBGSound();
    loop.runUntil(loop.now() + 3 * length);
    EXPECT_EQ(count("play"), 3);
    SM::playBGSound();
    EXPECT_EQ(count("play"), 4);
    // Muted at its end, the loop ends.
    game.consumables["mute"] = 1;
    loop.runUntil(loop.now() + length + 5);
    EXPECT_EQ(count("play"), 4);
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(GameSoundTest, SoundSwitchStopsEverythingAndTurnsTheTrackBackOn) {
    // The state the program starts with: switching to it does nothing.
    SM::changeSoundState(0);
    EXPECT_EQ(count("play"), 0);
    SM::playBGSound();
    SM::playSound("triggerBlast");
    EXPECT_EQ(backend->playingCount(), 2u);
    // The sound button: the item, stopAllSounds, then the new state.
    game.consumables["mute"] = 1;
    SM::stopAllSounds();
    SM::changeSoundState(1);
    EXPECT_EQ(backend->playingCount(), 0u);
    EXPECT_EQ(SM::audioState(), 1);
    SM::playSound("triggerBlast");
    EXPECT_EQ(backend->playingCount(), 0u);
    game.consumables["mute"] = 0;
    SM::stopAllSounds();
    SM::changeSoundState(0);
    EXPECT_EQ(backend->playingCount(), 1u);
    EXPECT_TRUE(SM::cache().at("bgMusic")->isPlaying());
}

} // namespace
} // namespace quarklab::test
