// The view service: start-up and its two data files, the sub-application
// list, opening views, sectors and layouts (with the hosting page's calls),
// unloading, groups and modality, hibernation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "ViewTestRig.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/platform/FakeExtensions.hpp"

namespace viewtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- start-up --------------------------------------------------------------------------

TEST_F(ViewServiceTest, StartReadsBothFilesThenMakesLayoutOneCurrentAndReportsReady) {
    auto bridge = std::make_shared<rt::platform::FakePageBridge>();
    // The recording bridge goes in before the service exists, so any page call made during
    // start-up would show in the check below that there was none.
    rt::platform::setPageBridge(bridge);
    service = std::make_shared<ViewService>();
    // The module is started here directly and not through startService, because that helper
    // settles the loop before it returns and the state before the files arrive could no longer be
    // seen.
    svctest::startModule(core, service, "ViewService", 125, ready);
    // Not ready before the files are in.
    EXPECT_EQ(*ready, 0);
    // Zero stands for no current layout, and the failing start-ups below expect the same value.
    EXPECT_EQ(service->currentLayoutID(), 0u);
    settle();

    EXPECT_EQ(*ready, 1);
    // ElementsAre also fixes the order: the registry is requested before the layouts, and each
    // file is requested once.
    EXPECT_THAT(assets->requestedFiles,
                ElementsAre("./subApplications/subApplications.xml", "./services/assets/layouts.xml"));
    EXPECT_EQ(service->currentLayoutID(), 1u);
    // The root container is the launcher root's topmost child.
    auto* launcher = core.parentLoader();
    ASSERT_GT(launcher->numChildren(), 0);
    EXPECT_EQ(launcher->getChildAt(launcher->numChildren() - 1), service->rootView().get());
    EXPECT_EQ(service->rootView()->name(), "ViewsContainerRoot");
    // The first layout makes no page calls.
    EXPECT_THAT(bridge->calls(), IsEmpty());
    // The bridge is set globally, so it is taken out again to keep this recorder from hearing
    // calls of later tests.
    rt::platform::setPageBridge(nullptr);

    const auto registry = service->subApplicationsXMLObject();
    ASSERT_TRUE(registry);
    // Six counts every entry of the test list, including the second 4265 and the nameless 900:
    // parsing drops neither duplicates nor incomplete entries.
    EXPECT_EQ((*registry)["subApplications"]["subApplication"].size(), 6u);
    EXPECT_EQ(service->VIEW_GROUP_NONE(), "VIEW_GROUP_NONE");
}

TEST_F(ViewServiceTest, AFileThatDoesNotLoadOrParseStopsStartUpWithOneCriticalReport) {
    struct Case {
        const char* name;
        // Erasing a path makes the file loader report that the file did not load, while a broken
        // text loads normally and fails only in the parser. The two ways leave different traces.
        std::function<void(FakeAssetLoader&)> spoil;
        const char* traced;  // the trace names the file at fault
    };
    const Case cases[] = {
        {"registry missing", [](FakeAssetLoader& a) { a.files.erase("./subApplications/subApplications.xml"); },
         "./subApplications/subApplications.xml could not be loaded"},
        {"layouts missing", [](FakeAssetLoader& a) { a.files.erase("./services/assets/layouts.xml"); },
         "./services/assets/layouts.xml could not be loaded"},
        {"both missing", [](FakeAssetLoader& a) { a.files.clear(); }, " could not be loaded"},
        {"registry malformed",
         [](FakeAssetLoader& a) { a.files["./subApplications/subApplications.xml"] = "<subApplications><oops>"; },
         "./subApplications/subApplications.xml is not well-formed XML: "},
        {"layouts malformed", [](FakeAssetLoader& a) { a.files["./services/assets/layouts.xml"] = "<layouts"; },
         "./services/assets/layouts.xml is not well-formed XML: "},
    };
    // All cases run in one fixture, so the file map, the reports and the ready count must be put
    // back for each pass; otherwise a case would be judged by what the one before it left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = assets->files;
        c.spoil(*assets);
        errors->reports.clear();
        *ready = 0;
        // The capture has to exist before the start, since the trace is written while the files
        // arrive inside startService.
        base::DebugCapture capture;
        startService();
        const auto& lines = capture.lines();
        // Other lines may be traced as well, so one line that holds both the handler's name and
        // the expected text is enough. With both files missing, the text leaves the path open and
        // either file may be the one named.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("(onDataLoadError) ") != std::string::npos && l.find(c.traced) != std::string::npos;
        })) << ::testing::PrintToString(lines);
        EXPECT_EQ(*ready, 0);
        // Exactly one report is expected, also when both files are missing. It names no views to
        // close.
        EXPECT_THAT(errors->reports, ElementsAre(Report{"SEV_1_ERROR", "Failed to load critical data.", {}}));
        EXPECT_EQ(service->currentLayoutID(), 0u);
        assets->files = saved;
    }
}

