// The title of the shipped game as each device profile draws it, headless
// on the virtual clock: the stage past the usable screen (the system bars'
// strip) shows the game's own backdrop, never the launcher's picture under
// it; and the art takes the same share of the screen on a phone and on a
// tablet, whichever resolution set of the game's art the device loads.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;

struct Profile {
    const char* name;
    int usableHeight;  // the stage's height less the system bars
};

// Phones and tablets whose stage reaches past the usable screen.
const Profile kProfiles[] = {{"android-phone", 1184}, {"ios-phone", 1096}, {"android-tablet", 1820},
                             {"ios-tablet", 2008}};

struct Title {
    rt::BitmapDataPtr picture;
    std::string scene;
};

class DeviceLook : public testsupport::TempFolderTest {
protected:
    DeviceLook() : TempFolderTest("e2e-look") {}

    // The title at 6 s on that profile, as a picture and a scene dump.
    Title title(const std::string& profile) {
        const fs::path png = dir / (profile + ".png"), scene = dir / (profile + ".txt");
        const auto run = testsupport::runLauncher(
            testsupport::appFolder(), "DorvelCat",
            {"--headless", "--virtual-clock", "--run-for", "6000", "--device-profile", profile, "--storage-dir",
             (dir / ("storage-" + profile)).string(), "--snapshot", "6000:" + png.string(), "--dump-scene",
             "6000:" + scene.string()},
            dir / (profile + "-stderr.txt"));
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        Title t;
        t.scene = testsupport::readFile(scene);
        auto decoded = rt::loadImageFile(png.string());
        if (decoded.ok()) t.picture = decoded.value();
        return t;
    }
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// The stage box of the first object of that name in a scene dump (empty
// when there is none).
Box boxOf(const std::string& scene, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(scene, m,
                           std::regex(" name=" + name + " [^\\n]*stage=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)")))
        return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

TEST_F(DeviceLook, TheStripPastTheUsableScreenIsTheGamesAndTheArtKeepsItsShare) {
    if (!fs::exists(testsupport::appFolder() / "subApplications/Quarklab/Quarklab.so"))
        GTEST_SKIP() << "the game module is not shipped in this build's application folder";
    std::vector<double> shares;
    int stripsSeen = 0;
    for (const auto& p : kProfiles) {
        SCOPED_TRACE(p.name);
        const Title t = title(p.name);
        ASSERT_TRUE(t.picture) << "no snapshot";
        const int w = t.picture->width(), h = t.picture->height();
        ASSERT_GT(h, p.usableHeight);
        // The bottom row lies in the strip. Where the title's backdrop
        // does not reach into it, the game's own backdrop colour shows
        // there, not the launcher's picture.
        const Box backdrop = boxOf(t.scene, "background");
        ASSERT_GT(backdrop.w, 0) << t.scene.substr(0, 2000);
        if (backdrop.y + backdrop.h < h) {
            ++stripsSeen;
            for (int x : {0, w / 2, w - 1})
                EXPECT_EQ(t.picture->getPixel32(x, h - 1) & 0xFFFFFF, 0x3A1C71u) << "pixel " << x << "," << h - 1;
        }
        const double play = boxOf(t.scene, "playButton").w;
        ASSERT_GT(play, 0) << t.scene.substr(0, 2000);
        // In units of the 768 x 1280 design screen that the art is drawn
        // for, scaled with its aspect kept.
        shares.push_back(play / std::min(w / 768.0, p.usableHeight / 1280.0));
    }
    EXPECT_GE(stripsSeen, 2) << "the title covered the strip on too many profiles to tell";
    // The play button has the same size on the design screen everywhere
    // (within a tenth), so a tablet's title is not a phone's drawn small.
    for (std::size_t i = 1; i < shares.size(); ++i)
        EXPECT_NEAR(shares[i] / shares[0], 1.0, 0.1) << kProfiles[i].name << " against " << kProfiles[0].name;
}

} // namespace
