// The popup list of the dialogue service: which requests make a popup, the
// order of the list by modality and what is on the stage, removal, the
// gate, unique popups, close-all, the blocker, centring and the callbacks
// of the default skin's buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <fstream>

#include "runtime/display/MouseEvent.hpp"
#include "services/systemDialogueService/DialogueTestRig.hpp"
#include "services/systemDialogueService/PopupBlocker.hpp"

namespace dialoguetest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using services::systemDialogueService::PopupArguments;

constexpr std::uint32_t SYS = ISystemDialogueService::MODAL_SYSTEM;
constexpr std::uint32_t APP = ISystemDialogueService::MODAL_APPLICATION;

// Starts the service before each test, so the tests begin with an empty list and an open gate. The
// test of popups asked for before the start uses the plain DialogueTest fixture instead, because
// it has to build and start the service itself.
class PopupStackTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        startService();
    }
    // Searches from the bottom of the list and returns the first window with that title, or
    // nullptr. The pointer is borrowed from the list's entry, so use it at once. A title shared by
    // several popups finds only the lowest; tests with such titles keep the handles from show()
    // instead.
    DialogueWindow* listedWindow(const std::string& title) const {
        for (const auto& w : service->popups())
            if (w->title() == title) return w.get();
        return nullptr;
    }
};

TEST_F(PopupStackTest, ServiceFacts) {
    // The version text is compared as a whole, so a change to any word of it fails here.
    EXPECT_EQ(service->serviceVersion(),
              "1.5.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
              "libraries, debug = false.");
    std::vector<std::string> names;
    for (const auto& slot : services::systemDialogueService::ServiceUtilityAccessor::slots())
        names.push_back(slot.dependencyName());
    // ElementsAre checks order as well as content: the accessor's slots must keep this sequence.
    EXPECT_THAT(names, ElementsAre("AssetLoaderService", "FontService", "SystemDialogueService",
                                   "TransportHTTPService", "ViewService", "StringFormattingUtility",
                                   "DeviceDataService"));
    // The accessor's static entry must hold the very object under test, not another instance.
    EXPECT_EQ(services::systemDialogueService::ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE, service);
    EXPECT_TRUE(service->popupAllowedFlag());
    EXPECT_FALSE(service->isPopupDisplayed());
    EXPECT_EQ(service->displayRestrictions().viewId, -1);
}

// While the framework starts, a module may report an error before the
// dialogue service has started: its popup waits and comes up then.
TEST_F(DialogueTest, PopupsAskedForBeforeTheServiceStartsAreShownWhenItStarts) {
    // Built by hand rather than with startService(), so that coreInit() and init() are separate
    // calls and requests can be made between them.
    service = std::make_shared<SystemDialogueService>();
    auto ready = std::make_shared<int>(0);
    // The counter is captured by value as a shared pointer, so it lives as long as the callback
    // does, however long the service keeps it.
    service->setBaseProperties(&core, "SystemDialogueService", 121, [ready](const std::string&) { ++*ready; });
    core.services["SystemDialogueService"] = service;
    service->coreInit();

    int confirmed = 0;
    PopupParameters parameters;
    parameters.okCallback = [&confirmed] { ++confirmed; };
    // A request that is kept for later returns nullptr just like a refused one, so the caller gets
    // no handle to the waiting popup.
    EXPECT_EQ(show("first", "Oops!", ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                   ISystemDialogueService::MODAL_SYSTEM, parameters),
              nullptr);
    // Closing the gate must not cost the first request its place: the gate counts at the moment of
    // asking. The request made after it closes is dropped for good and does not come up at init().
    service->setPopupAllowedFlag(false);  // as a severe report does after asking
    EXPECT_EQ(show("refused", "Shut"), nullptr);
    settle();
    EXPECT_EQ(onStage(), "");
    EXPECT_TRUE(service->popups().empty());

    // Reports ready once and brings up the waiting request, although the gate is still closed.
    service->init();
    EXPECT_EQ(*ready, 1);
    settle();
    EXPECT_THAT(listed(), ElementsAre("Oops!"));
    EXPECT_EQ(onStage(), "Oops!");
    DialogueWindow* shown = service->shownWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->okButton(), nullptr) << "its skin arrived";
    // The press shows that the parameters waited along with the request: the callback given before
    // the start runs once.
    clickAt(centreOf(*shown->okButton()));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(service->popups().empty());
}