TEST_F(ViewServiceTest, RegistryLookupsCompareTextsAndTheFirstMatchingEntryWins) {
    // A service that was never started has no registry to search, and the lookup must then answer
    // with nothing instead of failing.
    EXPECT_EQ(ViewService().getSubApplicationValueByAttribute("name", "id", "4265"), std::nullopt);  // not read yet
    startService();
    struct Case {
        const char* wanted;
        const char* key;
        const char* value;
        std::optional<std::string> expected;
    };
    // The test list holds 4265 twice, so "Quarklab" and not "Shadowed" proves that the first entry
    // wins. "04265" equals 4265 as a number but not as text. Entry 900 exists without a name, 4265
    // has no subFolder, and no entry has id 1; all of these give nullopt.
    const Case cases[] = {
        {"name", "id", "4265", "Quarklab"},
        {"alternateResolutions", "id", "4265", "1@2@3@4@"},
        {"subFolder", "id", "600", "extras"},
        {"subFolder", "id", "4265", std::nullopt},
        {"id", "name", "Hud", "700"},
        {"name", "id", "04265", std::nullopt},
        {"name", "id", "900", std::nullopt},
        {"name", "id", "1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(service->getSubApplicationValueByAttribute(c.wanted, c.key, c.value), c.expected)
            << c.wanted << " by " << c.key << "=" << c.value;
    }
}

TEST_F(ViewServiceTest, TheShippedRegistryHoldsTheGameEntry) {
    // This replaces the short test list with the deployed one. It must come before the start,
    // because a file loader copies its text when it is created.
    assets->files["./subApplications/subApplications.xml"] = readSourceFile("deploy/subApplications/subApplications.xml");
    startService();
    ASSERT_EQ(*ready, 1);
    const auto& entries = (*service->subApplicationsXMLObject())["subApplications"]["subApplication"];
    // This count is asserted, since the lines after it index into the list.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["id"], "4265");
    EXPECT_EQ(entries[0]["name"], "Quarklab");
    EXPECT_EQ(entries[0]["alternateResolutions"], "1@2@3@4@");
    EXPECT_EQ(entries[0]["defaultApp"], "false");
    // The sample arcade game beside it.
    EXPECT_EQ(entries[1]["id"], "4271");
    EXPECT_EQ(entries[1]["name"], "AtomCatch");
    EXPECT_EQ(entries[1]["defaultApp"], "false");
}

TEST_F(ViewServiceTest, TheInitialViewOpensOnTheFirstAnnouncementOnly) {
    struct Case {
        std::optional<std::string> value;
        int groups;
    };
    // An absent value, "0" and a text that is no number open nothing; only "4265" opens a view,
    // and so makes one asset group.
    const Case cases[] = {{std::nullopt, 0}, {"0", 0}, {"soon", 0}, {"4265", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(absent)"));
        // The core outlives the service of each pass, so the value of the previous case must go
        // before an absent value can be tested.
        core.flashVars.erase("initialViewToLoad");
        if (c.value) core.flashVars["initialViewToLoad"] = *c.value;
        // The group list belongs to the asset loader double, which is also kept between passes.
        // Emptying it makes its size the number of views loaded in this case alone.
        assets->groups.clear();
        startService();
        core.announce();
        settle();
        // The second announcement must leave the counts as they were: still one group for "4265"
        // and none for the other cases.
        core.announce();
        settle();
        EXPECT_EQ(assets->groups.size(), static_cast<std::size_t>(c.groups));
        EXPECT_EQ(service->isViewLoaded(4265), c.groups == 1);
    }
}

// --- opening views ------------------------------------------------------------------------

TEST_F(ViewServiceTest, AnIdWithoutANameInTheRegistryOpensNoMainView) {
    startService();
    base::DebugCapture debug;
    EXPECT_EQ(service->loadView(999), nullptr);
    EXPECT_EQ(service->loadView(900), nullptr);  // listed, but without a name
    settle();
    // No asset group, no journal line and no child in the root container: the refusal comes before
    // anything is created for the view.
    EXPECT_THAT(assets->groups, IsEmpty());
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_EQ(service->rootView()->numChildren(), 0);
    EXPECT_THAT(debug.lines(), Contains("[ViewService] (loadView) View id 999 is not a sub-application of this "
                                        "framework; it is left to the old host."));

    // An independant view has no registry test: it stays an empty placeholder.
    assets->scripts[999].content = nullptr;
    // The script for 999 loads its map and files but makes no content asset. The view is therefore
    // listed as loaded while it has no sub-application.
    auto loose = asView(service->loadIndependantView(999));
    settle();
    ASSERT_TRUE(loose);
    EXPECT_TRUE(service->isViewLoaded(999));
    EXPECT_EQ(loose->subApplicationRef(), nullptr);
}

TEST_F(ViewServiceTest, ReuseReturnsTheListedViewEvenWhileItLoads) {
    startService();
    auto first = service->loadView(4265);
    // The loop has not run since the first call, so the view has no content yet. The same pointer
    // shows that being listed is enough for reuse.
    EXPECT_EQ(service->loadView(4265), first);  // still loading
    settle();
    EXPECT_EQ(service->loadView(4265), first);
    EXPECT_EQ(assets->groups.size(), 1u);

    // The last argument turns reuse off, so the id is then listed twice, by two separate views.
    auto second = service->loadView(4265, {}, std::nullopt, 0, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(service->viewManager()->views().size(), 2u);
}

// --- sectors and layouts ----------------------------------------------------------------------

TEST_F(ViewServiceTest, AMainViewMovesToItsSectorAndUnloadsAnAwakeOccupantFirst) {
    startService();
    auto dock = open(500, "DOCK_POS");
    // No sector is given here, and the view ends up in MAIN_POS, as the lookup below confirms.
    auto main = open(4265);
    EXPECT_EQ(dock->view_mc()->y(), 475);
    EXPECT_EQ(main->view_mc()->y(), 0);
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), main);
    EXPECT_EQ(service->getViewByLayoutPosition("DOCK_POS"), dock);
    EXPECT_EQ(service->getViewByLayoutPosition("TALL_ADS_BAR"), nullptr);
    // Dropping the entries of both openings leaves only the steps of the replacement for the next
    // check.
    take();

    auto replacement = open(700);
    // The new sub-application is initialised while the old view still stands. Only then is the
    // occupant unloaded and cleaned up, and the loaded event of the new view comes last. DOCK_POS
    // is another sector, so view 500 gets no event.
    EXPECT_THAT(take(), ElementsAre("app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_UNLOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW", "app:cleanup 4265",
                                    "core:VIEW_LOADED_EVENT 700 VIEW_GROUP_MAIN_VIEW"));
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), replacement);
    EXPECT_FALSE(service->isViewLoaded(4265));
    // The test's own pointer keeps the view object alive after the service has let it go, so its
    // state can still be asked.
    EXPECT_TRUE(main->destroyed());
}

