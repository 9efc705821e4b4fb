// One view's way to the screen: its asset group, the dependency pass, the
// content taking the placeholder's place, the sub-application's start,
// placement and the core's announcements; and the ways it stops early.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ViewTestRig.hpp"
#include "base/DebugOutput.hpp"

namespace viewtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts the service for each test and adds the view's own events to the shared journal, so one
// list shows their order relative to the core's and the sub-application's lines.
class PipelineTest : public ViewServiceTest {
protected:
    void SetUp() override {
        ViewServiceTest::SetUp();
        startService();
    }

    // Requests the view and notes the events it raises on itself.
    std::shared_ptr<View> request(std::uint32_t id, std::any parameters = {}) {
        // The view exists only once loadView returns, so an event it raised on itself inside that
        // call would not be noted. A request that yields no view returns null and adds no
        // listeners.
        auto view = asView(service->loadView(id, std::move(parameters)));
        if (view) listenTo(*view);
        return view;
    }
    void listenTo(View& view) {
        for (const char* id : {ViewServiceEvent::VIEW_LOADING_PROGRESS, ViewServiceEvent::VIEW_LOADED}) {
            view.addEventListener(ViewServiceEvent::identifierFor("ViewService", id), viewEvents);
        }
    }

    // Progress is read from the view at the moment of the event, not afterwards. std::to_string
    // prints six decimals for floating-point values, hence "1.000000/2.000000" in the expected
    // lines; a target that is not a View is noted as "?".
    rt::Callback viewEvents = rt::Callback::fromFunction([this](rt::Event& e) {
        auto& event = dynamic_cast<ViewServiceEvent&>(e);
        auto* view = dynamic_cast<View*>(event.vessaTarget());
        journal->push_back("view:" + event.eventIdentifier() + " " +
                           (view ? std::to_string(view->viewLoadProgress()) + "/" +
                                       std::to_string(view->viewLoadTotal())
                                 : std::string("?")));
    });
};