// Each row is one request with the state of the gate. The accepted rows use types 1 and 9; types
// 0, 4 and 8 and modalities 0 and 3 are refused, as is an empty prompt or title.
TEST_F(PopupStackTest, RefusedRequestsShowNothing) {
    struct Case {
        std::string prompt, title;
        std::uint32_t type, modality;
        bool gateOpen;
        bool shown;
    };
    const Case cases[] = {
        {"Saved!", "Lab", 1, APP, true, true},
        {"Saved!", " ", 1, APP, true, false},   // a single blank is refused
        {"  ", "  ", 1, APP, true, true},       // only the first blank goes
        {"", "Lab", 1, APP, true, false},
        {"Saved!", "", 2, SYS, true, false},
        {"Saved!", "Lab", 4, APP, true, false},
        {"Saved!", "Lab", 8, APP, true, false},
        {"Saved!", "Lab", 0, APP, true, false},
        {"Saved!", "Lab", 9, APP, true, true},
        {"Saved!", "Lab", 3, 0, true, false},
        {"Saved!", "Lab", 3, 3, true, false},
        {"Saved!", "Lab", 1, SYS, false, false},  // the gate holds back even system popups
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.prompt + "\" / \"" + c.title + "\" type " + std::to_string(c.type) + " modality " +
                     std::to_string(c.modality));
        // Emptying the list first makes the expected count exactly 0 or 1 in each row. The gate is
        // set every time because the previous row's value would otherwise carry over.
        service->closeAllDisplayedPopups();
        service->setPopupAllowedFlag(c.gateOpen);
        const auto w = show(c.prompt, c.title, c.type, c.modality);
        EXPECT_EQ(w != nullptr, c.shown);
        EXPECT_EQ(service->displayedPopupCount(), c.shown ? 1u : 0u);
        EXPECT_EQ(service->isPopupDisplayed(), c.shown);
        // A refused request must not leave the blocker behind, or the content would be cut off
        // from the pointer with no popup to close.
        EXPECT_EQ(blockerOnStage(), c.shown);
    }
}

TEST_F(PopupStackTest, ListOrderAndStageByModality) {
    struct Step {
        char op;  // 's' show, 'r' remove
        std::string title;
        std::uint32_t modality = APP;
    };
    // Both result columns have one entry per step. listedAfter runs from the bottom of the list to
    // the top, and onStageAfter names the one popup on the stage, which in these rows is the last
    // of the list, or is empty when the list is.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::vector<std::string>> listedAfter;
        std::vector<std::string> onStageAfter;
    };
    // Application popups are inserted below the system popups, and on top of the other application
    // popups. In the fourth row the list A, B receives C between them and becomes A, C, B; B stays
    // on the stage, and C follows only when B is removed.
    const Case cases[] = {
        {"two application popups: last in, first out",
         {{'s', "A"}, {'s', "B"}, {'r', "B"}, {'r', "A"}},
         {{"A"}, {"A", "B"}, {"A"}, {}},
         {"A", "B", "A", ""}},
        {"a system popup over an application popup",
         {{'s', "A"}, {'s', "S", SYS}, {'r', "S"}},
         {{"A"}, {"A", "S"}, {"A"}},
         {"A", "S", "A"}},
        {"an application popup waits below a system popup",
         {{'s', "S", SYS}, {'s', "A"}, {'r', "S"}},
         {{"S"}, {"A", "S"}, {"A"}},
         {"S", "S", "A"}},
        {"A below B (system) receives C",
         {{'s', "A"}, {'s', "B", SYS}, {'s', "C"}, {'r', "B"}, {'r', "C"}},
         {{"A"}, {"A", "B"}, {"A", "C", "B"}, {"A", "C"}, {"A"}},
         {"A", "B", "B", "C", "A"}},
        {"two system popups",
         {{'s', "S1", SYS}, {'s', "S2", SYS}, {'r', "S2"}},
         {{"S1"}, {"S1", "S2"}, {"S1"}},
         {"S1", "S2", "S1"}},
        {"removing a waiting popup leaves the shown one",
         {{'s', "S", SYS}, {'s', "A"}, {'r', "A"}},
         {{"S"}, {"A", "S"}, {"S"}},
         {"S", "S", "S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->closeAllDisplayedPopups();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.op == 's') {
                ASSERT_TRUE(show("Message " + step.title, step.title, 1, step.modality));
            } else {
                DialogueWindow* w = listedWindow(step.title);
                ASSERT_NE(w, nullptr);
                // Removing by window also takes system popups out, which these rows rely on;
                // removeDialogWindowByReference would leave them listed.
                service->removeDialogWindow(*w);
            }
            settle();
            SCOPED_TRACE("after step " + std::to_string(i));
            EXPECT_THAT(listed(), ElementsAreArray(c.listedAfter[i]));
            EXPECT_EQ(onStage(), c.onStageAfter[i]);
            EXPECT_EQ(service->isPopupDisplayed(), !c.listedAfter[i].empty());
            EXPECT_EQ(blockerOnStage(), !c.listedAfter[i].empty());
            EXPECT_EQ(service->displayedPopupCount(), c.listedAfter[i].size());
        }
    }
}