TEST_F(ViewServiceTest, ASectorThatTheLayoutLacksIsReportedAndTheViewStillLoads) {
    startService();
    auto view = open(4265, "TALL_ADS_BAR");
    ASSERT_TRUE(view);
    // The report lists 4265 among the views to close, but the error double only records it and
    // closes nothing, so the view can be checked as loaded afterwards.
    EXPECT_THAT(errors->reports, ElementsAre(Report{"SEV_2_ERROR", "Unable to find layout position TALL_ADS_BAR in layout",
                                                    {4265}}));
    EXPECT_THAT(*journal, Contains("core:VIEW_LOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
    EXPECT_TRUE(service->isViewLoaded(4265));
    EXPECT_EQ(view->view_mc()->x(), 0);
    // A view that finds no sector is not put into MAIN_POS instead; that sector stays empty.
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), nullptr);
}

TEST_F(ViewServiceTest, DepthSortPutsALaterPanelsViewInFrontInOnePass) {
    startService();
    auto& root = *service->rootView();
    // Layout 1: MAIN_POS then DOCK_POS. The dock view, loaded first, ends in front.
    auto dock = open(500, "DOCK_POS");
    auto main = open(4265);
    // A higher child index lies further in front. Loading order alone would have put the main view
    // on top, so this order comes from the sort.
    EXPECT_GT(root.getChildIndex(dock->view_mc().get()), root.getChildIndex(main->view_mc().get()));

    // Layout 4: MAIN_POS (A), TALL_ADS_BAR (B), DOCK_POS (C). Laid C, B, A
    // from the back, one pass over the pairs leaves B, A, C.
    ASSERT_TRUE(service->loadLayout(4));
    auto tall = open(700, "TALL_ADS_BAR");
    // The three calls build the starting order C, B, A at indexes 0, 1 and 2, whatever the loads
    // before them left.
    root.setChildIndex(dock->view_mc().get(), 0);
    root.setChildIndex(tall->view_mc().get(), 1);
    root.setChildIndex(main->view_mc().get(), 2);
    // View 600 comes on top of the three, so indexes 0 to 2 still belong to them after the sort.
    open(600, "NOWHERE");  // a failed placement sorts too
    // The order fits swaps of neighbouring panels: from C B A, the pair A and B gives C A B, then
    // the pair B and C gives B A C. A full sort would end with A B C, so a change to one breaks
    // this test.
    EXPECT_EQ(root.getChildAt(0), tall->view_mc().get());
    EXPECT_EQ(root.getChildAt(1), main->view_mc().get());
    EXPECT_EQ(root.getChildAt(2), dock->view_mc().get());
}

