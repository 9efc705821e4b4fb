// The core's trace and error channel and the calls to the hosting page.

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "contracts/HostingPageCalls.hpp"
#include "core/Core.hpp"
#include "core/CoreReport.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"

namespace {

using core::CoreReport;
using testing::ElementsAre;

// A reporting class of the core, and one that inherits its methods.
class ModuleGroup : public rt::Object {
public:
    // A frame whose method equals its class marks a constructor and is printed as "(Constructor)".
    // In a SpecialGroup this line still names ModuleGroup, because the derived part does not exist
    // yet.
    ModuleGroup() { CoreReport::TRACE_INFO(*this, {"ModuleGroup", "ModuleGroup"}, "made"); }
    // The frame names the class that declares the method, whatever the object's real class is.
    void report(std::string_view severity, const std::optional<CoreReport::Failure>& failure = std::nullopt) {
        CoreReport::ERROR(*this, {"ModuleGroup", "report"}, severity, "it broke", failure);
    }
    void trace() { CoreReport::TRACE_INFO(*this, {"ModuleGroup", "trace"}, "hello"); }
};
// Adds no methods, so each frame it reports names its base class.
class SpecialGroup : public ModuleGroup {};

// Sets up a real core with a virtual clock and a recording page. The loop, the page bridge and the
// Report state are global, so the destructor has to undo them for later tests.
class CoreReportTest : public testing::Test {
protected:
    CoreReportTest() {
        // The loop and the bridge are installed first, so that they are in place when the core is
        // constructed.
        rt::EventLoop::install(&loop);
        rt::platform::setPageBridge(page);
        core = std::make_unique<core::Core>();
        // The listener captures the fixture, so the core that holds it must go before the
        // fixture's counters do.
        core->addEventListener(core->CORE_CRITICAL_ERROR_EVENT(),
                               rt::Callback::fromFunction([this](rt::Event&) {
                                   // Runs before ERROR returns, with the flag already set.
                                   flagAtEvent = CoreReport::IS_CRITICAL_ERROR;
                                   ++criticalEvents;
                               }));
        // Drops whatever the core's construction wrote, so tests start from an empty list.
        debug.clear();
    }
    ~CoreReportTest() override {
        // The core is destroyed first, while the loop and the page are still installed. The static
        // state and the two global pointers are cleared after that, before the members they refer
        // to end.
        core.reset();
        CoreReport::resetForTesting();
        rt::platform::setPageBridge(nullptr);
        rt::EventLoop::install(nullptr);
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<rt::platform::FakePageBridge> page = std::make_shared<rt::platform::FakePageBridge>();
    base::DebugCapture debug;
    std::unique_ptr<core::Core> core;
    int criticalEvents = 0;
    // Takes the flag as the listener saw it, which a check after ERROR has returned could not
    // tell.
    bool flagAtEvent = false;
};

TEST_F(CoreReportTest, TracesCarryClassAndMethod) {
    ModuleGroup group;
    group.trace();
    // A frame inherited from a base class is not the source class's own.
    // (While a base part is constructed, the object is still of that class.)
    SpecialGroup special;
    // The frame says ModuleGroup but the object is a SpecialGroup. The method name is then not
    // used, and the line shows "(Constructor)" although trace was called.
    special.trace();
    EXPECT_THAT(debug.lines(), ElementsAre("[ModuleGroup] (Constructor) made", "[ModuleGroup] (trace) hello",
                                           "[ModuleGroup] (Constructor) made", "[SpecialGroup] (Constructor) hello"));
}

// Only the exact texts "SEV_1_ERROR" and "SEV_2_ERROR" are critical. An added letter, lower case
// or empty text is still reported, but raises neither the flag nor the event.
TEST_F(CoreReportTest, ErrorBlocksAndWhichSeveritiesAreCritical) {
    struct Case {
        const char* severity;
        bool critical;
    };
    int expectedEvents = 0;
    // The critical flag stays set once raised, so the six cases that must leave it unset come
    // first; after a critical one they could no longer show that.
    for (const Case& c : {Case{"SEV_3_ERROR", false}, Case{"SEV_4_ERROR", false}, Case{"SEV_5_ERROR", false},
                          Case{"SEV_1_ERRORS", false}, Case{"sev_2_error", false}, Case{"", false},
                          Case{"SEV_2_ERROR", true}, Case{"SEV_1_ERROR", true}}) {
        SCOPED_TRACE(c.severity);
        ModuleGroup group;
        // The constructor of the group has written a trace, which would spoil the exact match
        // below.
        debug.clear();
        group.report(c.severity);
        // The whole block is written in one piece, so it counts as a single line despite its line
        // breaks.
        EXPECT_THAT(debug.lines(), ElementsAre("\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->[ModuleGroup] (report)  - " +
                                               std::string(c.severity) +
                                               " - it broke\n!!!!!! END OF CORE ERROR !!!!!!\n"));
        if (c.critical) ++expectedEvents;
        EXPECT_EQ(criticalEvents, expectedEvents);
        EXPECT_EQ(CoreReport::IS_CRITICAL_ERROR, expectedEvents > 0);
    }
    EXPECT_TRUE(flagAtEvent);
}

// An attached failure adds its id, message and stack trace between the message and the end mark. A
// missing stack trace is written as "null", so the block keeps its shape.
TEST_F(CoreReportTest, AnAttachedFailureIsWrittenIntoTheBlock) {
    ModuleGroup group;
    debug.clear();
    group.report("SEV_5_ERROR", CoreReport::Failure{1009, "null reference", std::string("at ModuleGroup/report()")});
    group.report("SEV_5_ERROR", CoreReport::Failure{2, "no stack", std::nullopt});
    EXPECT_THAT(debug.lines(),
                ElementsAre("\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->[ModuleGroup] (report)  - SEV_5_ERROR - it broke\n"
                            "--> Error ID: 1009\n--> Error message: null reference\n--> Error stacktrace: at "
                            "ModuleGroup/report()\n!!!!!! END OF CORE ERROR !!!!!!\n",
                            "\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->[ModuleGroup] (report)  - SEV_5_ERROR - it broke\n"
                            "--> Error ID: 2\n--> Error message: no stack\n--> Error stacktrace: null\n"
                            "!!!!!! END OF CORE ERROR !!!!!!\n"));
    // The severity alone decides what is critical; an attached failure does not raise it.
    EXPECT_EQ(criticalEvents, 0);
}

TEST_F(CoreReportTest, EveryCriticalErrorTellsThePageTwiceAndDispatchesAgain) {
    ModuleGroup group;
    // Wall-clock milliseconds, since the token is compared with real time and not with the virtual
    // loop. The value is taken before the reports and is therefore a lower bound for their tokens.
    const double before = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                  .count());
    // The flag is already set when the second error comes, yet it does not suppress anything: two
    // errors give two events and four page calls.
    group.report("SEV_2_ERROR");
    group.report("SEV_1_ERROR");
    EXPECT_EQ(criticalEvents, 2);
    // Stops here if the count is wrong, because the loop below indexes four calls.
    ASSERT_EQ(page->calls().size(), 4u);
    const char* methods[] = {core::HostingPageCalls::RETURN_FROM_GAME_METHOD, core::HostingPageCalls::CRASH_REPORT_METHOD,
                             core::HostingPageCalls::RETURN_FROM_GAME_METHOD, core::HostingPageCalls::CRASH_REPORT_METHOD};
    // Each error makes two calls in a fixed order, so calls 0 and 2 return from the game and calls
    // 1 and 3 report the crash.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& call = page->calls()[i];
        EXPECT_EQ(call.name, "sendToJavaScript");
        ASSERT_EQ(call.args.size(), 2u);
        EXPECT_EQ(call.args[0], "core");
        const auto& request = call.args[1];
        EXPECT_EQ(request["method"], methods[i]);
        EXPECT_EQ(request["isSyncCall"], true);
        EXPECT_TRUE(request["args"].is_null());
        EXPECT_GE(request["token"].get<double>(), before);
    }
}