TEST_F(PopupStackTest, TheShownPopupLiesAboveTheBlockerAboveEverythingElse) {
    // The content gives the stage a known extent of 640 by 1136, which the blocker's size is
    // compared with at the end.
    auto content = core.launcher->addChild(std::make_shared<rt::Sprite>());
    content->graphics().beginFill(0x3366CC);
    content->graphics().drawRect(0, 0, 640, 1136);
    content->graphics().endFill();
    show("Saved!", "Lab");
    settle();
    // The order of the children decides what is drawn on top and what the pointer meets first:
    // content, then blocker, then popup.
    ASSERT_EQ(stage->numChildren(), 3);
    EXPECT_EQ(stage->getChildAt(0), core.launcher.get());
    EXPECT_EQ(stage->getChildAt(1)->name(), "popupBlocker");
    EXPECT_EQ(dynamic_cast<DialogueWindow*>(stage->getChildAt(2))->title(), "Lab");
    // The blocker covers what was on the stage when the first popup came.
    EXPECT_EQ(stage->getChildAt(1)->width(), 640);
    EXPECT_EQ(stage->getChildAt(1)->height(), 1136);
}

TEST_F(PopupStackTest, TheBlockerSwallowsEveryPointerEvent) {
    auto content = core.launcher->addChild(std::make_shared<rt::Sprite>());
    content->graphics().beginFill(0x3366CC);
    content->graphics().drawRect(0, 0, 640, 1136);
    content->graphics().endFill();
    std::vector<std::string> heardBelow, heardOnStage;
    // Listening on the stage as well as on the content catches events that bubble up from the
    // blocker without ever touching the content. The callbacks hold references to the two local
    // lists, so events must be sent only while this test runs.
    for (const char* type : base::FrameworkObjectBase::kPointerEventTypes) {
        content->addEventListener(type, rt::Callback::fromFunction([&](rt::Event& e) { heardBelow.push_back(e.type()); }));
        stage->addEventListener(type, rt::Callback::fromFunction([&](rt::Event& e) { heardOnStage.push_back(e.type()); }));
    }
    show("Saved!", "Lab");
    settle();
    auto* blocker = service->blocker();
    ASSERT_NE(blocker, nullptr);

    // A press in a corner, outside the popup, hits the blocker, not the content.
    EXPECT_EQ(stage->pointerTargetAt(3, 3), blocker);
    clickAt({3, 3});
    stage->wheel(3, 3, 1);
    // A click and a wheel turn produce only some of the pointer types, so each type is also sent
    // straight to the blocker. The events are made to bubble: if the blocker did not stop one, the
    // stage's listener would record it.
    for (const char* type : base::FrameworkObjectBase::kPointerEventTypes) {
        SCOPED_TRACE(type);
        rt::MouseEvent event(type, true);
        blocker->dispatchEvent(event);
        EXPECT_TRUE(event.immediatePropagationStopped());
    }
    EXPECT_THAT(heardBelow, ::testing::IsEmpty());
    EXPECT_THAT(heardOnStage, ::testing::IsEmpty());

    // With the popup gone, the content hears the pointer again.
    service->closeAllDisplayedPopups();
    clickAt({3, 3});
    // Contains rather than an exact list, because a click may come with other pointer events.
    EXPECT_THAT(heardBelow, ::testing::Contains("click"));
}