TEST_F(ViewServiceTest, ALayoutSwitchMovesViewsAndTellsTheHostingPage) {
    auto bridge = std::make_shared<rt::platform::FakePageBridge>();
    rt::platform::setPageBridge(bridge);
    core.flashVars["isWide"] = "1";
    auto background = std::make_shared<rt::Sprite>();
    background->setName("_backgroundLoader");
    background->graphics().beginFill(0x203040);
    // The square gives the holder a size of 100 by 100, so the 800 and 660 checked later can only
    // come from the layout switch.
    background->graphics().drawRect(0, 0, 100, 100);
    core.parentLoader()->addChild(background);
    startService();
    auto main = open(4265);
    auto dock = open(500, "DOCK_POS");

    ASSERT_TRUE(service->loadLayout(2));
    EXPECT_EQ(service->currentLayoutID(), 2u);
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[0].name, "setLayoutGeometry");
    // The last two arguments, 800 and 660, are the same size that the background holder takes
    // below.
    EXPECT_EQ(bridge->calls()[0].args, nlohmann::json::parse("[null, 13, 10, 800, 660]"));
    EXPECT_EQ(bridge->calls()[1], (rt::platform::RecordedCall{"setPageBackground", {"default_w_b1.png"}}));
    EXPECT_EQ(background->width(), 800);
    EXPECT_EQ(background->height(), 660);
    // The dock sector lies at 475 in layout 1 and at 535 in layout 2, so the loaded view has been
    // moved and not loaded again.
    EXPECT_EQ(dock->view_mc()->y(), 535);
    EXPECT_EQ(main->view_mc()->y(), 0);
    EXPECT_EQ(service->getViewByLayoutPosition("DOCK_POS"), dock);

    // The calls of layout 2 are dropped, so the next checks index only those of layout 4.
    bridge->clearCalls();
    ASSERT_TRUE(service->loadLayout(4));
    ASSERT_EQ(bridge->calls().size(), 2u);
    // An absent measure may be recorded as JSON null or as a NaN number. The null test must come
    // first, because reading a null as a double throws.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(bridge->calls()[0].args[i].is_null() || std::isnan(bridge->calls()[0].args[i].get<double>()));
    EXPECT_EQ(bridge->calls()[1].args[0], "default_w_fu.png");
    EXPECT_EQ(background->width(), 800);  // the layout gives no area: the holder keeps its size
    EXPECT_EQ(service->getViewByLayoutPosition("TALL_ADS_BAR"), nullptr);
    // A sector that is new in the layout and has no view in it is a normal state and raises no
    // report.
    EXPECT_THAT(errors->reports, IsEmpty());
    rt::platform::setPageBridge(nullptr);
}

