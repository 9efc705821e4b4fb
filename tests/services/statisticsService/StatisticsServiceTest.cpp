// The statistics service on the web (with and without the page bridge) and
// on a device (with and without the mobile statistics service), through
// the recording page bridge and a recording mobile service.

#include <gmock/gmock.h>

#include <cmath>

#include "StatisticsTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "services/mobileStatisticsService/interfaces/IMobileStatisticsService.hpp"
#include "services/statisticsService/StatisticsService.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using services::statisticsService::StatisticsService;
using services::statisticsService::interfaces::IStatisticsService;
using Json = nlohmann::json;

namespace statstest {

// Records the page paths it is given. Its two bases let one object sit in the core's map of
// services and also be called through the mobile interface.
class RecordingMobileStatistics : public serviceBase::ServiceBase,
                                  public services::mobileStatisticsService::interfaces::IMobileStatisticsService {
public:
    std::vector<std::string> pages;
    RecordingMobileStatistics() : ServiceBase(typeid(RecordingMobileStatistics)) {}
    void trackMobilePageClick(const std::string& path) override { pages.push_back(path); }
};

} // namespace statstest

namespace {

// The form in which the recorder keeps an error: the severity, a bar, then the message. Tests
// expect one such entry for each call that found no bridge.
const std::string kMissing = std::string("SEV_4_ERROR|") + StatisticsService::PAGE_BRIDGE_MISSING;

// Holds one service with recorders on every side: the log, the errors, the page bridge and the
// mobile service. A test calls startOn first, then reads from the recorders where a call went.
class StatisticsServiceTest : public ::testing::Test {
protected:
    // Starts the service on the web or on a device, with or without the
    // mobile statistics service, with the page bridge in the given state.
    void startOn(bool device, bool bridgeAvailable, bool withMobile = true) {
        // The device flag, the bridge state and the mobile service are all set before start(),
        // which runs coreInit and init and so may already look at them.
        core.device = device;
        bridge->setAvailable(bridgeAvailable);
        if (withMobile) core.services["MobileStatisticsService"] = mobile;
        start(*service, core, "StatisticsService", 120, ready);
    }
    // The bridge is a process-wide setting made by a member initialiser, so it has to be taken out
    // again for the next test.
    void TearDown() override { rt::platform::setPageBridge(nullptr); }

    statstest::DeviceCore core;
    // Must stay below `core`: the recorders register themselves there when they are made, and
    // Report binds to them once a module runs coreInit.
    statstest::ReportRecorders recorders{core};
    // The initialiser also installs the bridge, so it is in place before the service member below
    // is made.
    std::shared_ptr<rt::platform::FakePageBridge> bridge = [] {
        auto b = std::make_shared<rt::platform::FakePageBridge>();
        rt::platform::setPageBridge(b);
        return b;
    }();
    std::shared_ptr<statstest::RecordingMobileStatistics> mobile =
        std::make_shared<statstest::RecordingMobileStatistics>();
    std::shared_ptr<StatisticsService> service = std::make_shared<StatisticsService>();
    // The service's ready callback keeps a reference to this counter.
    int ready = 0;
};

} // namespace

TEST(StatisticsServiceStart, ReadyOnceAndFindsTheMobileServiceOnlyOnDevices) {
    struct Case {
        bool device;
        bool withMobile;
        bool found;
    };
    // The first case has the mobile service registered but runs on the web, so it must not be
    // found. The last is a device that has none to find.
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        // A new core and new recorders for each case. The recorders reset Report when they are
        // made and when they go, so no binding carries over.
        statstest::DeviceCore core;
        statstest::ReportRecorders recorders{core};
        core.device = c.device;
        if (c.withMobile) core.services["MobileStatisticsService"] = std::make_shared<statstest::RecordingMobileStatistics>();
        auto service = std::make_shared<StatisticsService>();
        int ready = 0;
        start(*service, core, "StatisticsService", 120, ready);
        // Exactly 1, which rules out both a start that never reports and one that reports twice.
        EXPECT_EQ(ready, 1) << "device " << c.device;
        EXPECT_EQ(service->mobileStatistics() != nullptr, c.found) << "device " << c.device;
        EXPECT_EQ(service->serviceVersion(), "1.3.0");
    }
}

TEST_F(StatisticsServiceTest, OnTheWebPageViewsGoToThePageTracker) {
    startOn(false, true);
    service->trackNimboPageClick("levelStarted");
    service->trackNimboPageClick("/a");
    // The prefix is put in front as it is, with no care for a leading slash: "levelStarted" gives
    // "/Facebook/levelStarted" and "/a" gives "/Facebook//a".
    EXPECT_THAT(bridge->calls(),
                ElementsAre(rt::platform::RecordedCall{"javascriptPageTracker", Json::array({"/Facebook/levelStarted"})},
                            rt::platform::RecordedCall{"javascriptPageTracker", Json::array({"/Facebook//a"})}));
    // The log shows the path as the caller gave it, without the prefix. Only a subset is asked
    // for, so other log lines do not matter.
    EXPECT_THAT(recorders.log->infos, ::testing::IsSupersetOf({"page=levelStarted", "page=/a"}));
    // startOn registers the mobile service by default, so this shows that the web does not use it
    // even when it is there.
    EXPECT_THAT(mobile->pages, IsEmpty());
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
}