TEST_F(CoreReportTest, WithoutThePageBridgeOnlyThePageCallsAreSkipped) {
    // The bridge stays installed but says it is unavailable. The page calls are left out, while
    // the event and the flag do not depend on the page.
    page->setAvailable(false);
    ModuleGroup group;
    group.report("SEV_1_ERROR");
    EXPECT_TRUE(page->calls().empty());
    EXPECT_EQ(criticalEvents, 1);
    EXPECT_TRUE(CoreReport::IS_CRITICAL_ERROR);
}

TEST_F(CoreReportTest, AFailingCriticalListenerDoesNotBreakTheReport) {
    // This listener joins the one from the fixture. Its exception has to end inside ERROR, since
    // otherwise a broken listener would throw into the code that only wanted to report a problem.
    core->addEventListener(core->CORE_CRITICAL_ERROR_EVENT(),
                           rt::Callback::fromFunction([](rt::Event&) { throw std::runtime_error("listener"); }));
    ModuleGroup group;
    EXPECT_NO_THROW(group.report("SEV_2_ERROR"));
    EXPECT_TRUE(CoreReport::IS_CRITICAL_ERROR);
}

// Needs neither a core nor a loop: the calls are static and use whatever bridge is installed.
TEST(HostingPageCalls, EachCallGoesThroughThePageBridgeWhenItIsAvailable) {
    auto page = std::make_shared<rt::platform::FakePageBridge>();
    rt::platform::setPageBridge(page);
    using core::HostingPageCalls;
    HostingPageCalls::trackPage("levels/12");
    // The missing label is sent as null, not left out, so the value 3 keeps its place as the
    // fourth argument.
    HostingPageCalls::trackEvent("game", "start", std::nullopt, 3);
    // The recorded call has a null in front of the four numbers, so the geometry starts at the
    // second argument.
    HostingPageCalls::layoutGeometry(10, 20, 760, 650);
    HostingPageCalls::pageBackground("bg_wide");
    HostingPageCalls::consoleLog("[INFO] hello");
    using Json = nlohmann::json;
    ASSERT_EQ(page->calls().size(), 5u);
    EXPECT_EQ(page->calls()[0], (rt::platform::RecordedCall{"javascriptPageTracker", Json::array({"/Facebook/levels/12"})}));
    EXPECT_EQ(page->calls()[1], (rt::platform::RecordedCall{"javascriptEventTracker",
                                                            Json::array({"game", "start", nullptr, 3.0})}));
    EXPECT_EQ(page->calls()[2], (rt::platform::RecordedCall{HostingPageCalls::LAYOUT_GEOMETRY_FUNCTION,
                                                            Json::array({nullptr, 10.0, 20.0, 760.0, 650.0})}));
    EXPECT_EQ(page->calls()[3], (rt::platform::RecordedCall{HostingPageCalls::BACKGROUND_FUNCTION,
                                                            Json::array({"bg_wide"})}));
    EXPECT_EQ(page->calls()[4], (rt::platform::RecordedCall{"console.log", Json::array({"[INFO] hello"})}));

    // Unavailable: every call is skipped except the console's, which does
    // not ask first.
    page->clearCalls();
    page->setAvailable(false);
    HostingPageCalls::trackPage("x");
    HostingPageCalls::trackEvent("c", "a", "l", std::nan(""));
    HostingPageCalls::layoutGeometry(0, 0, 1, 1);
    HostingPageCalls::pageBackground("b");
    HostingPageCalls::reportCriticalError();
    HostingPageCalls::consoleLog("still");
    EXPECT_EQ(page->callNames(), (std::vector<std::string>{"console.log"}));
    // The bridge is global, so it is removed to keep this page from receiving the calls of later
    // tests.
    rt::platform::setPageBridge(nullptr);
}

} // namespace