TEST_F(ViewServiceTest, ALayoutSwitchWithoutPageOrBackgroundHolderReportsTheMissingHolder) {
    // Built with false, the bridge plays a host without a page. The switch must still succeed, and
    // no call may be recorded.
    auto bridge = std::make_shared<rt::platform::FakePageBridge>(false);
    rt::platform::setPageBridge(bridge);
    startService();
    ASSERT_TRUE(service->loadLayout(3));
    EXPECT_THAT(bridge->calls(), IsEmpty());
    // Nothing added a background sprite to the launcher root in this test, so the switch reports
    // that and goes on.
    EXPECT_THAT(errors->reports, ElementsAre(Report{"SEV_2_ERROR", "background loader reference is missing", {}}));
    rt::platform::setPageBridge(nullptr);
}

TEST_F(ViewServiceTest, AnUnknownLayoutChangesNothingAndAMissingSectorUnloadsItsView) {
    startService();
    ASSERT_TRUE(service->loadLayout(4));
    auto tall = open(700, "TALL_ADS_BAR");
    auto main = open(4265);
    take();

    // The refused id must leave both the current layout and the occupants of its sectors as they
    // were.
    EXPECT_FALSE(service->loadLayout(9));
    EXPECT_EQ(service->currentLayoutID(), 4u);
    EXPECT_EQ(service->getViewByLayoutPosition("TALL_ADS_BAR"), tall);

    base::DebugCapture debug;
    ASSERT_TRUE(service->loadLayout(1));
    // TALL_ADS_BAR exists in layout 4 but not in layout 1, so view 700 has nowhere to go and is
    // unloaded. MAIN_POS exists in both, and its view stays without any event.
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 700 VIEW_GROUP_MAIN_VIEW", "app:cleanup 700"));
    EXPECT_THAT(debug.lines(), Contains("[ViewService] Unable to Match Section Unloading View = 700"));
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), main);
    EXPECT_FALSE(service->isViewLoaded(700));
}

// --- unloading --------------------------------------------------------------------------------------

TEST_F(ViewServiceTest, UnloadingAnIdThatNoViewHasRaisesNoUnloadEvent) {
    startService();
    open(4265);
    take();
    service->unloadView(4266);
    // The journal holds events and clean-ups alike, so an empty one proves that neither happened.
    EXPECT_THAT(*journal, IsEmpty());  // no module clean-up runs for nothing
    EXPECT_THAT(errors->messages("SEV_4_ERROR"), ElementsAre("Could not find view to determine view group."));
    EXPECT_TRUE(service->isViewLoaded(4265));

    // Once unloaded, a second unload of the same id raises nothing either.
    service->unloadView(4265);
    // The entries of the first, real unload are dropped here; what the journal holds afterwards
    // could only come from the second one.
    take();
    service->unloadView(4265);
    EXPECT_THAT(*journal, IsEmpty());
}

