#pragma once
// The launcher's main class: the application's root display object for the
// whole run (handed to every module as the core's parentLoader). Both
// launcher builds share this start road:
//
//   1. construction builds the splash picture (background stretched to
//      1.5 x the screen, the logo and caption over it, drawn once into a
//      bitmap that stays the root's lowest child for good);
//   2. on the stage: the resize step runs exactly once (later resizes are
//      ignored), then the stage is aligned top-left and not scaled;
//   3. the resize step reads "./flashvars.xml";
//   4. with the configuration read, the CoreLoader is created: loading
//      screen, Core, loading;
//   5. when all content is loaded the loader hands the core back and the
//      root keeps it.
//
// A missing or malformed configuration file stops the start there, with a
// plain error notice over the splash and a trace line; no core is made,
// since the data root and every other setting would be unknown.

#include <memory>
#include <string>

#include "core/Core.hpp"
#include "launcher/CoreLoader.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/loop/Timer.hpp"

namespace rt {
class Bitmap;
class URLLoader;
} // namespace rt

namespace launcher {

class ErrorNotice;

struct LaunchSettings {
    // The stage is shown in a desktop window that scales it to fit. The
    // stage then keeps its size (the device's screen) and its scale mode, so
    // the window letterboxes the screen instead of resizing the stage to
    // the window; only the alignment is set.
    bool windowScalesStage = false;
    // How the core starts loading (tests); continueLoadingTheFramework()
    // when empty.
    CoreLoader::CoreStarter startCore;
};

class LauncherRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    static constexpr const char* CONFIGURATION_FILE = "./flashvars.xml";

    enum class State {
        Splash,                // constructed, showing the splash
        ReadingConfiguration,  // on the stage, reading the configuration
        CoreLoading,           // core loader created: loading screen up
        CoreStored,            // all content loaded, core kept
        Stopped,               // the configuration could not be read
    };

    ~LauncherRoot() override;

    State state() const { return state_; }
    // The end of the run, before the runtime goes: the loading screen and
    // the configuration read stop, the core releases the modules and goes
    // last. Idempotent.
    void shutdown();
    // Called by the core loader when all content is loaded.
    void onCoreLoaded(const std::shared_ptr<core::Core>& core, const rt::xml::Document& services,
                      const rt::xml::Document& utilities);

    const std::shared_ptr<core::Core>& core() const { return core_; }
    CoreLoader* coreLoader() const { return coreLoader_.get(); }
    rt::Bitmap* splash() const { return splash_.get(); }
    ErrorNotice* errorNotice() const { return errorNotice_.get(); }
    // The parsed configuration, once read.
    const rt::xml::Document* configuration() const { return configuration_.get(); }

    // The splash art for a screen size before it is drawn: background
    // stretched to 1.5 x the screen, the logo scaled by the background's
    // horizontal scale and centred horizontally with its bottom on the
    // middle line (its centre there when centredVertically), the caption
    // scaled alike, centred, under the logo.
    static std::shared_ptr<rt::Sprite> buildSplashArt(rt::Point screen, bool centredVertically);

protected:
    LauncherRoot(std::string className, LaunchSettings settings);

    // The derived constructor's last step: builds the splash (or takes the
    // picture an earlier start drew for this screen, SplashCache.hpp) and
    // waits for the stage.
    void start();

    // What the two builds do differently.
    virtual bool centresSplashLogo() const = 0;
    // The steps of the resize step after starting the configuration read.
    virtual void resizeStepExtras() {}
    // The configuration has been read and checked; the core loader follows.
    virtual void configurationRead(const rt::xml::Document&) {}
    virtual std::string versionNumber() const = 0;
    virtual std::string applicationIdentifier() const = 0;
    virtual bool deviceFlag() const = 0;

    // "[DorvelCat] (method) text" on the debug output.
    void trace(const char* method, const std::string& text) const;

private:
    void onAddedToStage(rt::Event& event);
    void onStageResize(rt::Event& event);
    void resizeStep();
    void onConfigurationLoaded(rt::Event& event);
    void onConfigurationFailed(rt::Event& event);
    void stop(const char* message);

    std::string className_;
    LaunchSettings settings_;
    State state_ = State::Splash;
    std::shared_ptr<rt::Bitmap> splash_;
    // Draws the splash picture's part beyond the screen, a while after the start.
    std::unique_ptr<rt::Timer> splashRest_;
    static constexpr int kSplashRestDelayMs = 1000;
    // The colour the splash's background and the app's backdrops end in at
    // their bottom edge.
    static constexpr std::uint32_t BACKDROP_COLOUR = 0x3A1C71;
    std::unique_ptr<rt::URLLoader> configurationLoader_;
    std::unique_ptr<rt::xml::Document> configuration_;
    std::unique_ptr<CoreLoader> coreLoader_;
    std::shared_ptr<core::Core> core_;
    std::shared_ptr<ErrorNotice> errorNotice_;
};

} // namespace launcher
