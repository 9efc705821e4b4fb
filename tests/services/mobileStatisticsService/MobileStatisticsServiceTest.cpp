// The mobile statistics service: starting tracking with the analytics
// extension, and which page views go out, through the recording extension
// and a device data service the test steers.

#include <gmock/gmock.h>

#include "base/DebugOutput.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/mobileStatisticsService/MobileStatisticsConstants.hpp"
#include "services/mobileStatisticsService/MobileStatisticsService.hpp"
#include "services/mobileStatisticsService/ServiceUtilityAccessor.hpp"
#include "services/statisticsService/StatisticsTestSupport.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using services::mobileStatisticsService::MobileStatisticsConstants;
using services::mobileStatisticsService::MobileStatisticsService;
using services::mobileStatisticsService::ServiceUtilityAccessor;
using Json = nlohmann::json;

namespace statstest {

// Device data with two switches, android and network. The getters read them at the time of the
// call, so a test can change platform or connection after the service has started.
class SteeredDeviceData : public serviceBase::ServiceBase,
                          public services::deviceDataService::interfaces::IDeviceDataService {
public:
    bool android = true;
    bool network = true;

    SteeredDeviceData() : ServiceBase(typeid(SteeredDeviceData)) {}
    bool isAndroid() const override { return android; }
    // Derived from the same switch as isAndroid, so the device is one or the other, never both.
    bool isIOS() const override { return !android; }
    bool isNetworkAvailable() const override { return network; }
    std::string deviceManufacturer() const override { return android ? "Android Linux" : "iOS"; }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    rt::Point screenResolution() const override { return {768, 1280}; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 320; }
    bool touchAvailable() const override { return true; }
    bool touchGesturesAvailable() const override { return true; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isDevice() const override { return true; }
    bool isTablet() const override { return false; }
    std::string versionNumber() const override { return ""; }
};

} // namespace statstest

namespace {

// Starts the service on a core that already holds the device data, with a recorder in place of the
// analytics extension and another for error reports. Tests then compare the recorded calls.
class MobileStatisticsTest : public ::testing::Test {
protected:
    // The device data must be registered before the service starts, because coreInit takes it from
    // the core.
    void SetUp() override { core.services["DeviceDataService"] = device; }
    void TearDown() override {
        // The extension and the accessor slot are shared by the whole process. Emptying both keeps
        // this test's recorder and device from reaching the next test.
        rt::platform::setAnalytics(nullptr);
        ServiceUtilityAccessor::DEVICE_DATA_SERVICE.reset();
    }
    // The extension is installed before the start, since tracking is set up while the service
    // starts. A later installation would miss that step.
    void startWith(std::shared_ptr<rt::platform::Analytics> extension) {
        rt::platform::setAnalytics(std::move(extension));
        statstest::start(*service, core, "MobileStatisticsService", 121, ready);
    }
    // Picks the page views out of the recorded calls, in call order; startSession is left out, so
    // the list is empty right after a start.
    std::vector<std::string> pageViews() const {
        std::vector<std::string> paths;
        for (const auto& call : analytics->calls())
            if (call.name == "trackPageView") paths.push_back(call.args[0]);
        return paths;
    }

    // The order of these members matters: the recorders are built with the core, so the core has
    // to be declared before them.
    statstest::DeviceCore core;
    statstest::ReportRecorders recorders{core};
    std::shared_ptr<statstest::SteeredDeviceData> device = std::make_shared<statstest::SteeredDeviceData>();
    std::shared_ptr<rt::platform::FakeAnalytics> analytics = std::make_shared<rt::platform::FakeAnalytics>();
    std::shared_ptr<MobileStatisticsService> service = std::make_shared<MobileStatisticsService>();
    int ready = 0;
};

} // namespace

TEST_F(MobileStatisticsTest, StartsOneTrackingSessionWhenTheExtensionIsThere) {
    startWith(analytics);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service->available());
    // The whole call list is compared, so a second session or a page view sent during the start
    // would fail here.
    EXPECT_THAT(analytics->calls(), ElementsAre(rt::platform::RecordedCall{
                                        "startSession", Json::array({MobileStatisticsConstants::GA_ID, 20})}));
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
    EXPECT_EQ(service->serviceVersion(), "0.0.0");
    EXPECT_EQ(ServiceUtilityAccessor::DEVICE_DATA_SERVICE, device) << "the accessor slot is filled at coreInit";
}

