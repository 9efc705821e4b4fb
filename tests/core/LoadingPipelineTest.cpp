// The loading pipeline on small deployments of test modules: phase one,
// stage groups and the utility group, group-wise initialisation with ready
// reports nested in init, the progress events and the announcement.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Deployment.hpp"
#include "Script.hpp"
#include "base/IBase.hpp"

using coretest::Deployment;
using coretest::inChild;
using coretest::PipelineRun;
using coretest::Progress;
using coretest::Script;
using coretest::service;
using coretest::utility;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Each finished load and each ready report moves the progress count by one, so an entry that loads
// and initialises takes two steps: three entries give a total of 6. The group notice repeats the
// current count without moving it and carries an empty name, as in 3 of 6 after the third load.
constexpr const char* LOAD = "LOAD_PROGRESS";
constexpr const char* INIT = "INITIALIZE_PROGRESS";
constexpr const char* GROUP = "GROUP_OF_MODULEs_LOADED";

TEST(LoadingPipeline, ThreeStageOneServicesLoadInitialiseAndAnnounce) {
    inChild([] {
        // Declared before the run, the deployment is destroyed after it, so it outlives the
        // pipeline that loads from its folder.
        Deployment d;
        for (auto name : {"LogService", "AlphaService", "BravoService"}) d.addService(name);
        // Adding a module and listing it are separate steps: only entries in these lists are
        // requested, and the empty second list means no utility group takes part in this run.
        d.lists({service("LogService", 103, 1), service("AlphaService", 201, 1), service("BravoService", 202, 1)}, {});
        PipelineRun run(d.folder());
        run.start();

        // ElementsAre matches the whole sequence, so an extra, missing or reordered event fails
        // too. Every load comes before the first initialisation: loads count 1 to 3, the notice
        // stays at 3, and ready reports count 4 to 6.
        EXPECT_THAT(run.progress(),
                    ElementsAre(Progress{LOAD, "LogService", 1, 6}, Progress{LOAD, "AlphaService", 2, 6},
                                Progress{LOAD, "BravoService", 3, 6}, Progress{GROUP, "", 3, 6},
                                Progress{INIT, "LogService", 4, 6}, Progress{INIT, "AlphaService", 5, 6},
                                Progress{INIT, "BravoService", 6, 6}));
        EXPECT_EQ(run.announcements(), 1);
        EXPECT_EQ(run.criticalErrors(), 0);
        // Each module gets coreInit and then init before the next one's coreInit.
        EXPECT_THAT(Script::instance().journal(),
                    ElementsAre("coreInit LogService", "init LogService", "coreInit AlphaService",
                                "init AlphaService", "coreInit BravoService", "init BravoService", "announcement"));

        auto& core = run.core();
        // ASSERT rather than EXPECT, because the lookups below need the entries to be there; a
        // failure leaves this lambda at once.
        ASSERT_EQ(core.services.size(), 3u);
        EXPECT_EQ(core.services.at("AlphaService")->id(), 201);
        EXPECT_EQ(core.services.at("AlphaService")->apiName(), "AlphaService");
        EXPECT_TRUE(core.utilities.empty());

        // The pipeline's own trace lines, in the core's format.
        for (const char* line : {
                 "[SingleFileLoader] (fileLoadedHandler) File loaded successfully: ./core/MasterSourceProvider.so",
                 "[ServicesXMLSingleFileLoader] (Constructor) File loaded successfully: ./services/services_web.xml",
                 "[FrameworkPhaseOneLoader] (checkProgress) 3/3 files loaded",
                 "[FrameworkLoadingController] (phaseOneCompleteHandler) Phase one complete",
                 "[ContentLoader] (incrementProcessedContentCounterAndCheckIfAllDone) The amount of "
                 "services/utilities loaded: 2/3",
                 "[ContentLoader] (everythingLoaded) 3 content objects loaded but not yet initialized",
                 "[FrameworkLoadingController] (onContentLoadedHandler) Content loaded, 0 content objects failed "
                 "to load",
                 "[FrameworkLoadingController] (updateProgress) 4/6",
                 "[ContentInitializer] (initContentLoader) Expecting ready callbacks from the following "
                 "services/utilities:",
                 "1. LogService - 1.0.0 - test service",
                 "[ContentInitializer] (contentItemReadyToUse) The amount of services/utilities initialized: 3/3",
                 "[AlphaService] [coretest.alphaService::AlphaService] (_readyCallback) ready to be used. name = "
                 "AlphaService",
                 "[FrameworkLoadingController] (onAllContentLoadedAndInitialized) Dispatching "
                 "ALL_CORE_CONTENT_LOADED_EVENT",
             }) {
            // Lines are looked up one by one, so this loop checks their text but not their order;
            // the streamed value names the line that was not found.
            EXPECT_TRUE(run.hasLine(line)) << line;
        }
        EXPECT_EQ(run.linesWith(std::string(107, '-')).size(), 2u);
    });
}

