// The error service against a recording dialogue double: which handler
// each severity gets, what it does with the popups (show, close-all, gate),
// the bus event it raises, the traces, and the route from Report::ERROR.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/StartupFailure.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/errorService/ErrorHandler.hpp"
#include "services/errorService/ErrorService.hpp"
#include "services/errorService/ServiceUtilityAccessor.hpp"
#include "services/errorService/events/ErrorServiceEvent.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using services::errorService::ErrorService;
using services::errorService::ServiceUtilityAccessor;
using services::errorService::events::ErrorServiceEvent;
using services::systemDialogueService::ISystemDialogueService;
using services::systemDialogueService::interfaces::IDialogueWindow;
using services::systemDialogueService::interfaces::PopupParameters;

namespace services::systemDialogueService {

// Records the calls the error service makes and keeps a stack of popups,
// with the gate behaving as the dialogue service's does.
class SystemDialogueService final : public serviceBase::ServiceBase, public ISystemDialogueService {
public:
    // The double is a real ServiceBase because the core's service map holds modules. Registered
    // there as "SystemDialogueService", it is picked up by the error service's coreInit like the
    // real module.
    SystemDialogueService() : ServiceBase(typeid(SystemDialogueService)) {}

    // Each request is logged before the gate is looked at, so a refused popup still leaves a
    // "show" line. Tests that expect an empty call list therefore prove that the error service
    // never asked, not merely that nothing was shown.
    std::shared_ptr<IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                      std::uint32_t type, std::uint32_t modality,
                                                      const PopupParameters& parameters, bool) override {
        calls.push_back("show " + prompt + " | " + title + " | " + std::to_string(type) + " | " +
                        std::to_string(modality));
        // The parameters are stored by value, so okCallback stays callable after the reporting
        // call has returned. pressOk depends on that.
        if (allowed) popups.push_back(parameters);
        // Null has two meanings here: the gate refused the popup, or it was accepted but is kept
        // for later. In the second case it is already on the stack and can still be confirmed.
        return allowed && showsNow ? window : nullptr;
    }
    bool isPopupDisplayed() const override { return !popups.empty(); }
    void closeAllDisplayedPopups() override {
        calls.push_back("closeAll");
        popups.clear();
    }
    bool popupAllowedFlag() const override { return allowed; }
    // The wanted state is logged even if the gate is already in it, so a redundant "allow" or
    // "block" would show up in the exact call lists below.
    void setPopupAllowedFlag(bool value) override {
        calls.push_back(value ? "allow" : "block");
        allowed = value;
    }

    // The user presses OK on the popup on top.
    void pressOk() {
        // A fatal assertion returns from this helper alone. The calling test carries on, though it
        // is marked as failed.
        ASSERT_FALSE(popups.empty());
        // The entry is copied and popped before its callback runs. The callback goes back into
        // this object through setPopupAllowedFlag, and a new report from it could change the
        // vector, which would invalidate a reference to its last element.
        auto top = popups.back();
        popups.pop_back();
        if (top.okCallback) top.okCallback();
    }

    std::vector<std::string> calls;
    std::vector<PopupParameters> popups;
    // The gate starts open. A blocking report shuts it after its own popup got in, and the OK
    // callback of that popup opens it again.
    bool allowed = true;
    // Whether a popup comes up at once (a window) or is kept for later.
    bool showsNow = false;
    // Stays null unless a test supplies one, so setting showsNow alone still makes
    // showPopupMessage return null.
    std::shared_ptr<IDialogueWindow> window;
};

} // namespace services::systemDialogueService

