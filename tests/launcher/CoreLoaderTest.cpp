// The core loader: what it hands the core, how it shows progress, and how
// it ends (the 2000 ms removal, or a critical error that keeps the screen).
// The core does not load here: the tests raise its events themselves.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/DebugOutput.hpp"
#include "base/StartupFailure.hpp"
#include "core/CoreReport.hpp"
#include "contracts/events/AllCoreContentLoadedEvent.hpp"
#include "contracts/events/CoreCriticalErrorEvent.hpp"
#include "launcher/CoreLoader.hpp"
#include "launcher/ErrorNotice.hpp"
#include "launcher/LoadingScreen.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/text/TextField.hpp"
#include "LauncherTestSupport.hpp"

namespace {

using launcher::CoreLoader;
using namespace launchertest;

// isMobileOrTablet is true here so that a loader made with the flag false shows which of the two
// wins. Each login value contains the word "secret", so one search finds any of them in the trace.
const char* kFlashVars =
    "<flashvars><languageCode>US_EN</languageCode><isMobileOrTablet>true</isMobileOrTablet>"
    "<password>hunter2-secret</password><token>tok-123-secret</token><key>k-secret</key></flashvars>";

// The tests build a loader through makeLoader(), raise the core's events with announce() and
// criticalError(), and move the virtual clock by hand. The counters record what the loader called
// back.
class CoreLoaderTest : public ::testing::Test {
protected:
    // The core report and the fatal mark outlive a single loader, so both are reset before each
    // test. The splash gives the root a first child, above which the loader must put its screen.
    CoreLoaderTest() {
        core::CoreReport::resetForTesting();
        launcher::failure::clearFatal();
        root->addChild(std::make_shared<rt::Bitmap>())->setName("splash");
    }
    ~CoreLoaderTest() override { core::CoreReport::resetForTesting(); }

    // A null config stands for a start without a configuration. The first callback records what
    // the loader hands over once the core is loaded; the last one counts core starts.
    std::unique_ptr<CoreLoader> makeLoader(const rt::xml::Document* config = nullptr, bool device = false) {
        return std::make_unique<CoreLoader>(
            *root,
            [this](const std::shared_ptr<core::Core>& c, const rt::xml::Document& services,
                   const rt::xml::Document& utilities) {
                ++callbacks;
                calledWith = c;
                // True only if both documents arrive without any child node.
                listsEmpty = !services.first_child() && !utilities.first_child();
            },
            "1.2.3", "com.example.app", config, device, [this](core::Core&) { ++starts; });
    }
    void announce(CoreLoader& loader) {
        core::events::AllCoreContentLoadedEvent e(core::events::AllCoreContentLoadedEvent::ALL_CORE_CONTENT_LOADED_EVENT);
        loader.core()->dispatchEvent(e);
    }
    void criticalError(CoreLoader& loader) {
        core::events::CoreCriticalErrorEvent e(core::events::CoreCriticalErrorEvent::CORE_CRITICAL_ERROR_EVENT);
        loader.core()->dispatchEvent(e);
    }