// This way of removing passes over system popups without an error: the call for the system popup
// changes neither the list nor the stage.
TEST_F(PopupStackTest, RemovalByReferenceSparesSystemPopups) {
    const auto system = show("Server down", "Oops!", 1, SYS);
    const auto application = show("Buy more?", "Shop", 2, APP);
    settle();
    service->removeDialogWindowByReference(system);
    // The application popup was asked for second but is listed first, since it waits below the
    // system popup.
    EXPECT_THAT(listed(), ElementsAre("Shop", "Oops!"));
    EXPECT_EQ(onStage(), "Oops!");
    service->removeDialogWindowByReference(application);
    EXPECT_THAT(listed(), ElementsAre("Oops!"));
    // The handle from show() keeps the object readable after its removal. A destroyed window
    // answers with no prompt and type 0, which is how the tests tell it from one that was only
    // taken out of the list.
    EXPECT_EQ(application->prompt(), std::nullopt);  // destroyed
    EXPECT_EQ(application->popupType(), 0u);
    EXPECT_EQ(system->prompt(), "Server down");
}

// The twins share prompt, title and type with the new popup. The second is a system popup and is
// replaced all the same, so modality neither tells twins apart nor protects them. The popup
// "Below" has the same title but another prompt and type, and stays.
TEST_F(PopupStackTest, AUniquePopupReplacesItsTwinsWithoutTheirCallbacks) {
    int callbacks = 0;
    PopupParameters counting;
    counting.okCallback = [&] { ++callbacks; };
    counting.cancelCallback = [&] { ++callbacks; };
    const auto below = show("Below", "Lab", 1, APP);
    const auto first = show("Retry?", "Lab", 3, APP, counting);
    const auto second = show("Retry?", "Lab", 3, SYS, counting);
    settle();
    // With three equal titles the list cannot be told apart by title, so the checks further down
    // compare prompts and window pointers.
    EXPECT_THAT(listed(), ElementsAre("Lab", "Lab", "Lab"));

    const auto unique = show("Retry?", "Lab", 3, APP, {}, true);
    settle();
    ASSERT_EQ(service->popups().size(), 2u);
    EXPECT_EQ(service->popups()[0]->prompt(), "Below");
    EXPECT_EQ(service->popups()[1].get(), window(unique));
    EXPECT_EQ(service->shownWindow(), window(unique));
    EXPECT_EQ(first->prompt(), std::nullopt);
    EXPECT_EQ(second->prompt(), std::nullopt);
    // Both callbacks count into one number, so 0 proves that replacing a twin counts neither as OK
    // nor as Cancel.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(PopupStackTest, TheGateRefusesNewPopupsButListedOnesStillComeUp) {
    show("First", "A", 1, APP);
    show("Second", "B", 1, SYS);
    service->setPopupAllowedFlag(false);
    EXPECT_FALSE(service->canPopupBeDisplayed());
    EXPECT_EQ(show("Third", "C", 1, SYS), nullptr);
    EXPECT_THAT(listed(), ElementsAre("A", "B"));
    // Taking B away brings A up while the gate is closed: the gate is asked about new requests,
    // not about popups that are already listed.
    service->removeDialogWindow(*listedWindow("B"));
    EXPECT_EQ(onStage(), "A");
    service->setPopupAllowedFlag(true);
    EXPECT_NE(show("Third", "C", 1, SYS), nullptr);
}