TEST_F(ViewServiceTest, UnloadingAViewUnloadsItsDependantsFirstAndEmptiesItsSector) {
    startService();
    auto main = open(4265);
    auto child = asView(service->loadDependantView(600, 4265, rt::Point{30, 40}));
    // The loop is settled between the two loads because a dependant needs a parent that has
    // started: 600 must be running before 700 can be attached to it.
    settle();
    auto grandchild = asView(service->loadDependantView(700, 600));
    settle();
    ASSERT_TRUE(grandchild && grandchild->subApplicationRef());
    take();
    // Only the reports raised by the unload itself are counted below.
    errors->reports.clear();

    service->unloadView(4265);
    // Dependants go through their manager's clean-up: taken out first, so
    // their events carry no group and their group lookups report.
    // (A clean-up unloads a dependant before destroying it, so the child's
    // event comes before the grandchild's.)
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 600", "app:cleanup 600", "core:VIEW_UNLOADED_EVENT 700",
                                    "app:cleanup 700", "core:VIEW_UNLOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW",
                                    "app:cleanup 4265"));
    // One report each for 600 and 700. View 4265 is still listed when its group is looked up, so
    // its event carries the group and it adds no report.
    EXPECT_EQ(errors->messages("SEV_4_ERROR").size(), 2u);
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), nullptr);
    EXPECT_EQ(service->rootView()->numChildren(), 0);
    EXPECT_TRUE(child->destroyed());
    EXPECT_EQ(main->view_mc(), nullptr);
}

TEST_F(ViewServiceTest, UnloadingAnIdRemovesEveryViewOfItWithOneEvent) {
    startService();
    auto one = service->loadIndependantView(700);
    // With reuse switched off by the last argument, a second view with the same id is listed
    // beside the first.
    auto two = service->loadIndependantView(700, std::nullopt, {}, false);
    settle();
    EXPECT_NE(one, two);
    take();
    service->unloadView(700);
    // Both sub-applications are cleaned up, but the unloaded event for the id is raised only once,
    // ahead of both clean-ups.
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 700 VIEW_GROUP_INDEPENDANT_VIEW", "app:cleanup 700",
                                    "app:cleanup 700"));
    EXPECT_FALSE(service->isViewLoaded(700));
}

TEST_F(ViewServiceTest, UnloadAllViewsTakesIndependantViewsThenMainViewsLastFirst) {
    startService();
    open(4265);
    open(500, "DOCK_POS");
    service->loadIndependantView(700);
    settle();
    take();
    errors->reports.clear();

    service->unloadAllViews();
    // View 700 goes first although it was opened last, because its group is taken first. Among the
    // main views 500 goes before 4265, the reverse of their opening. No event carries a group,
    // since each view has left its list by then.
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 700", "app:cleanup 700", "core:VIEW_UNLOADED_EVENT 500", "app:cleanup 500", "core:VIEW_UNLOADED_EVENT 4265", "app:cleanup 4265"));
    // One failed group lookup for each of the three views.
    EXPECT_EQ(errors->messages("SEV_4_ERROR").size(), 3u);
    for (const char* sector : {"MAIN_POS", "DOCK_POS"}) EXPECT_EQ(service->getViewByLayoutPosition(sector), nullptr);
    EXPECT_EQ(service->rootView()->numChildren(), 0);
}

// --- groups and modality ---------------------------------------------------------------------------------

TEST_F(ViewServiceTest, GroupsAreFoundAtAnyDepthAndModalityFollowsWhatIsShown) {
    startService();
    // With nothing open, the answer is the main group and not an empty value.
    EXPECT_EQ(service->getCurrentViewGroupModality(), kMain);
    open(4265);
    EXPECT_EQ(service->getCurrentViewGroupModality(), kMain);

    service->loadDependantView(600, 4265);
    settle();
    // View 700 hangs on 600, which hangs on 4265, so the lookups below must search two levels
    // down.
    service->loadDependantView(700, 600);
    settle();
    EXPECT_EQ(service->getViewGroupByViewID(700), kDependant);
    EXPECT_TRUE(service->isViewLoaded(700));
    EXPECT_EQ(service->getCurrentViewGroupModality(), kDependant);

    service->loadIndependantView(500);  // still loading: listed all the same
    EXPECT_EQ(service->getViewGroupByViewID(500), kIndependant);
    EXPECT_EQ(service->getCurrentViewGroupModality(), kIndependant);

    // A popup outranks the views, although an independant view is listed at the same time.
    dialogues->popupShown = true;
    EXPECT_EQ(service->getCurrentViewGroupModality(), "VIEW_GROUP_MESSAGE");

    EXPECT_THAT(errors->reports, IsEmpty());
    EXPECT_EQ(service->getViewGroupByViewID(1234), std::nullopt);
    EXPECT_THAT(errors->reports, ElementsAre(Report{"SEV_4_ERROR", "Could not find view to determine view group.", {}}));
    // Ids arrive here as doubles. Cutting 4265.5 to a whole number would wrongly find the loaded
    // 4265, and 1e12 does not fit into 32 bits; none of the three values may match a view.
    for (double odd : {4265.5, -1.0, 1e12}) EXPECT_FALSE(service->isViewLoaded(odd)) << odd;
}

