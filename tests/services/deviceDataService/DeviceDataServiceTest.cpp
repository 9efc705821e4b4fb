// Device facts per profile, the tablet rule, the web and device starts, and
// the reachability monitor's notices and poll intervals against a loopback
// server on the virtual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"
#include "services/deviceDataService/DeviceFacts.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/deviceDataService/events/DeviceDataServiceEvent.hpp"
#include "support/HttpTestServer.hpp"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using services::deviceDataService::DeviceDataService;
using services::deviceDataService::events::DeviceDataServiceEvent;
namespace dd = services::deviceDataService;

namespace {

// Checks device facts first as plain functions over platform profiles, then through the service
// running against a loopback server. A service test selects a profile, sets the device flag and
// the AMFdomain value, and only then calls start, because the service reads them while starting.
// From there the virtual loop carries the monitor's requests and timers, and the tests compare the
// event log, the ready counter and the server's request count.
TEST(DeviceFacts, PerKnownProfile) {
    struct Case {
        const char* profile;
        bool android, ios;
        rt::Point screen;  // on a device
        bool tablet;
        int dpi;
    };
    const Case cases[] = {
        {"android-phone", true, false, {720, 1184}, false, 320},
        {"android-tablet", true, false, {1200, 1820}, true, 213},
        {"ios-phone", false, true, {640, 1096}, false, 326},
        {"ios-tablet", false, true, {1536, 2008}, true, 264},
        // The rule alone says 7.9 in; the service applies it on devices only.
        {"desktop", false, false, {570, 760}, true, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // The search result is used without a check for the end, so each profile name in the table
        // must be one of the known profiles.
        const auto& p = *std::find_if(rt::platform::knownProfiles().begin(), rt::platform::knownProfiles().end(),
                                      [&](const auto& k) { return k.name == c.profile; });
        const auto facts = dd::readDeviceFacts(p);
        EXPECT_EQ(facts.isAndroid, c.android);
        EXPECT_EQ(facts.isIOS, c.ios);
        EXPECT_EQ(facts.screenDPI, c.dpi);
        EXPECT_EQ(dd::deviceScreenResolution(p), c.screen);
        // The short side in inches decides: android-tablet has 1200 / 213, about 5.6, and passes,
        // while android-phone has 720 / 320 = 2.25 and does not.
        EXPECT_EQ(dd::isTabletScreen(c.screen, facts.screenDPI), c.tablet);
    }
}

TEST(DeviceFacts, TabletRuleAndManufacturerTexts) {
    EXPECT_TRUE(dd::isTabletScreen({1536, 2048}, 264));   // 5.8 in
    EXPECT_FALSE(dd::isTabletScreen({640, 1136}, 326));   // 2.0 in
    // 1320 / 264 is exactly 5, and the limit itself does not count as a tablet. One pixel more, as
    // in the next line, is enough.
    EXPECT_FALSE(dd::isTabletScreen({1320, 2000}, 264));  // exactly 5 in
    EXPECT_TRUE(dd::isTabletScreen({2000, 1321}, 264));   // the short side counts, whichever axis
    // Without a dpi there is no size in inches, so the answer is false; a plain floating-point
    // division would give infinity and pass the limit.
    EXPECT_FALSE(dd::isTabletScreen({2000, 2000}, 0));

    // The second text is looked for anywhere inside the first, so it need not be a whole word or
    // stand at the start.
    EXPECT_TRUE(dd::containsIgnoringCase("Samsung ANDROID Linux", "android"));
    EXPECT_TRUE(dd::containsIgnoringCase("iOS Device", "ios"));
    EXPECT_FALSE(dd::containsIgnoringCase("Desktop Linux", "ios"));

    rt::platform::DeviceProfile odd;
    odd.dpi = 263.9;
    odd.pixelAspectRatio = 1.75;
    odd.cameras = {"Back"};
    odd.localFileReadAllowed = false;
    const auto facts = dd::readDeviceFacts(odd);
    // Fractions are cut off and not rounded: 263.9 becomes 263, and the pixel ratio 1.75 becomes
    // 1.
    EXPECT_EQ(facts.screenDPI, 263);
    EXPECT_EQ(facts.pixelAspectRatio, 1);
    // Availability follows from the camera list having an entry, and disk write access below from
    // the profile's local file flag.
    EXPECT_TRUE(facts.cameraIsAvailable);
    EXPECT_FALSE(facts.diskWriteAccess);
}

// Each test gets its own running server and a service that is created but not started, so profile,
// flags and server state can be arranged before start is called.
class DeviceDataServiceTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        server.stop();
        FoundationTest::TearDown();
    }

    // Starts the service and listens to its one event.
    bool start() {
        // The listener is attached only after the module has started, so a notice raised during
        // the start itself would not be logged. The result tells whether the service was ready
        // before any loop work ran.
        const bool readyAtOnce = svctest::startModule(core, service, "DeviceDataService", 137, ready);
        service->addEventListener(DeviceDataServiceEvent::NETWORK_STATUS_CHANGE, log.callback);
        return readyAtOnce;
    }
    void device(const char* profile) {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(rt::platform::select(profile));
        core.device = true;
    }

    testsupport::HttpTestServer server;
    std::shared_ptr<DeviceDataService> service = std::make_shared<DeviceDataService>();
    // Counts the ready notices, so a test can tell a second notice from the first.
    std::shared_ptr<int> ready = std::make_shared<int>(0);
    svctest::EventLog log;
};