namespace {

using Dialogues = services::systemDialogueService::SystemDialogueService;

// Runs the real ErrorService against the dialogue double. The three result vectors grow together,
// one entry per event heard, so the same index in each belongs to the same report.
class ErrorServiceTest : public svctest::FoundationTest {
protected:
    // The order matters: the base sets up the loop and the bus, the double goes into the core, and
    // then the service starts. coreInit fills the accessor slots from modules already in the core,
    // so a double added later would leave the dialogue slot empty.
    void SetUp() override {
        FoundationTest::SetUp();
        core.services["SystemDialogueService"] = dialogues;
        // Requires the service to report ready within init, without a turn of the loop. A failure
        // here is fatal in SetUp, so the test body does not run.
        ASSERT_TRUE(svctest::startModule(core, service, "ErrorService", 101));
        for (const char* s : {"SEV_1_ERROR", "SEV_2_ERROR", "SEV_3_ERROR", "SEV_4_ERROR", "SEV_5_ERROR"})
            listen(s);
    }
    void TearDown() override {
        // The slots are static and hold shared pointers. Without this, the service and the double
        // of one test would stay alive and be visible to the next.
        ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }

    // Listening uses the bare severity, while the event that arrives carries the composite type: a
    // listener for "SEV_1_ERROR" records "ErrorService_SEV_1_ERROR".
    void listen(const std::string& severity) {
        service->addEventListener(severity, rt::Callback::fromFunction([this](rt::Event& e) {
            // The cast is to a reference, so an event of another class throws std::bad_cast
            // instead of passing unnoticed.
            auto& event = dynamic_cast<ErrorServiceEvent&>(e);
            events.push_back(event.type());
            handlerClasses.push_back(rt::simpleClassName(*event.handler()));
            views.push_back(event.viewsToCloseIfSevTwo());
            // With view id -1 and no unique identifier, the event type consists of service name
            // and severity alone. That is why the tests can compare it with such short strings.
            EXPECT_EQ(event.viewID(), -1);
            EXPECT_FALSE(event.uniqueIdentifier().has_value());
        }));
    }
    // The default message is deliberately not empty, since an empty one skips the popup step. No
    // error object is passed; the trace test calls reportError itself for that.
    void report(const std::string& severity, const std::string& message = "Something broke",
                std::optional<std::vector<int>> views = std::nullopt) {
        service->reportError(reporter, severity, message, std::nullopt, views);
    }