TEST(LoadingPipeline, GroupsRunInStageOrderWithReadyReportsNestedInInit) {
    inChild([] {
        Deployment d;
        for (auto name : {"LogService", "AlphaService", "BravoService", "CharlieService"}) d.addService(name);
        d.addUtility("KiloUtility");
        d.addUtility("LimaUtility");
        // Listed out of stage order: groups follow the stages, not the file.
        d.lists({service("CharlieService", 203, 3), service("LogService", 103, 1), service("BravoService", 202, 2),
                 service("AlphaService", 201, 1)},
                {utility("KiloUtility", 301), utility("LimaUtility", 302)});
        // Handlers have to be set before start(), since a module's init runs within that call.
        auto& script = Script::instance();
        // The last module of stage 1 reports from inside its init; every
        // later group then runs inside that call.
        script.onInit("AlphaService", [](coretest::ScriptedModule& m) {
            // A handler takes over the ready report from the default behaviour, so it has to
            // report itself or its group would wait. LogService has already reported, which makes
            // this the last report of stage 1: stages 2 and 3, the utilities and the announcement
            // all run before the call returns.
            m.reportReady();
            Script::instance().record("AlphaService init returns");
        });
        PipelineRun run(d.folder());
        run.start();

        // The entry recorded after reportReady() comes last, behind even the announcement, which
        // shows that the later groups ran nested and were not queued for a later turn of the loop.
        EXPECT_THAT(script.journal(),
                    ElementsAre("coreInit LogService", "init LogService", "coreInit AlphaService", "init AlphaService",
                                "coreInit BravoService", "init BravoService", "coreInit CharlieService",
                                "init CharlieService", "coreInit KiloUtility", "init KiloUtility",
                                "coreInit LimaUtility", "init LimaUtility", "announcement",
                                "AlphaService init returns"));
        // Four groups loaded (one notice each), all ready reports counted.
        EXPECT_EQ(run.progressOf(GROUP).size(), 4u);
        // Six modules at two steps each make 12, and the last utility takes the final step.
        EXPECT_EQ(run.progress().back(), (Progress{INIT, "LimaUtility", 12, 12}));
        EXPECT_EQ(run.core().utilities.at("LimaUtility")->id(), 302);
    });
}

