// Report: binding of the log and error services at registration, where
// traces and errors go before and after, routed trace functions, the text
// of trace values, and the object tracker.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "base/MemTracker.hpp"
#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "base/fakes/TestModules.hpp"
#include "runtime/loop/EventLoop.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using fwtest::alpha::AlphaService;
using fwtest::gamma::GammaService;
using fwtest::logs::ErrorService;
using fwtest::logs::LogService;
using Entry = LogService::Entry;

// Compares all three fields of a log entry. The empty description lets the matcher build its
// failure text from its own name and arguments.
MATCHER_P3(IsEntry, call, source, text, "") {
    return arg.call == call && arg.source == source && arg.text == text;
}

// Report keeps its bindings in static state, so it is reset on both sides of a test. AlphaService
// is not put into the core's maps by these tests, so its accessor slots stay null and hold no
// module past the end of a test.
class ReportFacility : public ::testing::Test {
protected:
    void SetUp() override { base::Report::resetForTesting(); }
    void TearDown() override { base::Report::resetForTesting(); }

    fakes::FakeCore core;
    base::DebugCapture debug;
};

// A log service in the core's map is not enough: Report finds it only when some module registers.
// Until then traces and errors are dropped, and the debug output does not get them either.
TEST_F(ReportFacility, NothingGoesAnywhereBeforeTheServicesAreBound) {
    auto log = std::make_shared<LogService>();
    core.services["LogService"] = log;
    AlphaService alpha;  // no registration yet
    base::Report::TRACE_INFO(alpha, "made");
    base::Report::ERROR(alpha, "SEV_3_ERROR", "lost");
    EXPECT_THAT(log->entries, IsEmpty());
    EXPECT_THAT(debug.lines(), IsEmpty());
    // The severity names come from the bound error service, so they have no value before binding.
    EXPECT_EQ(base::Report::SEV_2_ERROR(), std::nullopt);
    EXPECT_EQ(base::Report::MEM_TRACKER(), nullptr);
}

TEST_F(ReportFacility, RegistrationBindsBothServicesAndLogsTheVersion) {
    auto log = std::make_shared<LogService>();
    auto errors = std::make_shared<ErrorService>();
    core.services["LogService"] = log;
    core.services["ErrorService"] = errors;
    auto alpha = std::make_shared<AlphaService>();
    alpha->setBaseProperties(&core, "AlphaService", 0);
    alpha->coreInit();

    // The order is part of the check: the log service is asked to set the package's levels first,
    // then the version is logged. The level text "VERSION" comes from the service's LEVEL_VERSION.
    EXPECT_THAT(log->entries, ElementsAre(IsEntry("levels", "AlphaService", ""),
                                          IsEntry("log:VERSION", "fwtest.alpha::AlphaService",
                                                  "AlphaService 1.2.3 - test service")));
    EXPECT_EQ(base::Report::SEV_2_ERROR(), "SEV_2_ERROR");
    // Only known severity numbers give a name: "6" has none, so the result is empty rather than a
    // made-up constant.
    EXPECT_EQ(base::Report::GET_SEV_ERROR_CONSTANT("6"), std::nullopt);
    // Stops the test on null, because the next line dereferences the tracker.
    ASSERT_NE(base::Report::MEM_TRACKER(), nullptr);
    EXPECT_EQ(base::Report::MEM_TRACKER()->stage(), core.root->stage());

    // Drops the two entries of the registration, so the next check sees only the trace.
    log->entries.clear();
    base::Report::TRACE_INFO(*alpha, "a", 1, true);
    base::Report::ERROR(*alpha, base::Report::SEV_3_ERROR(), "broken");
    EXPECT_THAT(log->entries, ElementsAre(IsEntry("info", "fwtest.alpha::AlphaService", "a 1 true")));
    // With an error service bound, the error goes there alone; the exact match on the log entries
    // above shows that it is not traced as well.
    EXPECT_THAT(errors->reports, ElementsAre("SEV_3_ERROR|broken"));
    // Only the bus, which this core lacks, was missed.
    EXPECT_THAT(core.lookupFailures,
                ElementsAre(" - - - Core.getInstanceByInterface() FAILED, requested contentName = EventDispatcherService"));
}