    std::shared_ptr<Dialogues> dialogues = std::make_shared<Dialogues>();
    std::shared_ptr<ErrorService> service = std::make_shared<ErrorService>();
    rt::Sprite reporter;
    std::vector<std::string> events;
    std::vector<std::string> handlerClasses;
    std::vector<std::vector<int>> views;
};

// The accessor's order is checked as well as its contents. The two null slots belong to modules
// this fixture never puts into the core, so a missing module leaves its slot empty and does not
// keep the service from starting.
TEST_F(ErrorServiceTest, ModuleFactsAndSeverityTexts) {
    EXPECT_EQ(service->serviceVersion(),
              "2.0.6 - Added loading subApplications using onDemand services and utilities. Replaced "
              "getInstanceByInterface() with ServiceUtilityAccess class.");
    EXPECT_THAT(std::vector<std::string>({service->SEV_1_ERROR(), service->SEV_2_ERROR(), service->SEV_3_ERROR(),
                                          service->SEV_4_ERROR(), service->SEV_5_ERROR()}),
                ElementsAre("SEV_1_ERROR", "SEV_2_ERROR", "SEV_3_ERROR", "SEV_4_ERROR", "SEV_5_ERROR"));
    // The accessor names four modules; the slots of running modules are
    // filled at coreInit, the service's own slot with itself.
    std::vector<std::string> names;
    for (const auto& slot : ServiceUtilityAccessor::slots()) names.push_back(slot.dependencyName());
    EXPECT_THAT(names, ElementsAre("DeviceDataService", "ErrorService", "SystemDialogueService", "ViewService"));
    EXPECT_EQ(ServiceUtilityAccessor::ERROR_SERVICE, service);
    EXPECT_EQ(ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE, dialogues);
    EXPECT_EQ(ServiceUtilityAccessor::VIEW_SERVICE, nullptr);
    EXPECT_EQ(ServiceUtilityAccessor::DEVICE_DATA_SERVICE, nullptr);
}

// Goes through the severities with one popup already up, which is what makes the close-all step of
// severities 1 and 2 visible. Severity 3 adds its popup on top, and 4 and 5 leave the dialogue
// service alone but still raise their event.
TEST_F(ErrorServiceTest, WhatEachSeverityDoesWhileAnotherPopupIsShown) {
    const std::string shown = "show Something broke | Oops! | 1 | 1";
    struct Case {
        std::string severity;
        const char* handler;
        std::vector<std::string> calls;
        bool heard;  // under one of the five names
    };
    // In the blocking rows "block" comes after the show line. The other way round, the gate would
    // refuse the very popup whose OK is needed to open it again.
    const Case cases[] = {
        {"SEV_1_ERROR", "Severity1ErrorHandler", {"closeAll", shown, "block"}, true},
        {"SEV_2_ERROR", "Severity2ErrorHandler", {"closeAll", shown, "block"}, true},
        {"SEV_3_ERROR", "Severity3ErrorHandler", {shown}, true},
        {"SEV_4_ERROR", "Severity4ErrorHandler", {}, true},
        {"SEV_5_ERROR", "Severity5ErrorHandler", {}, true},
        // Not one of the names (case matters): severity 5 under its own text.
        {"sev_1_error", "Severity5ErrorHandler", {}, false},
        {"FATAL", "Severity5ErrorHandler", {}, false},
        {"", "Severity5ErrorHandler", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        // SetUp has already subscribed to the five names. Subscribing here just for the other
        // texts gives each row one listener; the empty severity, for example, is heard as
        // "ErrorService_".
        if (!c.heard) listen(c.severity);
        dialogues->popups.assign(1, PopupParameters{});  // some popup is on screen
        // The rows share one double, and the first two leave the gate shut. Without reopening it,
        // the SEV_2_ERROR and SEV_3_ERROR rows would record no popup calls.
        dialogues->allowed = true;
        dialogues->calls.clear();
        events.clear();
        handlerClasses.clear();

        report(c.severity);
        // The comparison is exact and ordered, so an extra call fails the row just as a missing
        // one does.
        EXPECT_THAT(dialogues->calls, ElementsAreArray(c.calls));
        EXPECT_THAT(events, ElementsAre("ErrorService_" + c.severity));
        EXPECT_THAT(handlerClasses, ElementsAre(c.handler));
    }
}

// Follows the gate through a full cycle: shut by "first", opened by its OK, then used normally by
// "fourth".
TEST_F(ErrorServiceTest, ABlockingPopupHoldsBackLaterPopupsUntilConfirmed) {
    report("SEV_1_ERROR", "first");
    ASSERT_EQ(dialogues->popups.size(), 1u);
    dialogues->calls.clear();

    report("SEV_2_ERROR", "second");
    report("SEV_3_ERROR", "third");
    // Traced and raised, but no popup step at all.
    EXPECT_THAT(events, ElementsAre("ErrorService_SEV_1_ERROR", "ErrorService_SEV_2_ERROR", "ErrorService_SEV_3_ERROR"));
    // An empty list also rules out "closeAll". A severity-2 report behind a shut gate must not
    // take down the blocking popup, because the OK on that popup is the way to open the gate.
    EXPECT_THAT(dialogues->calls, IsEmpty());

    // One popup is on the stack, the one for "first"; "second" and "third" were dropped, not
    // queued. Its callback makes the single "allow" call.
    dialogues->pressOk();
    EXPECT_THAT(dialogues->calls, ElementsAre("allow"));
    report("SEV_3_ERROR", "fourth");
    EXPECT_THAT(dialogues->calls, ElementsAre("allow", "show fourth | Oops! | 1 | 1"));
    // Confirming a severity-3 popup changes nothing.
    dialogues->pressOk();
    EXPECT_TRUE(dialogues->allowed);
    // Still two entries, "allow" and the show line, so confirming a severity-3 popup did not touch
    // the gate, not even to set it to the value it already had.
    EXPECT_THAT(dialogues->calls.size(), 2u);
}

// Shows that close-all belongs to the severe report: the second severity-3 popup is added without
// closing the first.
TEST_F(ErrorServiceTest, SevereReportOverAnOrdinaryErrorPopupReplacesIt) {
    report("SEV_3_ERROR", "minor");
    report("SEV_3_ERROR", "minor again");  // stacks: the dialogue service's business
    report("SEV_1_ERROR", "major");
    EXPECT_THAT(dialogues->calls, ElementsAre("show minor | Oops! | 1 | 1", "show minor again | Oops! | 1 | 1",
                                              "closeAll", "show major | Oops! | 1 | 1", "block"));
    // Two popups were stacked, closeAll removed both and "major" was pushed, which leaves one.
    EXPECT_EQ(dialogues->popups.size(), 1u);
}

// Covers the two ways a severity-1 report can end without a popup. The event goes out in both.
TEST_F(ErrorServiceTest, EmptyMessageOrNoDialogueServiceSkipsThePopupStep) {
    report("SEV_1_ERROR", "");
    EXPECT_THAT(dialogues->calls, IsEmpty());
    // A severity-1 report that shows nothing must leave the gate open, since no popup would exist
    // whose OK could reopen it.
    EXPECT_TRUE(dialogues->allowed);

    // Empties the slot directly. The fixture still holds the double, so its call list can show
    // that the service looks in the slot at the time of the report and uses no pointer kept from
    // coreInit.
    ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE.reset();
    report("SEV_1_ERROR", "nobody shows this");
    EXPECT_THAT(dialogues->calls, IsEmpty());
    EXPECT_THAT(events, ElementsAre("ErrorService_SEV_1_ERROR", "ErrorService_SEV_1_ERROR"));
}

// All three reports are given view ids, and the event carries them for severity 2 alone: {4265, 7}
// arrives in order, while {4265} and {1} become empty lists.
TEST_F(ErrorServiceTest, OnlySeverityTwoKeepsItsViews) {
    dialogues->allowed = false;  // keeps the two blocking reports apart
    report("SEV_2_ERROR", "m", std::vector<int>{4265, 7});
    report("SEV_1_ERROR", "m", std::vector<int>{4265});
    report("SEV_3_ERROR", "m", std::vector<int>{1});
    EXPECT_THAT(views, ElementsAre(std::vector<int>{4265, 7}, std::vector<int>{}, std::vector<int>{}));
}

// A report gives one line with severity and message, and an error object adds a second with its
// name and message. The object's number, 7 here, does not appear in the text.
TEST_F(ErrorServiceTest, TracesTheReportAndItsErrorObject) {
    std::vector<std::string> traced;
    base::Report::SET_TRACE_FUNCTION(reporter, [&](const std::string& t) { traced.push_back(t); });
    service->reportError(reporter, "SEV_4_ERROR", "disk full");
    service->reportError(reporter, "SEV_5_ERROR", "bad reply", base::ErrorObject{7, "Error", "unexpected end", std::nullopt});
    EXPECT_THAT(traced, ElementsAre("[] SEV_4_ERROR disk full", "[] SEV_5_ERROR bad reply",
                                    "[] Error: unexpected end"));
}

// Reports through base::Report without touching the service pointer. Event and popup come out as
// for a direct call, so the binding made at startup passes on both severity and message.
TEST_F(ErrorServiceTest, ReportErrorArrivesThroughReport) {
    // The service's own coreInit bound it in Report.
    EXPECT_EQ(base::Report::SEV_3_ERROR(), "SEV_3_ERROR");
    base::Report::ERROR(reporter, base::Report::SEV_3_ERROR(), "through Report");
    EXPECT_THAT(events, ElementsAre("ErrorService_SEV_3_ERROR"));
    EXPECT_THAT(dialogues->calls, ElementsAre("show through Report | Oops! | 1 | 1"));
}

// A window that does nothing: the shown popup as the error service sees it.
class QuietWindow final : public serviceBase::ServiceObjectBase,
                          public virtual services::systemDialogueService::IDialogueWindow {
public:
    // The error service just needs a non-null window to know that a popup is up, so the methods
    // return fixed values and do nothing. The core is needed by the base class constructor.
    explicit QuietWindow(core::ICore* core) : ServiceObjectBase(core, "SystemDialogueService") {}
    void hide() override {}
    void show() override {}
    std::optional<std::string> prompt() const override { return "p"; }
    std::optional<std::string> title() const override { return "t"; }
    std::uint32_t popupType() const override { return 1; }
    std::uint32_t modalType() const override { return 1; }
    bool addIcon(const std::string&, double, double, double) override { return false; }
    rt::Point iconScreenPosition() const override { return {}; }
    double iconScale() const override { return 1; }
    bool addButton(const std::string&, std::function<void()>) override { return false; }
    void tintDefaultSkin(std::uint32_t, double) override {}
    bool tintArea(const std::string&, std::uint32_t, double) override { return false; }
    void loadDefaultSkin() override {}
    void loadSkin(const std::string&, const std::string&) override {}
    void setMinMsgTextfieldWidth(double) override {}
    void setMaxMsgTextfieldWidth(double) override {}
    // The window is its own display object, so the returned reference is valid as long as the
    // window is.
    rt::DisplayObject& displayObject() override { return *this; }
};

// Only the most severe reports stop the app: the launcher hears of one when
// no popup shows it now, and of a shown one once it is confirmed.
TEST_F(ErrorServiceTest, MostSevereReportsThatStopTheAppReachTheStartupListener) {
    std::vector<std::string> heard;
    // The listener is process-wide and captures the local vector by reference. The previous one is
    // kept and put back on the last line, or a later test could call into a vector that no longer
    // exists.
    const auto previous =
        base::setStartupFailureListener([&heard](const std::string& message) { heard.push_back(message); });
    // With a window in place, showsNow alone now decides whether a popup counts as shown or as
    // kept for later.
    dialogues->window = std::make_shared<QuietWindow>(&core);

    // First case: the popup is up at once. The severity-1 report shuts the gate, so "ordinary"
    // gets no popup, and the listener hears "shown now" from the OK callback and not before.
    dialogues->showsNow = true;
    report("SEV_1_ERROR", "shown now");
    report("SEV_3_ERROR", "ordinary");
    EXPECT_THAT(heard, IsEmpty()) << "a shown popup waits for its OK";
    dialogues->pressOk();
    EXPECT_THAT(heard, ElementsAre("shown now"));

    heard.clear();
    dialogues->showsNow = false;  // the dialogue service has not started
    // Severity 2 shuts the gate too, but neither the report nor its OK reaches the listener.
    // Pressing OK here also reopens the gate for the next step.
    report("SEV_2_ERROR", "severe but not fatal");
    dialogues->pressOk();
    // The double accepts this popup but returns null. The user may never see it, so the listener
    // is told straight away.
    report("SEV_1_ERROR", "kept for later");
    EXPECT_THAT(heard, ElementsAre("kept for later"));
    report("SEV_1_ERROR", "while the gate is shut");
    EXPECT_THAT(heard, ElementsAre("kept for later")) << "the popup that shut it reports";
    // The popup of "kept for later" is still on the stack, and its OK reports a second time. A
    // listener must therefore cope with hearing the same message twice.
    dialogues->pressOk();
    EXPECT_THAT(heard, ElementsAre("kept for later", "kept for later"));

    heard.clear();
    // Without a dialogue service there is no OK to wait for, so the severity-1 report goes to the
    // listener at once. The severity-4 report shows that a missing dialogue service does not make
    // lesser errors fatal.
    ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE.reset();
    report("SEV_1_ERROR", "no dialogue service");
    report("SEV_4_ERROR", "minor");
    EXPECT_THAT(heard, ElementsAre("no dialogue service"));
    base::setStartupFailureListener(previous);
}

} // namespace