    // Declared before root, so it is built first and destroyed last, and the display objects never
    // outlive the clock they run on.
    VirtualLoop loop;
    std::shared_ptr<TestRoot> root = std::make_shared<TestRoot>(rt::Point{650, 650});
    int callbacks = 0;
    int starts = 0;
    std::shared_ptr<core::Core> calledWith;
    bool listsEmpty = false;
};

TEST_F(CoreLoaderTest, PutsTheScreenAboveTheSplashSizedToTheRootWithATip) {
    auto loader = makeLoader();
    // Index 0 is the lowest child, so the splash must stay there and the loading screen come after
    // it.
    ASSERT_EQ(root->numChildren(), 2);
    EXPECT_EQ(root->getChildAt(0)->name(), "splash");
    EXPECT_EQ(root->getChildAt(1), loader->loadingScreen());
    EXPECT_EQ(loader->loadingScreen()->screenWidth(), 650);
    EXPECT_EQ(loader->loadingScreen()->screenHeight(), 650);
    EXPECT_EQ(loader->loadingScreen()->dpi(), rt::platform::profile().dpi);
    EXPECT_FALSE(loader->loadingScreen()->tipText().empty());
    // The core is started from within the loader's constructor, and once only.
    EXPECT_EQ(starts, 1);
}

TEST_F(CoreLoaderTest, HandsTheCoreWhatTheLauncherGathered) {
    auto doc = rt::xml::parse(kFlashVars);
    // Capturing starts before the loader is made, because the values are handed over while it is
    // being constructed.
    base::DebugCapture capture;
    auto loader = makeLoader(&doc.value(), false);
    core::Core& c = *loader->core();
    EXPECT_EQ(c.versionNumber(), "1.2.3");
    EXPECT_EQ(c.applicationIdentifier(), "com.example.app");
    EXPECT_EQ(c.parentLoader(), root.get());
    EXPECT_EQ(c.getFlashVar("languageCode"), "US_EN");
    // The launcher's flag wins over the file's.
    EXPECT_FALSE(c.isDevice());
    // The flash variable must be rewritten to agree with isDevice(), since code may read either of
    // them.
    EXPECT_EQ(c.getFlashVar("isMobileOrTablet"), "false");
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << "login data reached the trace: " << line;
}

TEST_F(CoreLoaderTest, WithoutAConfigurationTheCoreStillKnowsTheDeviceFlag) {
    auto loader = makeLoader(nullptr, true);
    EXPECT_TRUE(loader->core()->isDevice());
    EXPECT_EQ(loader->core()->getFlashVar("isMobileOrTablet"), "true");
    // A variable that was never given is reported as absent, not as an empty text.
    EXPECT_EQ(loader->core()->getFlashVar("languageCode"), std::nullopt);
}

TEST(CoreLoaderBar, MapsProgressNoticesWithTheCoreShareAndFactorTwo) {
    struct Case {
        std::int64_t done, total;
        double value;
    };
    // The value is 0.1 + 0.9 * 2 * done / total: for 1 of 8 that is 0.1 + 0.225 = 0.325. It may
    // pass 1, as 10 of 10 gives 1.9, and a total of 0 yields just the core's share of 0.1 instead
    // of a division by zero.
    for (Case c : {Case{0, 10, 0.1}, Case{1, 8, 0.325}, Case{5, 10, 1.0}, Case{10, 10, 1.9}, Case{0, 0, 0.1}})
        EXPECT_DOUBLE_EQ(CoreLoader::barValue(c.done, c.total), c.value) << c.done << "/" << c.total;
}

TEST_F(CoreLoaderTest, ProgressNoticesMoveTheBarUntilTheAnnouncement) {
    auto loader = makeLoader();
    launcher::LoadingScreen& screen = *loader->loadingScreen();
    dispatchProgress(*loader->core(), 1, 8);
    EXPECT_DOUBLE_EQ(screen.progress(), 0.325);
    // barValue gives 1.45 here, so it is the screen that limits the bar to 1.
    dispatchProgress(*loader->core(), 6, 8);
    EXPECT_DOUBLE_EQ(screen.progress(), 1) << "past half of the steps the bar is full";
    dispatchProgress(*loader->core(), 6, 24);  // a total grown by on-demand loading
    // The bar may move back: 6 of 24 gives 0.1 + 1.8 * 0.25 = 0.55.
    EXPECT_DOUBLE_EQ(screen.progress(), 0.55);
    announce(*loader);
    // If this notice still counted, the bar would fall to 0.1.
    dispatchProgress(*loader->core(), 0, 8);
    EXPECT_DOUBLE_EQ(screen.progress(), 0.55) << "no progress after the announcement";
}

TEST_F(CoreLoaderTest, TheFirstAnnouncementCallsBackOnceAndRemovesTheScreenAfter2000Ms) {
    auto loader = makeLoader();
    // Time passes before the announcement so that the trace line has a known number to end in,
    // 300.
    loop.loop.advance(300);
    base::DebugCapture capture;
    announce(*loader);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(calledWith, loader->core());
    EXPECT_TRUE(listsEmpty);
    EXPECT_EQ(loader->state(), CoreLoader::State::Loaded);
    const auto traced = std::count_if(capture.lines().begin(), capture.lines().end(), [](const std::string& l) {
        return l.rfind("[CoreFilesLoader] (allCoreContentLoadedHandler) ", 0) == 0 && l.ends_with(" 300");
    });
    EXPECT_EQ(traced, 1) << "one trace line ending in the milliseconds since the start";

    loop.loop.advance(1000);
    // The second announcement comes 1000 ms into the delay and must neither call back again nor
    // restart it. The steps of 999 and 1 then reach 2000 ms from the first one; a restarted delay
    // would keep the screen up until 3000.
    announce(*loader);  // after an on-demand pass
    EXPECT_EQ(callbacks, 1);
    loop.loop.advance(999);
    ASSERT_NE(loader->loadingScreen(), nullptr) << "still up at 1999 ms";
    EXPECT_EQ(root->numChildren(), 2);
    loop.loop.advance(1);
    EXPECT_EQ(loader->loadingScreen(), nullptr);
    EXPECT_EQ(loader->state(), CoreLoader::State::Done);
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->getChildAt(0)->name(), "splash") << "the splash stays, lowest";
    // Runs well past the delay to show that nothing else was left waiting to call back.
    loop.loop.advance(5000);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(CoreLoaderTest, ACriticalErrorKeepsTheScreenAndShowsAPlainError) {
    auto loader = makeLoader();
    EXPECT_TRUE(rt::Random::script({0.0}));
    base::DebugCapture capture;
    criticalError(*loader);
    EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(),
                        "[CoreFilesLoader] (coreCriticalErrorHandler) Failing in the core."),
              capture.lines().end());
    launcher::LoadingScreen* screen = loader->loadingScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->errorNotice(), nullptr);
    EXPECT_EQ(screen->errorNotice()->message(), launcher::failure::LOADING_FAILED);
    EXPECT_EQ(screen->errorNotice()->title(), launcher::failure::TITLE);
    // Far longer than the 2000 ms removal, which only an announcement sets going; the state
    // therefore stays Loading.
    loop.loop.advance(60000);
    EXPECT_EQ(loader->loadingScreen(), screen) << "the screen stays for the rest of the run";
    EXPECT_EQ(loader->state(), CoreLoader::State::Loading);
    EXPECT_EQ(callbacks, 0);
}