// With a log service but no error service, an error is kept as an info trace that carries the
// severity, the message and the text of each further value.
TEST_F(ReportFacility, ErrorWithoutErrorServiceBecomesATrace) {
    auto log = std::make_shared<LogService>();
    core.services["LogService"] = log;
    auto alpha = std::make_shared<AlphaService>();
    alpha->setBaseProperties(&core, "AlphaService", 0);
    alpha->coreInit();
    log->entries.clear();

    // The severity is a literal because SEV_2_ERROR() has no value without an error service. The
    // error object turns into "Error: gone", its number 5 is not shown, and the vector turns into
    // "4265,12".
    base::Report::ERROR(*alpha, "SEV_2_ERROR", "no file", base::ErrorObject{5, "Error", "gone", std::nullopt},
                        std::vector<int>{4265, 12});
    EXPECT_THAT(log->entries,
                ElementsAre(IsEntry("info", "fwtest.alpha::AlphaService",
                                    "Attempt to report error failed, error service is not available SEV_2_ERROR "
                                    "no file Error: gone 4265,12")));
    EXPECT_EQ(base::Report::SEV_1_ERROR(), std::nullopt);
}

// A failed lookup is not remembered, so a service that is registered late can still be bound by
// the next module.
TEST_F(ReportFacility, EachRegistrationLooksUpMissingServicesAgain) {
    auto alpha = std::make_shared<AlphaService>();
    auto gamma = std::make_shared<GammaService>();
    alpha->setBaseProperties(&core, "AlphaService", 0);
    gamma->setBaseProperties(&core, "GammaService", 0);
    debug.clear();
    alpha->coreInit();
    gamma->coreInit();

    const std::string logMiss = " - - - Core.getInstanceByInterface() FAILED, requested contentName = LogService";
    const std::string errorMiss = " - - - Core.getInstanceByInterface() FAILED, requested contentName = ErrorService";
    const std::string busMiss =
        " - - - Core.getInstanceByInterface() FAILED, requested contentName = EventDispatcherService";
    // Two registrations with three misses each give six entries, in the order log, error, bus. The
    // modules that alpha's slots lack add none, so filling slots does not go through the recorded
    // interface lookup.
    EXPECT_THAT(core.lookupFailures, ElementsAre(logMiss, errorMiss, busMiss, logMiss, errorMiss, busMiss));
    EXPECT_EQ(std::count(debug.lines().begin(), debug.lines().end(),
                         " (initEssentialServices) Log service not available"),
              2);
}

// The function is set on one module but belongs to its package. Neither module is registered and
// no log service is bound, so routing works without them.
TEST_F(ReportFacility, RoutedTraceFunctionGetsThePackageKeyAndTheValues) {
    std::vector<std::string> routed;
    AlphaService alpha;
    GammaService gamma;
    alpha.setTraceFunction([&](const std::string& text) { routed.push_back(text); });

    base::Report::TRACE_INFO(alpha, "a", 1, "b");
    // The package key here is "gamma", so this trace does not reach the function set for "alpha".
    base::Report::TRACE_INFO(gamma, "other package");
    EXPECT_THAT(routed, ElementsAre("[alpha] a 1 b"));
    EXPECT_THAT(debug.lines(), IsEmpty());  // traceOut still writes where it did
}

// The key drops the class after "::" and then the first part of the package.
// "services.errorService.events::ErrorEvent" gives "errorService.events"; "base::Base" has a
// single part, so nothing is left.
TEST(ReportValues, PackageKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"services.errorService::ErrorService", "errorService"},
        {"services.errorService.events::ErrorEvent", "errorService.events"},
        {"base::Base", ""},
        {"Plain", ""},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(base::packageKeyOf(name), key) << name;
}