TEST_F(ViewServiceTest, DependantAndIndependantViewsStandAtTheirCoordinates) {
    startService();
    auto main = open(4265);
    // The parent has already started through open, so the dependant can be loaded at once and one
    // settle serves all three loads.
    auto child = asView(service->loadDependantView(600, 4265, rt::Point{30, 40}));
    auto free = asView(service->loadIndependantView(700, rt::Point{100, 50}));
    auto plain = asView(service->loadIndependantView(500));
    settle();
    ASSERT_TRUE(child->subApplicationRef() && free->subApplicationRef() && plain->subApplicationRef());
    // The dependant is a child of its parent's display object, so 30 and 40 count from the parent.
    // An independant view hangs on the root container, and its coordinates count from there.
    EXPECT_EQ(child->view_mc()->parent(), main->view_mc().get());
    EXPECT_EQ(child->view_mc()->x(), 30);
    EXPECT_EQ(child->view_mc()->y(), 40);
    EXPECT_EQ(free->view_mc()->parent(), service->rootView().get());
    EXPECT_EQ(free->view_mc()->x(), 100);
    EXPECT_EQ(free->view_mc()->y(), 50);
    // Without a point the view stands at the origin.
    EXPECT_EQ(plain->view_mc()->x(), 0);
    EXPECT_EQ(plain->view_mc()->y(), 0);
}

TEST_F(ViewServiceTest, ADependantViewNeedsAParentThatHasStarted) {
    startService();
    // The parent is not listed at all, which gives a different report from a parent that is listed
    // but still loading, as tested below.
    EXPECT_EQ(service->loadDependantView(600, 4265), nullptr);
    EXPECT_THAT(errors->reports, ElementsAre(Report{"SEV_3_ERROR",
                                                    "Unable to find specified parent view, view 600 was not loaded", {}}));
    errors->reports.clear();
    service->loadView(4265);  // still loading
    EXPECT_EQ(service->loadDependantView(600, 4265), nullptr);
    EXPECT_THAT(errors->messages("SEV_3_ERROR"), ElementsAre("Parent view 4265 is still loading, view 600 was not loaded"));
    // The refusal leaves nothing behind: the dependant is not listed under the parent that is
    // still loading.
    EXPECT_FALSE(service->isViewLoaded(600));
}

// --- hibernation --------------------------------------------------------------------------------------------

class HibernationTest : public ViewServiceTest {
protected:
    void SetUp() override {
        ViewServiceTest::SetUp();
        device->os = testsupport::FakeDeviceData::Os::IOS;
        startService();
        // These two events are heard on the service itself and not on the core, which is why their
        // journal lines start with "bus:".
        service->addEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, busEvents);
        service->addEventListener(ViewServiceEvent::VIEW_AWAKE_EVENT, busEvents);
        main = open(4265);
        // Each test of this fixture starts with the main view open and an empty journal.
        take();
    }

    rt::Callback busEvents = rt::Callback::fromFunction([this](rt::Event& e) {
        // The cast to a reference throws if an event of another type arrives, so a wrong event
        // class fails the test instead of passing unnoticed.
        auto& event = dynamic_cast<ViewServiceEvent&>(e);
        journal->push_back("bus:" + e.type() + " " + std::to_string(event.viewID()) + " " + event.viewType());
    });
    std::shared_ptr<View> main;
};

