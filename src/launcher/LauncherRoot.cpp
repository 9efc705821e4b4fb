#include "launcher/LauncherRoot.hpp"

#include <algorithm>
#include <cmath>

#include "base/DebugOutput.hpp"
#include "core/ServerSettings.hpp"
#include "launcher/ErrorNotice.hpp"
#include "launcher/LauncherAssets.hpp"
#include "launcher/LoadingScreen.hpp"
#include "launcher/SplashCache.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/net/URLLoader.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "services/viewService/interfaces/IViewService.hpp"

namespace launcher {

LauncherRoot::LauncherRoot(std::string className, LaunchSettings settings)
    : className_(std::move(className)), settings_(std::move(settings)) {
    setName("launcher");
}

LauncherRoot::~LauncherRoot() { shutdown(); }

void LauncherRoot::shutdown() {
    splashRest_.reset();
    coreLoader_.reset();
    configurationLoader_.reset();
    errorNotice_.reset();
    if (core_) {
        // Every view goes first, so that each sub-application's clean-up
        // runs while the core and the modules it uses still stand.
        if (auto views = std::dynamic_pointer_cast<services::viewService::interfaces::IViewService>(
                core_->getInstanceByContentName("ViewService")))
            views->unloadEveryView();
        core_->shutdown();
        core_.reset();
    }
}

void LauncherRoot::trace(const char* method, const std::string& text) const {
    base::debugOutput("[" + className_ + "] (" + method + ") " + text);
}

std::shared_ptr<rt::Sprite> LauncherRoot::buildSplashArt(rt::Point screen, bool centredVertically) {
    auto art = std::make_shared<rt::Sprite>();
    auto background = art->addChild(assets::instantiate(assets::BACKGROUND));
    auto logo = art->addChild(assets::instantiate(assets::LOGO));
    auto caption = art->addChild(assets::instantiate(assets::CAPTION));
    background->setName(assets::BACKGROUND);
    logo->setName(assets::LOGO);
    caption->setName(assets::CAPTION);

    background->setWidth(1.5 * screen.x);
    background->setHeight(1.5 * screen.y);
    const double s = background->scaleX();
    for (rt::Sprite* o : {logo.get(), caption.get()}) {
        o->setScaleX(s);
        o->setScaleY(s);
        o->setX(screen.x / 2 - o->width() / 2);
    }
    logo->setY(centredVertically ? screen.y / 2 - logo->height() / 2 : screen.y / 2 - logo->height());
    caption->setY(logo->y() + logo->height());
    return art;
}

void LauncherRoot::start() {
    const rt::Point screen = getScreenResolution();
    const bool centred = centresSplashLogo();
    // The part on the screen, as an earlier start drew it, when there is one.
    // That is the whole stage: on a phone it reaches below the usable screen
    // (the system bars' strip), which shows from the first frame.
    const auto& profile = rt::platform::profile();
    const int shownWidth = std::max({0, int(screen.x), profile.stageWidth});
    const int shownHeight = std::max({0, int(screen.y), profile.stageHeight});
    const auto cacheFile = splashcache::file();
    const std::uint64_t cacheKey = splashcache::key(assets::loadingScreenArtText(), shownWidth, shownHeight, centred);
    rt::BitmapDataPtr pixels = cacheFile ? splashcache::load(*cacheFile, cacheKey, shownWidth, shownHeight) : nullptr;
    std::shared_ptr<rt::Sprite> art;
    int sw = shownWidth, sh = shownHeight;
    if (!pixels) {
        art = buildSplashArt(screen, centred);
        // Drawn once: the splash is a fixed picture from here on.
        const rt::Rect bounds = art->getBounds(art.get());
        const int w = std::max(1, int(std::ceil(bounds.x + bounds.width)));
        const int h = std::max(1, int(std::ceil(bounds.y + bounds.height)));
        pixels = rt::BitmapData::create(w, h, true, 0x00000000);
        // The background reaches well past the screen. The part on the
        // screen is drawn now; the rest, which no one sees at the start, a
        // while later, so that the first frame and the loading are not held
        // up by it. Each pixel is drawn once either way, so the picture is
        // the same.
        sw = std::clamp(shownWidth, 0, w);
        sh = std::clamp(shownHeight, 0, h);
        const rt::Rect onScreen{0, 0, double(sw), double(sh)};
        rt::Renderer().renderToBitmap(*art, *pixels, rt::Matrix{}, nullptr, true, &onScreen);
        pixels->markChanged();
        if (cacheFile) (void)splashcache::save(*cacheFile, cacheKey, *pixels, sw, sh);
    }
    const int w = pixels->width(), h = pixels->height();
    if (sw < w || sh < h) {
        splashRest_ = std::make_unique<rt::Timer>(kSplashRestDelayMs, 1);
        // The art (with its drawing caches) is let go once it is drawn; a
        // start that took the on-screen part from the cache builds it then.
        auto held = std::make_shared<std::shared_ptr<rt::Sprite>>(art);
        splashRest_->addEventListener(
            rt::TimerEvent::TIMER,
            rt::Callback::fromFunction([held, pixels, screen, centred, sw, sh, w, h](rt::Event&) {
                if (!*held) *held = buildSplashArt(screen, centred);
                const rt::Rect right{double(sw), 0, double(w - sw), double(h)};
                const rt::Rect below{0, double(sh), double(sw), double(h - sh)};
                for (const rt::Rect& r : {right, below})
                    if (r.width > 0 && r.height > 0)
                        rt::Renderer().renderToBitmap(**held, *pixels, rt::Matrix{}, nullptr, true, &r);
                pixels->markChanged();
                held->reset();
            }));
        splashRest_->start();
    }
    splash_ = std::make_shared<rt::Bitmap>(pixels, true);
    splash_->setName("splash");
    addChildAt(splash_, 0);
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &LauncherRoot::onAddedToStage);
}

