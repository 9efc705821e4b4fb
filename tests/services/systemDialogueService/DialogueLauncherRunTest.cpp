// A real headless run of the device launcher on a copy of this build's
// application folder whose service lists carry the dialogue service and
// whose font library file is missing: the font service's severity-1 error
// comes up as the "Oops!" popup with its message, checked in the scene dump
// and in a snapshot (kept in the build folder for looking at).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/media/ImageCodec.hpp"
#include "support/PrivateAppFolder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the launcher in its folder; stderr goes to a file. The exit code.
int run(const fs::path& app, const std::vector<std::string>& options, const fs::path& log) {
    std::vector<std::string> args{(app / "DorvelCat").string(), "--verbose"};
    args.insert(args.end(), options.begin(), options.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, app.c_str());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Adds the dialogue service's entry to a service list that lacks it.
void listDialogueService(const fs::path& list) {
    std::string text = readFile(list);
    if (text.find("<name>SystemDialogueService</name>") != std::string::npos) return;
    const std::string entry =
        "\t<service>\n\t\t<name>SystemDialogueService</name>\n\t\t<id>121</id>\n\t\t<loadStage>2</loadStage>\n"
        "\t\t<onDemand>false</onDemand>\n\t</service>\n";
    text.insert(text.rfind("</services>"), entry);
    testsupport::replaceFile(list, text);
}

TEST(DialogueLauncherRun, ASeverityOneErrorOfARealRunShowsTheOopsPopup) {
    const fs::path app = fs::path(DORVEL_BINARY_DIR) / "app";
    const fs::path dir = fs::temp_directory_path() / ("dialogue-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const testsupport::PrivateAppFolder copy(app, dir / "app", {"services/services_mobile.xml"});
    listDialogueService(dir / "app/services/services_mobile.xml");
    fs::remove(dir / "app/fonts.so");

    const fs::path frame = dir / "frame.png", scene = dir / "scene.txt", log = dir / "stderr.txt";
    const int code = run(dir / "app",
                         {"--headless", "--virtual-clock", "--device-profile", "ios-phone", "--run-for", "6000",
                          "--storage-dir", (dir / "storage").string(), "--snapshot", "5000:" + frame.string(),
                          "--dump-scene", "5000:" + scene.string()},
                         log);
    EXPECT_EQ(code, 0) << readFile(log);
    const std::string dump = readFile(scene);
    EXPECT_THAT(dump, HasSubstr("text=\"Oops!\""));
    EXPECT_THAT(dump, HasSubstr("text=\"Nimbo Font library failed to load\""));
    EXPECT_THAT(dump, HasSubstr("PopupBlocker name=popupBlocker"));

    // The picture shows the popup: the OK button's yellow below the middle.
    auto image = rt::loadImageFile(frame.string());
    ASSERT_TRUE(image) << image.error().describe();
    const fs::path kept = fs::path(DORVEL_BINARY_DIR) / "tests/snapshots/systemDialogueService";
    fs::create_directories(kept);
    fs::copy_file(frame, kept / "launcher-run-oops-ios-phone.png", fs::copy_options::overwrite_existing);
    // Where the popup is, from the dump; its header band is light, its OK
    // button yellow.
    std::smatch popup;
    ASSERT_TRUE(std::regex_search(dump, popup, std::regex(R"(OkOnlyPopup x=([-0-9.]+) y=([-0-9.]+) w=([0-9.]+) h=([0-9.]+))")));
    const double x = std::stod(popup[1]), y = std::stod(popup[2]), w = std::stod(popup[3]), h = std::stod(popup[4]);
    auto rgb = [&](double px, double py) { return image.value()->getPixel(int(px), int(py)) & 0xFFFFFF; };
    const std::uint32_t band = rgb(x + 30, y + 0.08 * h);
    EXPECT_GT((band >> 16) & 0xFF, 230u) << std::hex << band;  // cream, over a sky-blue screen
    EXPECT_GT((band >> 8) & 0xFF, 210u) << std::hex << band;
    const std::uint32_t button = rgb(x + w / 2 + 30, y + h - 10);
    EXPECT_GT((button >> 16) & 0xFF, 200u) << std::hex << button;
    EXPECT_LT(button & 0xFF, 120u) << std::hex << button;
    if (!HasFailure()) fs::remove_all(dir);
    else copy.removeLinked();
}

} // namespace