TEST_F(MobileStatisticsTest, WithoutATrackerEveryPageViewIsDropped) {
    // Here the extension is supported but yields no tracker. The service still becomes ready but
    // is not available, and unlike the unsupported case below this brings no error report.
    analytics->trackerAvailable = false;
    startWith(analytics);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(service->available());
    service->trackMobilePageClick("/Mobile/levels");
    EXPECT_THAT(pageViews(), IsEmpty());
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
}

// Both ways of having no extension, one that says it is unsupported and none at all, must end
// alike: ready, not available and one report.
TEST(MobileStatisticsStart, AnExtensionThatIsNotSupportedIsReportedAtSeverityFour) {
    auto unsupported = std::make_shared<rt::platform::FakeAnalytics>();
    unsupported->supportedValue = false;
    // nullptr: this desktop build's "not available" extension.
    for (auto extension : std::vector<std::shared_ptr<rt::platform::Analytics>>{unsupported, nullptr}) {
        // A new core, recorder set and service for each round keep the reports apart, so each
        // round can expect exactly one.
        statstest::DeviceCore core;
        statstest::ReportRecorders recorders{core};
        auto service = std::make_shared<MobileStatisticsService>();
        rt::platform::setAnalytics(extension);
        int ready = 0;
        statstest::start(*service, core, "MobileStatisticsService", 121, ready);
        // Missing analytics must not hold up the application, so the service reports ready all the
        // same.
        EXPECT_EQ(ready, 1);
        EXPECT_FALSE(service->available());
        // The recorded text is the severity name, a bar and the message.
        EXPECT_THAT(recorders.errors->reports, ElementsAre("SEV_4_ERROR|GA tracker not supported"));
    }
    // This test has no fixture to clean up after it, so it takes the extension out itself.
    rt::platform::setAnalytics(nullptr);
    EXPECT_THAT(unsupported->calls(), IsEmpty()) << "no session is started";
}

// Tracking starts once, on Android and online. After that, platform and network are looked at
// again for each page view.
TEST_F(MobileStatisticsTest, PageViewsGoOutOnlyOnAndroidWhileOnline) {
    startWith(analytics);
    struct Case {
        const char* what;
        bool android;
        bool network;
        const char* path;
        bool sent;
    };
    // The cases share one service and run in this order. The offline page is followed by an online
    // one to show that a lost view is not sent later, and iOS comes last, with tracking already
    // running.
    const Case cases[] = {
        {"android online", true, true, "/Mobile/levels", true},
        {"a doubled slash is kept", true, true, "/Mobile//a", true},
        {"offline: lost", true, false, "/Mobile/offline", false},
        {"back online: the next one goes", true, true, "/Mobile/back", true},
        {"iOS, though tracking started", false, true, "/Mobile/ios", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        device->android = c.android;
        device->network = c.network;
        service->trackMobilePageClick(c.path);
        if (c.sent) expected.push_back(c.path);
        // The full list is compared after each case, not just its last entry. After "back online"
        // it must read /Mobile/levels, /Mobile//a, /Mobile/back, so a late /Mobile/offline would
        // show up.
        EXPECT_EQ(pageViews(), expected) << c.what;
        // The status follows the device's network switch even on iOS, where the page view itself
        // is not sent.
        EXPECT_EQ(service->networkStatus(), c.network) << c.what;
    }
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
}

TEST(MobileStatisticsServiceModuleFile, LoadsWithTheDeviceDataServiceAsItsDependency) {
    base::DebugCapture debug;
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    auto result = loader.load("./services/MobileStatisticsService.so");
    // The load result is checked before its value is used, and so is the conversion to the base
    // interface below.
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<base::IBase>();
    ASSERT_TRUE(module);
    fakes::FakeCore core;
    // Neither coreInit nor init is called here: name and dependency list must be available from
    // the base properties alone.
    module.value()->setBaseProperties(&core, "MobileStatisticsService", 121);
    EXPECT_EQ(module.value()->toString(), "services.mobileStatisticsService::MobileStatisticsService");
    EXPECT_THAT(module.value()->getDependencyList(), ElementsAre("DeviceDataService"));
}