// Follows a complete run with the target sector already occupied, which also fixes when the old
// view has to leave.
TEST_F(PipelineTest, TheFirstViewRunsFromItsGroupToTheAnnouncementInOrder) {
    auto dock = open(500, "MAIN_POS");  // an occupant of the sector
    take();
    base::DebugCapture debug;
    auto view = request(4265, std::string("level=3"));
    ASSERT_TRUE(view);
    // Name and version come from the sub-application, so both are empty until its content has
    // arrived.
    EXPECT_EQ(view->viewName(), std::nullopt);
    EXPECT_EQ(view->version(), std::nullopt);
    settle();

    // The two progress steps match the total of 2. The occupant, 500, is unloaded only after the
    // new sub-application's init, and the loaded announcement for 4265 comes after the occupant's
    // cleanup.
    EXPECT_THAT(take(), ElementsAre("view:viewLoadingProgress 1.000000/2.000000",
                                    "view:viewLoadingProgress 2.000000/2.000000", "view:viewLoaded 2.000000/2.000000",
                                    "app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_UNLOADED_EVENT 500 VIEW_GROUP_MAIN_VIEW", "app:cleanup 500",
                                    "core:VIEW_LOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
    auto app = appOf(view);
    ASSERT_TRUE(app);
    EXPECT_EQ(view->viewName(), "Probe");
    EXPECT_EQ(view->version(), "3.1.4");
    EXPECT_EQ(app->subApplicationId(), 4265);
    EXPECT_EQ(std::any_cast<std::string>(app->parameters()), "level=3");
    EXPECT_EQ(app->assetGroup(), std::dynamic_pointer_cast<serviceBase::IServiceObjectBase>(assets->groupOf(4265)));
    EXPECT_EQ(view->view_mc(), std::dynamic_pointer_cast<rt::DisplayObject>(app));
    EXPECT_EQ(view->viewRoot_mc(), service->rootView());
    EXPECT_THAT(debug.lines(), Contains("[ViewService] [View] Probe version=3.1.4"));
    // The test still holds a pointer to the old view, so this shows that the service destroyed it
    // explicitly rather than by dropping the last reference.
    EXPECT_TRUE(dock->destroyed());
}

TEST_F(PipelineTest, TheContentTakesThePlaceholdersPlaceAndStaysVisible) {
    // Holds the group open until finish() is called, which leaves time to rearrange the stage
    // while the placeholder is still showing.
    assets->scripts[4265].autoComplete = false;
    auto view = request(4265);
    auto placeholder = view->view_mc();
    auto* root = service->rootView().get();
    auto cover = std::make_shared<rt::Sprite>();
    root->addChild(cover);  // something above the placeholder
    placeholder->setX(12);
    view->hide();
    // No settle() follows: the exchange of placeholder and content is expected to happen within
    // finish() itself.
    assets->groupOf(4265)->finish();

    auto content = view->view_mc();
    ASSERT_NE(content, placeholder);
    EXPECT_EQ(placeholder->parent(), nullptr);
    // The placeholder was at index 0 with the cover at 1. Content simply added at the end would
    // land above the cover, at index 1 after the placeholder's removal.
    EXPECT_EQ(root->getChildIndex(content.get()), 0);  // under the cover, where the placeholder was
    // hide() was called on the view while it had only the placeholder, and that must not carry
    // over to the content.
    EXPECT_TRUE(content->visible());
    // The sector moved it from the placeholder's place to its window.
    EXPECT_EQ(content->x(), 0);
}

// With the dependencies not yet requested, the view asks the core for them by the
// sub-application's name and then waits. Both progress steps have been raised by then, but neither
// viewLoaded nor init, and subApplicationRef() stays null.
TEST_F(PipelineTest, MissingDependenciesAreLoadedOnDemandBeforeTheStart) {
    core.dependenciesRequested = false;
    auto view = request(4265);
    settle();
    EXPECT_THAT(core.onDemandRequests, ElementsAre("Probe"));
    EXPECT_THAT(take(), ElementsAre("view:viewLoadingProgress 1.000000/2.000000",
                                    "view:viewLoadingProgress 2.000000/2.000000"));
    EXPECT_EQ(view->subApplicationRef(), nullptr);

    // Any announcement releases the view, once.
    core.announce();
    EXPECT_THAT(take(), ElementsAre("view:viewLoaded 2.000000/2.000000",
                                    "app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_LOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
    // The journal was emptied by take(), so a view still listening after its release would show up
    // here as a second start.
    core.announce();
    EXPECT_THAT(*journal, IsEmpty());
}

// Here the core announces while the view's request is still running. A view that began to listen
// only after the request returned would miss that announcement and go on waiting.
TEST_F(PipelineTest, AnAnnouncementInsideTheRequestGoesOnAtOnce) {
    core.dependenciesRequested = false;
    core.announceInsideRequest = true;
    auto view = request(4265);
    settle();
    EXPECT_TRUE(view->subApplicationRef());
    EXPECT_THAT(*journal, Contains("core:VIEW_LOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
}

TEST_F(PipelineTest, AViewDestroyedWhileItWaitsHearsNoLaterAnnouncement) {
    core.dependenciesRequested = false;
    auto view = request(4265);
    settle();
    service->unloadView(4265);
    // Discards the lines from loading and unloading, so whatever the journal holds after
    // announce() was caused by the announcement.
    take();
    core.announce();
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_EQ(view->subApplicationRef(), nullptr);
    // The empty journal alone could hide a listener that fires and does nothing; the count of 0
    // shows that it was really removed.
    EXPECT_EQ(core.events.listenerCount(core.ALL_CORE_CONTENT_LOADED_EVENT()), 0u);
}

// Both kinds of unusable content end alike: progress reaches 2/2, viewLoaded never follows, no
// error is reported, and the view stays loaded with its placeholder.
TEST_F(PipelineTest, AGroupWithoutASubApplicationStopsSilently) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<rt::Object>()> content;
    };
    const Case cases[] = {
        {"no content", nullptr},
        {"content that is no sub-application", [] { return std::make_shared<rt::Sprite>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assets->scripts[700].content = c.content;
        auto view = request(700);
        auto placeholder = view->view_mc();
        settle();
        EXPECT_THAT(take(), ElementsAre("view:viewLoadingProgress 1.000000/2.000000",
                                        "view:viewLoadingProgress 2.000000/2.000000"));
        EXPECT_EQ(view->subApplicationRef(), nullptr);
        EXPECT_EQ(view->version(), std::nullopt);
        EXPECT_EQ(view->view_mc(), placeholder);
        EXPECT_TRUE(service->isViewLoaded(700));
        EXPECT_THAT(errors->reports, IsEmpty());
        // Both cases use id 700, so the view is unloaded and the journal emptied before the next
        // case scripts new content.
        service->unloadView(700);
        take();
    }
}

// Unlike a group with unusable content, a map that fails to load raises no progress events and
// does report an error. The view still counts as loaded, and its placeholder remains on the root.
TEST_F(PipelineTest, AMapThatDoesNotLoadIsReportedAndTheViewStaysAPlaceholder) {
    assets->scripts[700].mapLoads = false;
    auto view = request(700);
    settle();
    // The id is joined to the text without a space, so 700 gives "waking700."; the comparison is
    // exact.
    EXPECT_THAT(errors->reports,
                ElementsAre(Report{"SEV_5_ERROR", "AssetMap Not Found for view or failed to reload png files while waking700.", {}}));
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_TRUE(service->isViewLoaded(700));
    EXPECT_EQ(view->view_mc()->parent(), service->rootView().get());
}

// Covers ready() at three moments: after the view has loaded, inside init, and after the unload.
TEST_F(PipelineTest, TheReadyCallOfTheSubApplicationAnnouncesInitialisationUntilTheViewIsGone) {
    auto view = open(4265);
    take();
    auto app = appOf(view);
    app->ready();
    EXPECT_THAT(take(), ElementsAre("core:VIEW_INITIALIZED 4265 VIEW_GROUP_MAIN_VIEW"));

    // Ready inside init puts VIEW_INITIALIZED before VIEW_LOADED_EVENT, so listeners cannot rely
    // on the loaded event coming first. No "view:" lines appear because open() is used here
    // instead of request(), which adds those listeners.
    scriptApp(700, true);  // ready inside its init
    open(700, "DOCK_POS");
    EXPECT_THAT(take(), ElementsAre("app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_INITIALIZED 700 VIEW_GROUP_MAIN_VIEW",
                                    "core:VIEW_LOADED_EVENT 700 VIEW_GROUP_MAIN_VIEW"));

    // A second sub-application instance's late call after the unload is ignored.
    auto second = open(600, "DOCK_POS");
    // This pointer keeps the sub-application alive past its view's unload, so that the late call
    // can be made at all.
    auto late = appOf(second);
    service->unloadView(600);
    take();
    late->ready();
    EXPECT_THAT(*journal, IsEmpty());
}

// The unload happens while the view's start is still on the call stack, so the start has to notice
// the destruction when init returns. The journal therefore ends with the unload and cleanup, with
// no VIEW_LOADED_EVENT for a view that is gone.
TEST_F(PipelineTest, AViewDestroyedDuringItsStartGoesNoFurther) {
    // The sub-application unloads its own view from its init.
    assets->scripts[700].content = [this] { return std::make_shared<SelfUnloadingApp>(journal, service.get()); };
    auto view = request(700);
    settle();
    EXPECT_THAT(take(), ElementsAre("view:viewLoadingProgress 1.000000/2.000000",
                                    "view:viewLoadingProgress 2.000000/2.000000", "view:viewLoaded 2.000000/2.000000",
                                    "app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_UNLOADED_EVENT 700 VIEW_GROUP_MAIN_VIEW", "app:cleanup 700"));
    EXPECT_TRUE(view->destroyed());
    // The sector must be free again, with no reference left to the destroyed view.
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), nullptr);
}

} // namespace
} // namespace viewtest
