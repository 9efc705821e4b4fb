#pragma once
// Brings the framework up for a launcher: puts the loading screen on the
// launcher root, creates the Core and hands it what the launcher gathered,
// starts loading, shows the core's progress on the bar, and takes the
// loading screen away 2000 ms after the first "all content loaded"
// announcement.
//
// Bar: 0.1 + 0.9 * (2 * done / total) of the core's "progress" notices, so
// the bar is full once half the steps are done. A critical core error
// withholds the announcement for good (the core's rule); the loader then
// keeps the loading screen up and shows a plain error on it, so the player
// is told instead of waiting for ever.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Core.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace rt {
class DisplayObjectContainer;
class Event;
} // namespace rt

namespace launcher {

class LoadingScreen;

class CoreLoader : public rt::Object {
public:
    // Called once, when all content is loaded, with the core and the two
    // module list documents (which always arrive empty).
    using CoreLoadedCallback = std::function<void(const std::shared_ptr<core::Core>& core,
                                                  const rt::xml::Document& services,
                                                  const rt::xml::Document& utilities)>;
    // Starts the core's loading; by default continueLoadingTheFramework().
    // Tests drive the core's events themselves instead.
    using CoreStarter = std::function<void(core::Core& core)>;

    // The core's share of the bar.
    static constexpr double CORE_PERCENTAGE = 0.1;
    static constexpr std::int64_t REMOVE_DELAY_MS = 2000;

    enum class State { Loading, Loaded, Done };

    // root: the launcher root; its getScreenResolution() (core::ILauncherRoot)
    // sizes the loading screen. configuration may be null.
    CoreLoader(rt::DisplayObjectContainer& root, CoreLoadedCallback onCoreLoaded, std::string versionNumber,
               std::string applicationIdentifier, const rt::xml::Document* configuration = nullptr,
               bool isDevice = false, CoreStarter start = {});
    ~CoreLoader() override;
    CoreLoader(const CoreLoader&) = delete;
    CoreLoader& operator=(const CoreLoader&) = delete;

    // The bar's value for a progress notice of `done` steps out of `total`
    // (before the screen clamps it); a total of 0 counts nothing yet.
    static double barValue(std::int64_t done, std::int64_t total);

    State state() const { return state_; }
    const std::shared_ptr<core::Core>& core() const { return core_; }
    // Null once the screen is gone.
    LoadingScreen* loadingScreen() const { return screen_.get(); }
    const std::string& versionNumber() const { return versionNumber_; }
    const std::string& applicationIdentifier() const { return applicationIdentifier_; }
    bool isDevice() const { return isDevice_; }

private:
    void onProgress(rt::Event& event);
    void onAllCoreContentLoaded(rt::Event& event);
    void onCoreCriticalError(rt::Event& event);
    // A report of the modules that the app cannot go on (the error
    // service's most severe ones), while loading.
    void onStartupFailure(const std::string& errorMessage);
    void removeLoadingScreen();

    rt::DisplayObjectContainer& root_;
    CoreLoadedCallback onCoreLoaded_;
    std::string versionNumber_;
    std::string applicationIdentifier_;
    bool isDevice_;
    std::shared_ptr<LoadingScreen> screen_;
    std::shared_ptr<core::Core> core_;
    State state_ = State::Loading;
    rt::EventLoop* loop_ = nullptr;
    rt::EventLoop::TimerId removeDelay_ = 0;
    // The modules' reports stopped start-up (the announcement may still
    // come and end that).
    bool stoppedByModules_ = false;
};

} // namespace launcher