void LauncherRoot::onAddedToStage(rt::Event& event) {
    if (event.target() != this || state_ != State::Splash) return;
    removeEventListener(rt::Event::ADDED_TO_STAGE, this, &LauncherRoot::onAddedToStage);
    rt::Stage* s = stage();
    // What the splash and the app leave bare of the stage shows the colour
    // their backdrops end in, never the stage's white.
    s->setColor(BACKDROP_COLOUR);
    // A stage wider than the screen the app lays itself out on (a landscape
    // desktop showing the portrait app) has the screen in its middle.
    const double spare = s->stageWidth() - getScreenResolution().x;
    if (spare > 0) setX(std::floor(spare / 2));
    s->addEventListener(rt::Event::RESIZE, this, &LauncherRoot::onStageResize);
    resizeStep();
    s->setAlign("TL");
    if (!settings_.windowScalesStage) s->setScaleMode("noScale");
}

void LauncherRoot::onStageResize(rt::Event&) { resizeStep(); }

void LauncherRoot::resizeStep() {
    if (rt::Stage* s = stage()) s->removeEventListener(rt::Event::RESIZE, this, &LauncherRoot::onStageResize);
    if (state_ != State::Splash) return;

    state_ = State::ReadingConfiguration;
    configurationLoader_ = std::make_unique<rt::URLLoader>();
    configurationLoader_->addEventListener(rt::Event::COMPLETE, this, &LauncherRoot::onConfigurationLoaded);
    configurationLoader_->addEventListener(rt::IOErrorEvent::IO_ERROR, this, &LauncherRoot::onConfigurationFailed);
    configurationLoader_->addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this,
                                           &LauncherRoot::onConfigurationFailed);
    configurationLoader_->load(CONFIGURATION_FILE);
    resizeStepExtras();
}

void LauncherRoot::onConfigurationLoaded(rt::Event&) {
    auto doc = rt::xml::parse(configurationLoader_->data());
    if (!doc) {
        trace("onConfigurationLoaded",
              std::string(CONFIGURATION_FILE) + " is not well-formed: " + doc.error().describe());
        stop(failure::CONFIGURATION_DAMAGED);
        return;
    }
    // Server settings are addresses, checked before anything is loaded.
    auto settings = core::checkServerSettings(doc.value());
    if (settings) settings = core::applyNetworkLimits(doc.value());
    if (!settings) {
        trace("onConfigurationLoaded", std::string(CONFIGURATION_FILE) + ": " + settings.error().describe());
        stop(failure::CONFIGURATION_DAMAGED);
        return;
    }
    configuration_ = std::make_unique<rt::xml::Document>(std::move(doc.value()));
    configurationRead(*configuration_);
    state_ = State::CoreLoading;
    coreLoader_ = std::make_unique<CoreLoader>(
        *this,
        [this](const std::shared_ptr<core::Core>& c, const rt::xml::Document& services,
               const rt::xml::Document& utilities) { onCoreLoaded(c, services, utilities); },
        versionNumber(), applicationIdentifier(), configuration_.get(), deviceFlag(), settings_.startCore);
}

void LauncherRoot::onConfigurationFailed(rt::Event& event) {
    const auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
    trace("onConfigurationFailed",
          std::string(CONFIGURATION_FILE) + " cannot be read: " + (error ? error->text() : event.type()));
    stop(failure::CONFIGURATION_MISSING);
}

void LauncherRoot::stop(const char* message) {
    state_ = State::Stopped;
    failure::markFatal();
    errorNotice_ = std::make_shared<ErrorNotice>(failure::TITLE, message);
    // Just under the middle line, over the caption, which no longer holds.
    const rt::Point screen = getScreenResolution();
    const double scale = std::max(1.0, screen.x / LoadingScreen::LAYOUT_WIDTH);
    const double height = std::min(screen.y / 2, ErrorNotice::PANEL_HEIGHT * scale + 2 * ErrorNotice::MARGIN);
    errorNotice_->placeIn(rt::Rect{0, screen.y / 2, screen.x, height}, scale);
    addChild(errorNotice_);
}

void LauncherRoot::onCoreLoaded(const std::shared_ptr<core::Core>& c, const rt::xml::Document&,
                                const rt::xml::Document&) {
    core_ = c;
    state_ = State::CoreStored;
}

} // namespace launcher
