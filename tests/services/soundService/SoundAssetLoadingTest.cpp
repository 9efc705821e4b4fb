// A sound asset loading its file through the real asset loader service,
// from a temporary application folder.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "SoundTestSupport.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/soundService/SoundGroup.hpp"

using ::testing::ElementsAre;
using services::soundService::SoundGroup;
using soundservicetest::EventLog;
using Ev = services::soundService::events::SoundServiceEvent;

namespace {

// Makes a temporary folder with one MP3 file the application folder for the test, and registers
// the loader service under the name that the sound asset looks up.
class SoundAssetLoadingTest : public soundservicetest::SoundFrameworkTest {
protected:
    void SetUp() override {
        SoundFrameworkTest::SetUp();
        // The application folder outlives the test, so the old one is kept here and put back in
        // TearDown.
        previousFolder = rt::fs::appFolder();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("sound-loading-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sounds");
        const auto mp3 = soundtest::makeMp3(20);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can load it.
        std::ofstream(folder / "sounds/pop.mp3", std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
        rt::fs::setAppFolder(folder);
        core.services["AssetLoaderService"] = loaderService;
        loaderService->setBaseProperties(&core, "AssetLoaderService", 104);
        loaderService->coreInit();
        loaderService->init();
    }
    void TearDown() override {
        // Restored before the removal, so the application folder does not point at a deleted
        // directory.
        rt::fs::setAppFolder(previousFolder);
        std::filesystem::remove_all(folder);
        SoundFrameworkTest::TearDown();
    }

    std::filesystem::path previousFolder;
    std::filesystem::path folder;
    std::shared_ptr<services::assetLoaderService::AssetLoaderService> loaderService =
        std::make_shared<services::assetLoaderService::AssetLoaderService>();
    std::shared_ptr<SoundGroup> group = std::make_shared<SoundGroup>(&core, "SoundService");
};

} // namespace

TEST_F(SoundAssetLoadingTest, LoadsAnMp3AndFailsForWhatTheFileLoadersRefuse) {
    struct Case {
        const char* path;
        const char* event;
    };
    const Case cases[] = {
        {"./sounds/pop.mp3", Ev::SOUND_LOADED},
        {"./sounds/missing.mp3", Ev::SOUND_LOAD_ERROR},
        {"../outside.mp3", Ev::SOUND_LOAD_ERROR},
        {"./sounds/pop.wav", Ev::SOUND_LOAD_ERROR}, // not a sound extension of the file loaders
    };
    for (const Case& c : cases) {
        auto asset = group->newSoundAsset("pop", c.path);
        // The log is attached after newSoundAsset returns, so the single expected event also shows
        // that the outcome is announced later, not inside the call.
        EventLog log(*asset);
        ASSERT_TRUE(loop.settle()) << c.path;
        loop.drain();
        EXPECT_THAT(log.take(), ElementsAre(c.event)) << c.path;
        if (std::string(c.event) == Ev::SOUND_LOADED) {
            // Twenty frames of about 26.1 ms make 522 ms, and advancing by exactly that much
            // brings the completion.
            EXPECT_EQ(asset->duration(), 522u);
            asset->playSound();
            loop.advance(522);
            EXPECT_THAT(log.take(), ElementsAre(Ev::SOUND_PLAYING, Ev::SOUND_COMPLETE));
        }
        asset->destroy();
    }
}