TEST_F(HibernationTest, HibernationKeepsTheViewAndALaterLoadWakesIt) {
    auto content = main->view_mc();
    service->hibernateView(4265);
    EXPECT_THAT(take(), ElementsAre("app:onHibernate", "bus:ViewService_VIEW_HIBERNATE_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
    // The content is taken off the display list, but the view keeps its place in the list and in
    // its sector, as the checks below show.
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_EQ(assets->groupOf(4265)->pixelReleases, 1);  // asset groups hear the event as a view event
    EXPECT_TRUE(service->isViewLoaded(4265));
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), main);

    // Without another view on top, the check that the woken view comes to the front would prove
    // nothing.
    service->loadIndependantView(700);  // lies on top meanwhile
    settle();
    take();
    EXPECT_EQ(service->loadView(4265), main);
    EXPECT_EQ(assets->groupOf(4265)->pngReloads, 1);
    EXPECT_TRUE(main->hibernated());  // until the pictures are back
    settle();
    EXPECT_THAT(take(), ElementsAre("app:onAwake", "bus:ViewService_VIEW_AWAKE_EVENT 4265 VIEW_GROUP_MAIN_VIEW"));
    EXPECT_FALSE(main->hibernated());
    auto& root = *service->rootView();
    // The same display object is back and has passed view 700, which was opened while it slept.
    EXPECT_EQ(root.getChildAt(root.numChildren() - 1), content.get());
    EXPECT_EQ(assets->groups.size(), 2u);  // the same group; no second load of the view
}

TEST_F(HibernationTest, UnloadOnIOSHibernatesFirst) {
    service->unloadView(4265);
    // The hibernation steps run in full before the unloaded event, and the clean-up of the
    // sub-application comes last.
    EXPECT_THAT(take(), ElementsAre("app:onHibernate", "bus:ViewService_VIEW_HIBERNATE_EVENT 4265 VIEW_GROUP_MAIN_VIEW",
                                    "core:VIEW_UNLOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW", "app:cleanup 4265"));
    service->hibernateView(4265);  // no such view any more
    EXPECT_THAT(*journal, IsEmpty());
}

TEST_F(HibernationTest, AHibernatedOccupantLosesItsSectorButStaysListed) {
    service->hibernateView(4265);
    take();
    auto next = open(700);
    // Unlike an awake occupant, the sleeping view gets neither an unloaded event nor a clean-up
    // when 700 takes over its sector.
    EXPECT_THAT(take(), ElementsAre("app:init Probe type=VIEW_GROUP_MAIN_VIEW coreInitFirst=yes assets=yes onStage=yes",
                                    "core:VIEW_LOADED_EVENT 700 VIEW_GROUP_MAIN_VIEW"));
    EXPECT_EQ(service->getViewByLayoutPosition("MAIN_POS"), next);
    EXPECT_TRUE(service->isViewLoaded(4265));
}

TEST_F(HibernationTest, AViewThatHasNotStartedIsUnloadedInsteadOfHibernated) {
    // This must be set before the load, because the asset group copies its script when it is made.
    assets->scripts[700].autoComplete = false;
    service->loadIndependantView(700);
    service->hibernateView(700);
    // There is no "app:" line, since the group never finished and no sub-application was made that
    // could hibernate or clean up.
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 700 VIEW_GROUP_INDEPENDANT_VIEW"));
    EXPECT_FALSE(service->isViewLoaded(700));
    // The asset loader double still holds the group, so the test can finish it after its view is
    // gone.
    assets->groupOf(700)->finish();  // arrives too late to start anything
    EXPECT_THAT(*journal, IsEmpty());
}

TEST_F(ViewServiceTest, HibernationElsewhereThanOnIOSUnloads) {
    startService();
    // This listener would add a "hibernate" line if the event were raised; the exact list below
    // shows that it is not.
    service->addEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, rt::Callback::fromFunction([this](rt::Event&) {
                                  journal->push_back("hibernate");
                              }));
    open(4265);
    take();
    service->hibernateView(4265);
    EXPECT_THAT(take(), ElementsAre("core:VIEW_UNLOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW", "app:cleanup 4265"));
    EXPECT_FALSE(service->isViewLoaded(4265));
}

} // namespace
} // namespace viewtest
