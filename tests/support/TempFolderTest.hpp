#pragma once
// The fixture of a test that works in a folder of its own, `dir`: under the
// system's temporary folder, named after a prefix, the process and the
// test, and empty when the test starts. A test that passes takes it away.
// A failed one keeps it to be read (logs, frames, scene dumps), less the
// files its private application folders share with the build.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/LauncherRun.hpp"
#include "support/PrivateAppFolder.hpp"

namespace testsupport {

class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempFolderTest() override {
        std::error_code ec;
        if (!HasFailure()) {
            std::filesystem::remove_all(dir, ec);
            return;
        }
        for (const auto& app : apps_) app.removeLinked();
    }

    // A private application folder made from this build's (or `from`) at
    // `dir`/`name`; `copies` names the files beside the configuration that
    // the test rewrites (see PrivateAppFolder.hpp).
    const std::filesystem::path& privateApp(const std::vector<std::filesystem::path>& copies = {},
                                            const std::string& name = "app",
                                            const std::filesystem::path& from = appFolder()) {
        return apps_.emplace_back(from, dir / name, copies).path();
    }

    std::filesystem::path dir;

private:
    std::deque<PrivateAppFolder> apps_;
};

} // namespace testsupport