TEST_F(StatisticsServiceTest, OnTheWebEventsGoToTheEventTrackerWithNullAndNaN) {
    startOn(false, true);
    // Only the category is given. The action and label left out travel as null and the value as
    // NaN, so the page still receives four arguments.
    service->trackNimboEventClick("booster");
    service->trackNimboEventClick("booster", "buy", "switch", 3);
    ASSERT_EQ(bridge->calls().size(), 2u);
    const Json& first = bridge->calls()[0].args;
    EXPECT_EQ(bridge->calls()[0].name, "javascriptEventTracker");
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "booster");
    EXPECT_TRUE(first[1].is_null());
    EXPECT_TRUE(first[2].is_null());
    // NaN is not equal to itself, so the type and std::isnan are checked instead of comparing the
    // value.
    EXPECT_TRUE(first[3].is_number_float() && std::isnan(first[3].get<double>()));
    // The JSON library compares numbers by value, so this would hold for an integer 3 as well as
    // for 3.0.
    EXPECT_EQ(bridge->calls()[1].args, Json::array({"booster", "buy", "switch", 3.0}));
    // In the log, absent texts read as null, an absent value as NaN, and the whole number 3 has no
    // decimals.
    EXPECT_THAT(recorders.log->infos,
                ::testing::IsSupersetOf({"category=booster,action=null,label=null,value=NaN",
                                         "category=booster,action=buy,label=switch,value=3"}));
}

TEST_F(StatisticsServiceTest, WithoutThePageBridgeEachCallIsReportedWithoutAPopup) {
    startOn(false, false);
    service->trackNimboPageClick("levelStarted");
    service->trackNimboEventClick("booster");
    // Two calls give two equal reports: a repeated error is not folded into one, and page views
    // and events share the same message.
    EXPECT_THAT(recorders.errors->reports, ElementsAre(kMissing, kMissing));
    EXPECT_THAT(bridge->calls(), IsEmpty());
}

TEST_F(StatisticsServiceTest, OnADevicePageViewsGoToTheMobileServiceAndEventsAreReported) {
    startOn(true, false);
    // Made after the start, so it holds only what the calls below write.
    base::DebugCapture trace;
    service->trackNimboPageClick("/a");
    // Each page path shows in the run's trace as the caller sent it.
    EXPECT_THAT(trace.lines(), ::testing::Contains("[StatisticsService] (trackNimboPageClick) page=/a"));
    service->trackNimboPageClick("levels");
    // The same plain joining as on the web, with "/Mobile/" in front: "/a" becomes "/Mobile//a".
    EXPECT_THAT(mobile->pages, ElementsAre("/Mobile//a", "/Mobile/levels"));
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
    // Events have no mobile route. On a device without the bridge they end as an error report,
    // although the mobile service is present.
    service->trackNimboEventClick("booster", "use");
    EXPECT_THAT(recorders.errors->reports, ElementsAre(kMissing));
    EXPECT_THAT(bridge->calls(), IsEmpty());
}

TEST_F(StatisticsServiceTest, OnADeviceWithoutTheMobileServicePageViewsAreDropped) {
    // The bridge is available here on purpose, so an empty call list shows that the device rule
    // decides and not a missing bridge.
    startOn(true, true, false);
    service->trackNimboPageClick("/a");
    EXPECT_THAT(bridge->calls(), IsEmpty()) << "a device never uses the page for page views";
    // The loss is silent: with no mobile service the page view leaves no error report either.
    EXPECT_THAT(recorders.errors->reports, IsEmpty());
}

TEST(StatisticsServiceModuleFile, LoadsAsAServiceWithoutDependencies) {
    base::DebugCapture debug;
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    auto result = loader.load("./services/StatisticsService.so");
    // Fatal, since the next step reads the value, which exists only after a successful load.
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<base::IBase>();
    ASSERT_TRUE(module);
    fakes::FakeCore core;
    // The module gets its core and name but is not started, so the version, text form and
    // dependency list have to be right before coreInit.
    module.value()->setBaseProperties(&core, "StatisticsService", 120);
    EXPECT_EQ(module.value()->toString(), "services.statisticsService::StatisticsService");
    EXPECT_EQ(module.value()->version(), "1.3.0");
    EXPECT_THAT(module.value()->getDependencyList(), IsEmpty());
    EXPECT_TRUE(std::dynamic_pointer_cast<IStatisticsService>(module.value()));
}
