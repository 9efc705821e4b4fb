/*
 * Runs the core's start behind a loading screen, moving from Loading to Loaded at the content
 * announcement and to Done when the delayed removal of the screen has run. The constructor sets up
 * screen, core, settings and listeners in that order and then starts the loading; events drive the
 * rest. Failures arrive by two roads, the core's critical error and the start-up failure listener.
 * Both mark the start as fatal and show an error, but only a failure from the second road can be
 * lifted by a later announcement.
 */
#include "launcher/CoreLoader.hpp"

#include "base/DebugOutput.hpp"
#include "base/StartupFailure.hpp"
#include "contracts/events/AllCoreContentLoadedEvent.hpp"
#include "contracts/events/CoreContentProgressEvent.hpp"
#include "contracts/events/CoreCriticalErrorEvent.hpp"
#include "launcher/ErrorNotice.hpp"
#include "launcher/LoadingScreen.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/platform/DeviceProfile.hpp"

namespace launcher {

namespace {

constexpr const char* PROGRESS = rt::ProgressEvent::PROGRESS;

// The screen size the loading screen is laid out for.
rt::Point screenSizeOf(rt::DisplayObjectContainer& root) {
    // The launcher's own answer comes first, then the stage if the root is on one, and the device
    // profile as the last resort.
    if (auto* launcherRoot = dynamic_cast<core::ILauncherRoot*>(&root)) return launcherRoot->getScreenResolution();
    if (rt::Stage* stage = root.stage()) return rt::Point{double(stage->stageWidth()), double(stage->stageHeight())};
    const auto& p = rt::platform::profile();
    return rt::Point{double(p.stageWidth), double(p.stageHeight)};
}

} // namespace

CoreLoader::CoreLoader(rt::DisplayObjectContainer& root, CoreLoadedCallback onCoreLoaded, std::string versionNumber,
                       std::string applicationIdentifier, const rt::xml::Document* configuration, bool isDevice,
                       CoreStarter start)
    : root_(root), onCoreLoaded_(std::move(onCoreLoaded)), versionNumber_(std::move(versionNumber)),
      applicationIdentifier_(std::move(applicationIdentifier)), isDevice_(isDevice),
      loop_(&rt::EventLoop::current()) {
    screen_ = std::make_shared<LoadingScreen>();
    const rt::Point size = screenSizeOf(root_);
    screen_->setSize(size.x, size.y, rt::platform::profile().dpi);
    screen_->displayRandomTipText();
    root_.addChild(screen_);

    core_ = std::make_shared<core::Core>();
    core_->setVersionNumber(versionNumber_);
    core_->setApplicationIdentifier(applicationIdentifier_);
    core_->setParentLoader(&root_);
    if (configuration) core_->setFlashVarsByXML(*configuration);
    // After the configuration: the flag also overwrites isMobileOrTablet.
    // (The configuration's values are not traced: they hold login data.)
    core_->setIsDevice(isDevice_);

    // All listeners are in place before the start below, so events sent while the starter is still
    // running are not lost.
    core_->addEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), this, &CoreLoader::onAllCoreContentLoaded);
    core_->addEventListener(core_->CORE_CRITICAL_ERROR_EVENT(), this, &CoreLoader::onCoreCriticalError);
    core_->addEventListener(PROGRESS, this, &CoreLoader::onProgress);
    base::setStartupFailureListener([this](const std::string& message) { onStartupFailure(message); });

    if (start) start(*core_);
    else core_->continueLoadingTheFramework();
}

CoreLoader::~CoreLoader() {
    // The failure listener, the timer and the core's handlers all point at this object, and the
    // core may live on with whoever received it in the callback. Each is therefore taken back
    // here; a removeDelay_ of 0 means that no timer is pending.
    base::setStartupFailureListener({});
    if (removeDelay_) loop_->cancel(removeDelay_);
    core_->removeEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), this, &CoreLoader::onAllCoreContentLoaded);
    core_->removeEventListener(core_->CORE_CRITICAL_ERROR_EVENT(), this, &CoreLoader::onCoreCriticalError);
    core_->removeEventListener(PROGRESS, this, &CoreLoader::onProgress);
}

double CoreLoader::barValue(std::int64_t done, std::int64_t total) {
    // With 20 steps, 5 done give 0.1 + 0.9 * 0.5 = 0.55, 10 done give 1.0, and 20 done give 1.9,
    // which is left to the screen to clamp. A total of 0 gives 0.1 and avoids the division.
    const double share = total > 0 ? 2.0 * double(done) / double(total) : 0.0;
    return CORE_PERCENTAGE + (1 - CORE_PERCENTAGE) * share;
}

void CoreLoader::onProgress(rt::Event& event) {
    auto* progress = dynamic_cast<rt::ProgressEvent*>(&event);
    if (!progress || !screen_) return;
    screen_->setProgress(barValue(progress->bytesLoaded(), progress->bytesTotal()));
    // Only the core's own notices carry a phase and a module name; a plain progress event moves
    // the bar and leaves the status text as it is.
    if (auto* notice = dynamic_cast<core::events::CoreContentProgressEvent*>(&event))
        screen_->setStatusText(notice->phase() + " " + notice->moduleName());
}

void CoreLoader::onAllCoreContentLoaded(rt::Event&) {
    // With both listeners off, a repeated announcement cannot run the callback again and late
    // progress no longer moves the bar.
    core_->removeEventListener(PROGRESS, this, &CoreLoader::onProgress);
    core_->removeEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), this, &CoreLoader::onAllCoreContentLoaded);
    state_ = State::Loaded;
    // The app started after all.
    if (stoppedByModules_) failure::clearFatal();
    stoppedByModules_ = false;
    const rt::xml::Document noServices, noUtilities;
    // Keeps this loader's core alive whatever the callback does.
    const std::shared_ptr<core::Core> loaded = core_;
    if (onCoreLoaded_) onCoreLoaded_(loaded, noServices, noUtilities);
    removeDelay_ = loop_->callLater(REMOVE_DELAY_MS, [this] { removeLoadingScreen(); });
    base::debugOutput("[CoreFilesLoader] (allCoreContentLoadedHandler) All core content loaded, ms since start: " +
                      std::to_string(loop_->now()));
}

void CoreLoader::removeLoadingScreen() {
    // The timer has fired, so the id is cleared and the destructor has nothing to cancel.
    removeDelay_ = 0;
    if (screen_) screen_->deconstruct();
    screen_.reset();
    state_ = State::Done;
}

void CoreLoader::onCoreCriticalError(rt::Event&) {
    base::warningOutput("[CoreFilesLoader] (coreCriticalErrorHandler) Failing in the core.");
    // Once loading is over, a critical error is only logged.
    if (state_ != State::Loading) return;
    failure::markFatal();
    // Makes the failure final: even if a module report came earlier, a later announcement no
    // longer clears the fatal mark.
    stoppedByModules_ = false;
    if (screen_) screen_->showError(failure::TITLE, failure::LOADING_FAILED);
}

void CoreLoader::onStartupFailure(const std::string& errorMessage) {
    // A report after the first failure is dropped. Without this check, one that follows a critical
    // core error would set stoppedByModules_ and let an announcement clear the core's fatal mark.
    if (state_ != State::Loading || failure::fatal()) return;
    base::warningOutput("[CoreFilesLoader] (startupFailureHandler) Start-up stopped: " + errorMessage);
    failure::markFatal();
    stoppedByModules_ = true;
    if (screen_) screen_->showError(failure::TITLE, failure::LOADING_FAILED);
}

} // namespace launcher