TEST(LoadingPipeline, EntrySelectionAndRegistrationRules) {
    inChild([] {
        Deployment d;
        d.addService("LogService");
        // The module file sits in a nested folder, so its list entry must carry the same path in
        // subFolder, as set below; the trace line checked further down shows both parts joined in
        // the loaded path.
        d.addService("AlphaService", "deep/er");
        d.addService("BravoService");
        d.addService("CharlieService");
        d.addService("DeltaService");
        // Here the file name and the name its main class registers under differ: the entry is
        // listed as AliasService, but the module turns up as IndiaService.
        d.addModuleFile("services", "AliasService", "services/AliasService.so");
        auto alpha = service("AlphaService", 201, 1);
        alpha.subFolder = "deep/er";
        auto bravo = service("BravoService", 202, 1);
        bravo.loadStage = "02";  // read as a number: stage 2
        auto charlie = service("CharlieService", 203, 1);
        charlie.onDemand = "True";  // only exactly "true" means on demand
        auto delta = service("DeltaService", 204, 1);
        delta.id = "many";  // not a number: id 0
        auto echo = service("EchoService", 205, 4);  // no such stage: never loaded, keeps its steps
        auto foxtrot = service("FoxtrotService", 206, 1);
        foxtrot.loadStage.reset();  // no stage: never loaded
        // Eight entries are listed and six of them load. EchoService and FoxtrotService were given
        // no module file above, so an attempt to load either would have nothing to find.
        d.lists({service("LogService", 103, 1), alpha, bravo, charlie, delta, echo, foxtrot,
                 service("AliasService", 207, 3)},
                {});
        PipelineRun run(d.folder());
        run.start();

        auto& services = run.core().services;
        // The six are Log, Alpha, Bravo, Charlie, Delta and India.
        EXPECT_EQ(services.size(), 6u);
        EXPECT_EQ(services.at("AlphaService")->id(), 201);
        EXPECT_EQ(services.at("CharlieService")->id(), 203);
        EXPECT_EQ(services.at("DeltaService")->id(), 0);
        EXPECT_FALSE(services.count("EchoService"));
        // A file whose main class has another name registers under that name, with id 0.
        EXPECT_FALSE(services.count("AliasService"));
        // The id is looked up by registered name. No entry is called IndiaService, so the 207
        // given to AliasService is not used.
        EXPECT_EQ(services.at("IndiaService")->id(), 0);
        EXPECT_TRUE(run.hasLine("[SingleFileLoader] (fileLoadedHandler) File loaded successfully: "
                                "./services/deep/er/AlphaService.so"));
        // Stage 2 is Bravo alone, initialised after stage 1.
        const auto& journal = Script::instance().journal();
        // Gives the position of an entry in the journal, or the journal's size when it is absent.
        // An absent entry on the left of the comparisons below therefore fails them, since no
        // position is greater than the size.
        auto at = [&](const std::string& entry) { return std::find(journal.begin(), journal.end(), entry) - journal.begin(); };
        EXPECT_LT(at("init DeltaService"), at("coreInit BravoService"));
        // The renamed module still initialises in stage 3, the stage of the entry that loaded it,
        // so the new name affects registration and not the grouping.
        EXPECT_LT(at("init BravoService"), at("coreInit IndiaService"));
        // Entries never loaded keep their two steps each.
        EXPECT_EQ(run.progress().back(), (Progress{INIT, "IndiaService", 12, 16}));
        // The count stops at 12 of 16, yet the announcement still comes: it depends on the loaded
        // modules being ready and not on the progress reaching its total.
        EXPECT_EQ(run.announcements(), 1);
    });
}

TEST(LoadingPipeline, TheDeviceFlagChoosesTheListFiles) {
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "device" : "web");
        // Each build gets its own child, deployment and run, and the flag is captured by value so
        // that the body has its own copy.
        inChild([device] {
            Deployment d;
            d.addService("AlphaService");
            d.addService("BravoService");
            // Only the lists of the other build name Bravo.
            d.lists({service("AlphaService", 201, 1)}, {}, device);
            // Both builds' list files exist side by side, so choosing the wrong one would load
            // Bravo instead of failing on a missing file, and the two count checks below would
            // catch it.
            d.lists({service("BravoService", 202, 1)}, {}, !device);
            PipelineRun run(d.folder(), device);
            run.start();
            // The flag is kept as text, so it is compared with the strings "true" and "false" and
            // not with a bool.
            EXPECT_EQ(run.core().getFlashVar("isMobileOrTablet"), device ? "true" : "false");
            EXPECT_TRUE(run.core().services.count("AlphaService"));
            EXPECT_FALSE(run.core().services.count("BravoService"));
            EXPECT_TRUE(run.hasLine(std::string("[ServicesXMLSingleFileLoader] (Constructor) File loaded "
                                                "successfully: ./utilities/") +
                                    (device ? "utilities_mobile.xml" : "utilities_web.xml")));
            EXPECT_EQ(run.announcements(), 1);
        });
    }
}

