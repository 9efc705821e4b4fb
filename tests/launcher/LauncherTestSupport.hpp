/*
 * Sets up the global surroundings of a launcher test and takes them down when the helper goes out
 * of scope. VirtualLoop, ScopedProfile and TempAppFolder each change a process-wide runtime
 * setting, so they have to outlive the code under test. TestRoot serves where a root is asked for
 * its screen size, and dispatchProgress sends a core a made-up progress event.
 */
#pragma once
// Helpers of the launcher's unit tests: a virtual-clock loop, a device
// profile for the length of a test, a temporary application folder, and a
// launcher root stand-in with a fixed screen size.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "contracts/ICore.hpp"
#include "contracts/events/CoreContentProgressEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/DeviceProfile.hpp"

namespace launchertest {

class VirtualLoop {
public:
    VirtualLoop() { rt::EventLoop::install(&loop); }
    ~VirtualLoop() { rt::EventLoop::install(nullptr); }
    rt::EventLoop loop{rt::ClockMode::Virtual};
};

class ScopedProfile {
public:
    explicit ScopedProfile(const std::string& name) { EXPECT_TRUE(rt::platform::select(name)) << name; }
    explicit ScopedProfile(rt::platform::DeviceProfile p) { rt::platform::setProfile(std::move(p)); }
    // Goes back to "desktop" and not to the profile found before, so the end of an inner scope
    // also ends the outer one's choice.
    ~ScopedProfile() { (void)rt::platform::select("desktop"); }
};

class TempAppFolder {
public:
    TempAppFolder() : previous_(rt::fs::appFolder()) {
        // The process id keeps parallel runs apart, the counter the folders within one run.
        folder_ = std::filesystem::temp_directory_path() /
                  ("launcher-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        rt::fs::setAppFolder(folder_);
    }
    ~TempAppFolder() {
        rt::fs::setAppFolder(previous_);
        std::filesystem::remove_all(folder_);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// A launcher root with a fixed screen size.
class TestRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    explicit TestRoot(rt::Point screen) : screen_(screen) {}
    rt::Point getScreenResolution() const override { return screen_; }

private:
    rt::Point screen_;
};

inline void dispatchProgress(core::ICore& core, std::int64_t done, std::int64_t total) {
    core::events::CoreContentProgressEvent e("progress", done, total, "MODULE_COMPLETE_LOAD", "AlphaService");
    core.dispatchEvent(e);
}

} // namespace launchertest