// Null has two forms: alone it is "null", but inside an array it is empty text, so [1, "a", null]
// becomes "1,a," with a trailing comma.
TEST(ReportValues, TextOfEachKind) {
    AlphaService module;
    rt::Sprite sprite;
    const std::pair<base::ReportValue, const char*> cases[] = {
        {base::ReportValue(1.5), "1.5"},
        {base::ReportValue(1e21), "1e+21"},
        {base::ReportValue(false), "false"},
        {base::ReportValue(nullptr), "null"},
        {base::ReportValue(std::optional<std::string>()), "null"},
        {base::ReportValue(nlohmann::json::array({1, "a", nullptr})), "1,a,"},
        {base::ReportValue(nlohmann::json::object({{"k", 1}})), "[object Object]"},
        {base::ReportValue(module), "fwtest.alpha::AlphaService"},
        {base::ReportValue(sprite), "[object Sprite]"},
        {base::ReportValue(base::ErrorObject{1, "Error", "boom", std::nullopt}), "Error: boom"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.text(), text);
}

// The tracker must not own what it tracks: the second sprite has no other owner and is missing
// from both the lines and the report.
TEST(MemTrackerCheck, ListsLiveObjectsAndStopsAfter501) {
    base::MemTracker tracker;
    base::DebugCapture debug;
    auto kept = std::make_shared<rt::Sprite>();
    tracker.track("views", kept, "kept");
    tracker.track("views", std::make_shared<rt::Sprite>(), "gone");  // ends at once
    auto report = tracker.check("views");
    EXPECT_THAT(debug.lines(), ElementsAre("DICTIONARY ID:: views", "\t\tObj:: kept"));
    EXPECT_THAT(report.entries().at("views"), ElementsAre("kept"));

    // Holds the strong references, so that all 502 objects are alive when the check runs.
    std::vector<std::shared_ptr<rt::Object>> many;
    for (int i = 0; i < 502; ++i) {
        many.push_back(std::make_shared<rt::Sprite>());
        tracker.track("many", many.back(), std::to_string(i));
    }
    debug.clear();
    tracker.check("many");
    // One heading, 501 objects and the closing line make 503 lines; the 502nd object is not
    // listed.
    ASSERT_EQ(debug.lines().size(), 1u + 501u + 1u);
    EXPECT_EQ(debug.lines()[501], "\t\tObj:: 500");
    EXPECT_EQ(debug.lines().back(), "More than 500 objects in Dictionary id:: many");
}

TEST(MemTrackerCheck, GcAndCheckReportsAfterTheWaits) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    // The loop has to be installed before gcAndCheck, which schedules its waits on it.
    rt::EventLoop::install(&loop);
    base::MemTracker tracker;
    auto kept = std::make_shared<rt::Sprite>();
    tracker.track("a", kept, "kept");

    // Stays empty until the callback runs, which tells "not called" from a call at time 0.
    std::optional<std::int64_t> reportedAt;
    base::MemTrackerReport report;
    tracker.gcAndCheck([&](const base::MemTrackerReport& r) {
        reportedAt = loop.now();
        report = r;
    });
    loop.drain();
    EXPECT_FALSE(reportedAt);  // still waiting for the 40 ms
    // drain alone does not move the virtual clock. The wait of 40 ms ends only after this advance,
    // and the second drain then runs what has become due.
    loop.advance(40);
    loop.drain();
    ASSERT_TRUE(reportedAt);
    EXPECT_EQ(*reportedAt, 40);
    EXPECT_THAT(report.entries().at("a"), ElementsAre("kept"));
    // The loop is a local object, so the global pointer to it has to be cleared before the test
    // ends.
    rt::EventLoop::install(nullptr);
}

} // namespace