TEST_F(PopupStackTest, CloseAllDropsEveryPopupWithoutCallbacks) {
    service->closeAllDisplayedPopups();  // nothing open: nothing changes
    EXPECT_FALSE(service->isPopupDisplayed());

    int callbacks = 0;
    PopupParameters counting;
    counting.okCallback = [&] { ++callbacks; };
    const auto a = show("First", "A", 1, APP, counting);
    const auto b = show("Second", "B", 1, SYS, counting);
    settle();
    service->closeAllDisplayedPopups();
    EXPECT_FALSE(service->isPopupDisplayed());
    EXPECT_EQ(service->displayedPopupCount(), 0u);
    EXPECT_EQ(onStage(), "");
    EXPECT_FALSE(blockerOnStage());
    // Closing everything is not an answer from the player, so no popup's rule may run.
    EXPECT_EQ(callbacks, 0);
    // Taken out of the list, not destroyed.
    EXPECT_EQ(a->prompt(), "First");
    // Closing the popups leaves the gate as it was, so the next request is accepted.
    EXPECT_TRUE(service->popupAllowedFlag());
}

TEST_F(PopupStackTest, HideKeepsTheListAndTheNextPopupBringsTheBlockerBack) {
    show("First", "A", 1, APP);
    settle();
    service->hideAllDisplayedPopups();
    EXPECT_EQ(onStage(), "");
    EXPECT_FALSE(blockerOnStage());
    // isPopupDisplayed() and displayedPopupCount() report the list, not the stage, so a hidden
    // popup still counts as displayed.
    EXPECT_TRUE(service->isPopupDisplayed());
    EXPECT_EQ(service->displayedPopupCount(), 1u);

    show("Second", "B", 1, APP);
    // Checked without settle(): show() puts the window and the blocker on the stage at once,
    // before the skin has arrived.
    EXPECT_EQ(onStage(), "B");
    EXPECT_TRUE(blockerOnStage());
    EXPECT_THAT(listed(), ElementsAre("A", "B"));
}