// A module's report that the app cannot go on (heard through the start-up
// failure listener) leaves the same notice as a critical core error, and
// both make the run's exit status say that start-up failed.
TEST_F(CoreLoaderTest, AReportThatStopsStartupShowsThePlainErrorAndMarksTheRunFailed) {
    auto loader = makeLoader();
    base::DebugCapture capture;
    base::reportStartupFailure("Failed to load critical data.");
    EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(),
                        "[CoreFilesLoader] (startupFailureHandler) Start-up stopped: Failed to load critical data."),
              capture.lines().end());
    ASSERT_NE(loader->loadingScreen()->errorNotice(), nullptr);
    EXPECT_EQ(loader->loadingScreen()->errorNotice()->message(), launcher::failure::LOADING_FAILED);
    EXPECT_TRUE(launcher::failure::fatal());
    // The run is already marked as failed and the notice is up, so a repeated report adds neither
    // a trace line nor a second notice.
    base::reportStartupFailure("again, as its popup is confirmed");
    EXPECT_EQ(capture.lines().size(), 1u) << "one notice";

    // Start-up went on after all: the run did not fail.
    announce(*loader);
    // A reported failure can be taken back: the announcement clears the mark that the report had
    // set.
    EXPECT_FALSE(launcher::failure::fatal());
    loop.loop.advance(2000);
    // The loader still exists but has finished with the screen removed, so a report at this point
    // no longer marks the run as failed.
    base::reportStartupFailure("after start-up");
    EXPECT_FALSE(launcher::failure::fatal());
    EXPECT_EQ(root->numChildren(), 1);

    auto second = makeLoader();
    // Unlike a report, a critical core error is final, and the announcement that follows does not
    // clear the mark.
    criticalError(*second);
    EXPECT_TRUE(launcher::failure::fatal());
    announce(*second);  // withheld in a real run; were it raised, the failure still stands
    EXPECT_TRUE(launcher::failure::fatal());
    second.reset();
    loader.reset();
    // Both loaders are gone, so their listeners must be gone too; a listener left behind would be
    // called on a destroyed loader.
    base::reportStartupFailure("no loader listens");
}

TEST_F(CoreLoaderTest, ACriticalErrorAfterTheScreenIsGoneIsOnlyTraced) {
    auto loader = makeLoader();
    announce(*loader);
    loop.loop.advance(2000);
    // Started after the removal, so the one captured line is the trace of the critical error
    // itself.
    base::DebugCapture capture;
    criticalError(*loader);
    EXPECT_EQ(capture.lines().size(), 1u);
    // Only the splash is left: the error must not bring back a screen just to show its notice.
    EXPECT_EQ(root->numChildren(), 1);
}

TEST_F(CoreLoaderTest, ALoaderEndedDuringTheDelayLeavesNothingBehind) {
    auto loader = makeLoader();
    announce(*loader);
    // Destroys the loader with the removal still due. If the timer outlived it, the advance below
    // would run it on a destroyed object.
    loader.reset();
    loop.loop.advance(3000);  // the delay was cancelled with the loader
    EXPECT_EQ(callbacks, 1);
}

} // namespace