TEST_F(DeviceDataServiceTest, WebIsReadyAtOnceWithTheLauncherSize) {
    ASSERT_TRUE(rt::platform::select("web"));
    core.launcher->resolution = {650, 650};
    EXPECT_TRUE(start());
    EXPECT_TRUE(service->initialised());
    EXPECT_FALSE(service->isDevice());
    EXPECT_TRUE(service->isNetworkAvailable());
    EXPECT_FALSE(service->isTablet());
    EXPECT_EQ(service->screenResolution(), (rt::Point{650, 650}));
    EXPECT_EQ(service->urlMonitor(), nullptr);
    EXPECT_FALSE(service->diskWriteAccess());
    EXPECT_EQ(service->versionNumber(), "1.4.2");
    // Thirty virtual seconds would cover three polls of ten seconds, so the silence shows that no
    // monitor runs on the web.
    loop.advance(30000);
    EXPECT_THAT(log.ids, IsEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DeviceDataServiceTest, DeviceIsReadyAtTheFirstNoticeWhichIsAlsoAnnounced) {
    device("ios-tablet");
    core.flashVars["AMFdomain"] = server.url("/gateway");
    base::DebugCapture debug;
    // On a device the start is not complete until the monitor has its first answer, so ready is
    // still open and the network counts as unavailable.
    EXPECT_FALSE(start());
    EXPECT_FALSE(service->isNetworkAvailable());
    // Settling finishes the request, and draining then runs what its answer has queued.
    ASSERT_TRUE(loop.settle());
    loop.drain();

    EXPECT_EQ(*ready, 1);
    EXPECT_THAT(log.ids, ElementsAre("NETWORK_STATUS_CHANGE"));
    EXPECT_TRUE(service->isNetworkAvailable());
    EXPECT_TRUE(service->isIOS());
    EXPECT_TRUE(service->isTablet());
    EXPECT_EQ(service->screenResolution(), (rt::Point{1536, 2008}));
    // An interval of 0 means that no timed checks follow once the server has answered.
    EXPECT_EQ(service->urlMonitor()->pollInterval(), 0);
    EXPECT_THAT(debug.lines(), Contains("DeviceDataService::onURLMonitorEvent :: status = true"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
    // The monitor appends a "p" to the configured address, so "/gateway" is requested as
    // "/gatewayp".
    EXPECT_EQ(requests[0].path, "/gatewayp");
    EXPECT_EQ(requests[0].header("Cookie"), "");
}

TEST_F(DeviceDataServiceTest, UnreachableServerIsPolledEveryTenSecondsUntilItAnswers) {
    device("android-phone");
    // The port is noted before the server stops, so that it can return later at the address the
    // service already holds.
    const int port = server.port();
    core.flashVars["AMFdomain"] = server.url("/");
    server.stop();
    base::DebugCapture debug;
    start();
    ASSERT_TRUE(loop.settle());
    loop.drain();
    // A failed first answer also completes the start: the service becomes ready while offline, and
    // the notice is announced all the same.
    EXPECT_EQ(*ready, 1);
    EXPECT_FALSE(service->isNetworkAvailable());
    EXPECT_EQ(service->urlMonitor()->pollInterval(), 10000);
    EXPECT_THAT(log.ids, ElementsAre("NETWORK_STATUS_CHANGE"));
    EXPECT_THAT(debug.lines(), Contains("DeviceDataService::onURLMonitorEvent :: status = false"));

    // Still down at the next poll: no change, no notice.
    loop.advance(10000);
    ASSERT_TRUE(loop.settle());
    EXPECT_THAT(log.ids.size(), 1u);

    ASSERT_TRUE(server.start(port));
    loop.advance(9999);
    // One millisecond short of the interval nothing may have been sent; the next step reaches
    // 10000 and triggers the poll.
    EXPECT_EQ(server.requestCount(), 0u);
    loop.advance(1);
    ASSERT_TRUE(loop.settle());
    loop.drain();
    EXPECT_TRUE(service->isNetworkAvailable());
    EXPECT_EQ(service->urlMonitor()->pollInterval(), 0);
    // The second entry marks the change from offline to online; the failed poll in between added
    // none.
    EXPECT_THAT(log.ids, ElementsAre("NETWORK_STATUS_CHANGE", "NETWORK_STATUS_CHANGE"));
    EXPECT_EQ(*ready, 1);

    // Available: no more timed checks.
    loop.advance(60000);
    ASSERT_TRUE(loop.settle());
    // The one request is the poll that succeeded. At the old interval, 60 seconds would have
    // brought six more.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(DeviceDataServiceTest, DeviceWithoutAMFdomainReportsAndCountsAsOffline) {
    device("android-tablet");
    core.flashVars["AMFdomain"] = "";
    std::vector<std::string> traced;
    // Set before start, because the missing address is reported while the service starts.
    base::Report::SET_TRACE_FUNCTION(*service, [&](const std::string& t) { traced.push_back(t); });
    // With no address there is no answer to wait for, so the service is ready at once and stays
    // offline.
    EXPECT_TRUE(start());
    EXPECT_FALSE(service->isNetworkAvailable());
    EXPECT_EQ(service->urlMonitor(), nullptr);
    // The profile facts do not depend on the monitor, so the tablet rule still applies.
    EXPECT_TRUE(service->isTablet());
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_THAT(traced[0], HasSubstr("AMFdomain is empty"));
    loop.advance(30000);
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