TEST(LoadingPipeline, EmptyListsAnnounceOnceAfterPhaseOne) {
    inChild([] {
        Deployment d;
        d.lists({}, {});
        PipelineRun run(d.folder());
        run.start();
        // With no entries the total is zero and there is no step to report; not even a group
        // notice is sent. The announcement has to come all the same, or whatever waits for it
        // would never go on.
        EXPECT_TRUE(run.progress().empty());
        EXPECT_EQ(run.announcements(), 1);
    });
}

TEST(LoadingPipeline, AModuleThatReportsLaterHoldsItsGroupAndTheAnnouncement) {
    inChild([] {
        Deployment d;
        for (auto name : {"AlphaService", "BravoService", "CharlieService"}) d.addService(name);
        d.lists({service("AlphaService", 201, 1), service("BravoService", 202, 1), service("CharlieService", 203, 2)},
                {});
        auto& script = Script::instance();
        // An empty handler replaces the default ready report, so Alpha stays initialised but not
        // ready until the test reports for it.
        script.onInit("AlphaService", [](coretest::ScriptedModule&) {});  // reports later
        // A second report of the same module counts nothing.
        script.onInit("BravoService", [](coretest::ScriptedModule& m) {
            m.reportReady();
            m.reportReady();
        });
        PipelineRun run(d.folder());
        run.start();
        // start() returns while the pipeline still waits. At this point three loads and Bravo's
        // report make 4 of 6 steps.
        EXPECT_EQ(run.announcements(), 0);
        // Bravo's double report must give one event; if both were counted, a group of two would
        // look complete without Alpha.
        EXPECT_EQ(run.progressOf(INIT).size(), 1u);
        // Charlie is already loaded but belongs to stage 2, so its init has to wait for all of
        // stage 1.
        EXPECT_EQ(std::count(script.journal().begin(), script.journal().end(), "init CharlieService"), 0);

        // The late report arrives outside start() and no loop turn follows it, so Charlie's init
        // and the announcement have to happen inside this call.
        script.module("AlphaService")->reportReady();
        EXPECT_EQ(run.announcements(), 1);
        // These events follow the order of the reports, not of the list: Bravo takes step 4
        // although Alpha is listed and initialised first.
        EXPECT_THAT(run.progressOf(INIT), ElementsAre(Progress{INIT, "BravoService", 4, 6},
                                                      Progress{INIT, "AlphaService", 5, 6},
                                                      Progress{INIT, "CharlieService", 6, 6}));
    });
}

TEST(LoadingPipeline, TheShippedDeploymentLoadsCompletely) {
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "device" : "web");
        inChild([device] {
            // This run uses the built application folder in place of scripted modules. It checks
            // the outcome and not the exact sequence, so the shipped lists can change without
            // breaking it.
            PipelineRun run(CORETEST_APP_DIR, device);
            run.start();
            EXPECT_EQ(run.criticalErrors(), 0);
            EXPECT_EQ(run.announcements(), 1);
            // Without this check a run with empty lists would pass as well, because that announces
            // once and without errors too.
            EXPECT_TRUE(run.core().services.count("EventDispatcherService"));
            EXPECT_TRUE(run.hasLine("[FrameworkLoadingController] (onAllContentLoadedAndInitialized) Dispatching "
                                    "ALL_CORE_CONTENT_LOADED_EVENT"));
        });
    }
}

} // namespace