TEST_F(PopupStackTest, CentringScalesByTheLargerRatioOfTheScreen) {
    struct Case {
        double width, height, scale;
    };
    // The scale is the larger of width / 800 and height / 1232. At 640 by 1136 that is max(0.8,
    // 0.922), the height's ratio; at 650 by 650 it is max(0.8125, 0.528), the width's. At 1000 by
    // 1232 the width wins with 1.25 against 1.
    const Case cases[] = {{640, 1136, 1136.0 / 1232}, {1080, 1920, 1920.0 / 1232}, {1000, 1232, 1.25}, {650, 650, 650.0 / 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        service->closeAllDisplayedPopups();
        setScreen(c.width, c.height);
        DialogueWindow* w = window(show("All set for the next level!", "Lab"));
        settle();
        EXPECT_NEAR(w->scaleX(), c.scale, 1e-9);
        EXPECT_NEAR(w->scaleY(), c.scale, 1e-9);
        // width() and height() already include the scale, so the scale has to be set before the
        // position is worked out from them.
        EXPECT_NEAR(w->x(), c.width / 2 - w->width() / 2, 1e-9);
        EXPECT_NEAR(w->y(), c.height / 2 - w->height() / 2, 1e-9);
        // These are class-wide values, not members of one service object; centring leaves the
        // current screen size in them.
        EXPECT_EQ(SystemDialogueService::SCREEN_WIDTH, c.width);
        EXPECT_EQ(SystemDialogueService::SCREEN_HEIGHT, c.height);
    }
}

TEST_F(PopupStackTest, APopupThatComesBackIsCentredAgain) {
    DialogueWindow* a = window(show("First", "A", 1, APP));
    settle();
    const rt::Point centred{a->x(), a->y()};
    a->setX(5);  // callers may move a popup; the next centring places it again
    show("Second", "B", 1, APP);
    settle();
    // A has its skin already, so centring happens within this call and needs no settle() before
    // the checks.
    service->removeDialogWindow(*listedWindow("B"));
    EXPECT_DOUBLE_EQ(a->x(), centred.x);
    EXPECT_DOUBLE_EQ(a->y(), centred.y);
}

// A window without its skin has no content to measure when it comes up, so centring at that moment
// is not enough. The arrival of the skin has to centre it again, also for a popup that was waiting
// when it was asked for.
TEST_F(PopupStackTest, AWaitingPopupThatComesUpBeforeItsSkinIsCentredWhenTheSkinArrives) {
    show("Server news", "S", 1, SYS);
    DialogueWindow* waiting = window(show("Later", "A", 1, APP));
    service->removeDialogWindow(*listedWindow("S"));  // before any skin has arrived
    EXPECT_EQ(onStage(), "A");
    settle();
    // The numbers belong to a screen of 640 by 1136: 1136 / 1232 is larger than 640 / 800, and the
    // middle lies at 320.
    EXPECT_NEAR(waiting->scaleX(), 1136.0 / 1232, 1e-9);
    EXPECT_NEAR(waiting->x() + waiting->width() / 2, 320, 1e-6);
}

TEST_F(PopupStackTest, TheBlockerCoversContentThatDoesNotStartAtTheOrigin) {
    auto content = core.launcher->addChild(std::make_shared<rt::Sprite>());
    content->graphics().beginFill(0x3366CC);
    content->graphics().drawRect(100, 200, 640, 1136);
    content->graphics().endFill();
    show("Saved!", "Lab");
    ASSERT_NE(service->blocker(), nullptr);
    // The blocker reaches from the origin to the content's far edges: 100 + 640 = 740 across and
    // 200 + 1136 = 1336 down. With the content's bare size it would leave a strip at the right and
    // bottom open to the pointer, and the point tested below lies in that strip.
    EXPECT_EQ(service->blocker()->width(), 740);
    EXPECT_EQ(service->blocker()->height(), 1336);
    EXPECT_EQ(stage->pointerTargetAt(735, 1330), service->blocker());
}

TEST_F(PopupStackTest, DisplayRestrictionsAreRecordedAndPlaceNothing) {
    DialogueWindow* w = window(show("First", "A"));
    settle();
    const double x = w->x();
    service->setDisplayRestrictionsForView(4265, 300, 200, 10, 20);
    // Centring ran again: with no view in "MAIN_POS" the record is reset,
    // and the popup stays where centring puts it.
    EXPECT_EQ(service->displayRestrictions().viewId, -1);
    EXPECT_EQ(w->x(), x);
    // With no popup shown, the next call has nothing to centre, so the reset seen above does not
    // happen and the record can be read back.
    service->closeAllDisplayedPopups();
    service->setDisplayRestrictionsForView(4265, 300, 200, 10, 20);  // nothing shown: kept as given
    EXPECT_EQ(service->displayRestrictions().viewId, 4265);
    EXPECT_EQ(service->displayRestrictions().yOffset, 20);
}

// Without its skin (missing or damaged file) a popup is still shown, drawn
// by code, and its buttons still close it and run their rules.
TEST_F(PopupStackTest, APopupWhoseSkinFailsIsDrawnPlainAndStillWorks) {
    struct Case {
        const char* name;
        const char* skin;  // nullptr: no skin file
        std::uint32_t type;
        bool pressOk;
        const char* call;
    };
    const Case cases[] = {
        {"missing-informational", nullptr, 1, true, "ok"},
        {"missing-question", nullptr, 2, false, "cancel"},
        {"damaged-critical", "not a symbol library", 3, true, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file the default layout is loaded from. The rows share it, so each one removes it
        // first; removing a file that is already gone is no error.
        const auto skin = app / "utilities/assets/PiecedPopup.skin";
        std::filesystem::remove(skin);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // show() asks for the skin.
        if (c.skin) std::ofstream(skin) << c.skin;
        std::vector<std::string> calls;
        PopupParameters counting;
        // OK and Yes record the same word, as do Cancel and No, so a row does not depend on which
        // of the pair the button reads. A button that ran both would record two entries and fail
        // the comparison below.
        counting.okCallback = [&] { calls.push_back("ok"); };
        counting.cancelCallback = [&] { calls.push_back("cancel"); };
        counting.yesCallback = [&] { calls.push_back("ok"); };
        counting.noCallback = [&] { calls.push_back("cancel"); };
        const auto w = show("The lab's power went out. Please try again.", "Oops!", c.type, APP, counting);
        ASSERT_NE(w, nullptr);
        settle();
        ASSERT_EQ(service->displayedPopupCount(), 1u);
        EXPECT_EQ(onStage(), "Oops!");
        DialogueWindow* shown = window(w);
        ASSERT_NE(shown->skinInstance(), nullptr);
        // The plain drawing takes the same instance name as the panel of the loaded skin, so code
        // that looks it up by name finds either.
        EXPECT_EQ(shown->skinInstance()->name(), "panel");
        const std::string dump = rt::dumpScene(*stage);
        EXPECT_NE(dump.find("text=\"Oops!\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("text=\"The lab's power went out. Please try again.\""), std::string::npos) << dump;
        ASSERT_NE(shown->okButton(), nullptr);
        // Only the informational type goes without a second button.
        EXPECT_EQ(shown->otherButton() != nullptr, c.type != 1);
        // The panel lies on the screen, centred.
        const rt::Rect panel = shown->skinInstance()->getBounds(stage.get());
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.width, stage->stageWidth());
        EXPECT_NEAR(panel.x + panel.width / 2, stage->stageWidth() / 2.0, 2);
        if (std::string(c.name) == "missing-question") snapshot("plain-popup");
        // The press has to reach the button through the stage, which also shows that the plain
        // popup lies above the blocker.
        clickAt(centreOf(*(c.pressOk ? shown->okButton() : shown->otherButton())));
        EXPECT_EQ(calls, std::vector<std::string>{c.call});
        EXPECT_EQ(service->displayedPopupCount(), 0u);
        EXPECT_FALSE(blockerOnStage());
    }
}

// --- the default skin's buttons ------------------------------------------------------

class DefaultButtonsTest : public PopupStackTest {
protected:
    // A failed ASSERT here leaves only this helper, not the calling test: the failure is recorded,
    // the click is skipped and the test goes on to its own checks.
    void press(rt::DisplayObject* button) {
        ASSERT_NE(button, nullptr);
        clickAt(centreOf(*button));
    }
    std::vector<std::string> calls;
};

TEST_F(DefaultButtonsTest, ButtonsCloseThePopupFirstAndThenRunTheirRule) {
    struct Case {
        std::uint32_t type;
        bool pressOk;
        std::vector<std::string> calls;
    };
    // In the default skin Yes runs the OK rule and No the Cancel rule; there is no separate path
    // for type 2.
    const Case cases[] = {
        {1, true, {"ok after removal"}},
        {2, true, {"ok after removal"}},     // Yes
        {2, false, {"cancel after removal"}},  // No
        {3, true, {"ok after removal"}},
        {3, false, {"cancel after removal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.pressOk ? " OK" : " other"));
        calls.clear();
        PopupParameters p;
        // The callback looks at the list while it runs, and so records the order: a count of 0
        // means the popup was removed first. A rule may therefore open a new popup without meeting
        // the old one. The buttons of the pieced layout work the other way round and run their
        // rule while the popup is still shown.
        p.okCallback = [this] { calls.push_back(service->displayedPopupCount() == 0 ? "ok after removal" : "ok"); };
        p.cancelCallback = [this] {
            calls.push_back(service->displayedPopupCount() == 0 ? "cancel after removal" : "cancel");
        };
        DialogueWindow* w = window(show("Continue?", "Lab", c.type, APP, p));
        settle();
        press(c.pressOk ? w->okButton() : w->otherButton());
        EXPECT_THAT(calls, ElementsAreArray(c.calls));
        EXPECT_FALSE(service->isPopupDisplayed());
    }
}

TEST_F(DefaultButtonsTest, ScopeAndArgumentsArePassedOnlyWhenBothArePresent) {
    std::vector<std::string> heard;
    // Writes down what the callback was handed. The casts expect a string scope and int arguments
    // and throw on another type, so the parameters below must keep to these types.
    auto record = [&](const std::any& scope, const PopupArguments& args) {
        std::string text = scope.has_value() ? std::any_cast<std::string>(scope) : "no scope";
        for (const auto& a : args) text += " " + std::to_string(std::any_cast<int>(a));
        heard.push_back(text);
    };
    PopupParameters both;
    both.okCallback = record;
    both.okScope = std::string("lab");
    both.okArgs = PopupArguments{3, 5};
    PopupParameters argsOnly;
    argsOnly.okCallback = record;
    argsOnly.okArgs = PopupArguments{7};
    PopupParameters scopeOnly;
    scopeOnly.cancelCallback = record;
    scopeOnly.cancelScope = std::string("lab");

    // Type 3 is used because it has both an OK and a Cancel button.
    auto pressOn = [&](const PopupParameters& p, bool ok) {
        DialogueWindow* w = window(show("Continue?", "Lab", 3, APP, p));
        settle();
        press(ok ? w->okButton() : w->otherButton());
    };
    pressOn(both, true);
    pressOn(argsOnly, true);
    pressOn(scopeOnly, false);
    pressOn(PopupParameters{}, true);  // no callback: the press only closes the popup
    // The first press passes on scope and arguments. The second has only arguments, and its entry
    // is "no scope" rather than "no scope 7", so they were dropped; the third loses its lone scope
    // the same way. The fourth press adds no entry.
    EXPECT_THAT(heard, ElementsAre("lab 3 5", "no scope", "no scope"));
    EXPECT_FALSE(service->isPopupDisplayed());
}

TEST_F(DefaultButtonsTest, TheDefaultSkinReadsNoYesOrNoCallbacks) {
    PopupParameters p;
    p.yesText = "Sure";
    p.yesCallback = [this] { calls.push_back("yes"); };
    DialogueWindow* w = window(show("Continue?", "Lab", 2, APP, p));
    settle();
    // The label stays "Yes" although yesText asks for "Sure": this skin ignores the texts as well
    // as the callbacks for Yes and No. The pieced layout does use them.
    EXPECT_THAT(rt::dumpScene(*w), ::testing::HasSubstr("text=\"Yes\""));
    EXPECT_THAT(rt::dumpScene(*w), ::testing::HasSubstr("text=\"No\""));
    press(w->okButton());
    EXPECT_THAT(calls, ::testing::IsEmpty());
    EXPECT_FALSE(service->isPopupDisplayed());
}

TEST_F(DefaultButtonsTest, ACustomPopupIsEmptyUntilItsCallerLoadsASkin) {
    PopupParameters p;
    p.okCallback = [this] { calls.push_back("ok"); };
    DialogueWindow* w = window(show("Pick one", "Lab", 9, APP, p));
    settle();
    EXPECT_EQ(w->skinInstance(), nullptr);
    EXPECT_TRUE(service->isPopupDisplayed());
    // The popup counts as displayed and blocks the pointer although there is nothing to see, so
    // the caller has to load a skin or remove it.
    EXPECT_TRUE(blockerOnStage());
    // For a custom popup the default skin brings both buttons, labelled as for type 3.
    w->loadDefaultSkin();
    settle();
    const std::string dump = rt::dumpScene(*w);
    EXPECT_THAT(dump, ::testing::HasSubstr("text=\"Cancel\""));
    EXPECT_THAT(dump, ::testing::HasSubstr("text=\"OK\""));
    press(w->okButton());  // a custom popup has no parameters: OK only closes it
    EXPECT_THAT(calls, ::testing::IsEmpty());
    EXPECT_FALSE(service->isPopupDisplayed());
}

} // namespace
} // namespace dialoguetest
