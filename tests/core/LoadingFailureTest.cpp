// Failures of the loading pipeline: phase-one files that do not load, module
// files that do not load or hold no module, and modules whose init throws.

#include <memory>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Deployment.hpp"
#include "FakeModule.hpp"
#include "Script.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"

using coretest::Deployment;
using coretest::inChild;
using coretest::PipelineRun;
using coretest::Progress;
using coretest::Script;
using coretest::service;
using coretest::utility;
using testing::ElementsAre;

namespace {

constexpr const char* LOAD = "LOAD_PROGRESS";
constexpr const char* INIT = "INITIALIZE_PROGRESS";
constexpr const char* GROUP = "GROUP_OF_MODULEs_LOADED";
constexpr const char* FAILED_INIT = "MODULE_FAILED_INITIALIZE";
// The line break is part of a single traced entry. Where only the number of such entries matters,
// the last test searches for a piece of the second half instead.
constexpr const char* WITHHELD =
    "[FrameworkLoadingController] (onAllContentLoadedAndInitialized) \nA critical core level error has occured, the "
    "framework will not be notified that everything is loaded!";

// Callers pass the prefix with its trailing space, and the separator begins with a space too, so
// the result has two spaces before the first dash. For example "[ContentLoader]
// (contentLoadErrorHandler) " and "SEV_2_ERROR" join as "(contentLoadErrorHandler)  -
// SEV_2_ERROR". The expected text depends on keeping both.
std::string block(const std::string& prefix, const std::string& severity, const std::string& message) {
    return "\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->" + prefix + " - " + severity + " - " + message +
           "\n!!!!!! END OF CORE ERROR !!!!!!\n";
}

// Each of the three files is taken away in turn from a deployment that is otherwise complete, so
// the failure can be traced to that file. The outcome is the same each time: one critical error,
// no module loaded and no announcement.
TEST(LoadingFailure, APhaseOneFileThatDoesNotLoadStopsLoadingForGood) {
    struct Case {
        const char* missing;
        const char* path;
    };
    for (const Case& c : {Case{"core/MasterSourceProvider.so", "./core/MasterSourceProvider.so"},
                          Case{"services/services_web.xml", "./services/services_web.xml"},
                          Case{"utilities/utilities_web.xml", "./utilities/utilities_web.xml"}}) {
        SCOPED_TRACE(c.missing);
        inChild([c] {
            Deployment d;
            d.addService("AlphaService");
            d.lists({service("AlphaService", 201, 1)}, {});
            d.removeFile(c.missing);
            // The fake page has to be in place before the pipeline starts, since it records the
            // calls made during the run. It is taken out again at the end of the case.
            auto page = std::make_shared<rt::platform::FakePageBridge>();
            rt::platform::setPageBridge(page);
            PipelineRun run(d.folder());
            run.start();

            EXPECT_TRUE(run.hasLine(block("[FrameworkPhaseOneLoader] (phaseOneFailureHandler) ", "SEV_1_ERROR",
                                          std::string(c.path) +
                                              " failed to load during phase one of loading the framework")));
            EXPECT_EQ(run.criticalErrors(), 1);
            EXPECT_EQ(page->callNames(), (std::vector<std::string>{"sendToJavaScript", "sendToJavaScript"}));
            EXPECT_FALSE(run.hasLine("[FrameworkLoadingController] (phaseOneCompleteHandler) Phase one complete"));
            // AlphaService is listed and its file is present, yet it is neither registered nor
            // reported as progress: no module is touched once phase one has failed.
            EXPECT_TRUE(run.core().services.empty());
            EXPECT_TRUE(run.progress().empty());
            EXPECT_EQ(run.announcements(), 0);
            EXPECT_EQ(run.linesWith("File failed to load: ").size(), 1u);
            rt::platform::setPageBridge(nullptr);
        });
    }
}

// Here the file does load, but the name element is closed by the wrong tag, so parsing fails. That
// ends in the same way as a missing list: one critical error and no progress at all.
TEST(LoadingFailure, AListThatIsNotWellFormedIsCritical) {
    inChild([] {
        Deployment d;
        d.lists({}, {});
        d.writeFile("services/services_web.xml", "<services><service><name>AlphaService</service>");
        PipelineRun run(d.folder());
        run.start();
        const auto lines = run.linesWith("./services/services_web.xml is not a well-formed module list: ");
        // This stops the body when no line was found, so that lines[0] below is never read from an
        // empty vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("SEV_1_ERROR"), std::string::npos);
        EXPECT_EQ(run.criticalErrors(), 1);
        EXPECT_TRUE(run.progress().empty());
    });
}

// The broken entry stands between two good ones, so the test shows that the modules before and
// after it still load and initialise. All three kinds of damage are critical, which is why the
// final announcement is missing although the group completes.
TEST(LoadingFailure, ModuleFilesThatDoNotLoadOrHoldNoModule) {
    struct Case {
        const char* label;
        std::function<void(Deployment&)> prepare;
        std::string errorBlock;
        // A file that fails to load is named in the progress notice by its path. One that loads
        // but holds no module is announced with an empty name.
        std::string noticeName;
        // The total drops by one, from 8 to 7, when the file could not be loaded. It stays at 8
        // when the file loaded and only its main object was unsuitable.
        std::int64_t totalAfterGroup;  // of 8 steps: the three files and Alpha's
    };
    const std::string failedLoad = "[ContentLoader] (contentLoadErrorHandler) ";
    const std::vector<Case> cases = {
        {"missing file", [](Deployment&) {},
         block(failedLoad, "SEV_2_ERROR", "Failed to load ./services/BrokenService.so"), "./services/BrokenService.so",
         7},
        {"not code",
         [](Deployment& d) { d.writeFile("services/BrokenService.so", "this is no shared object"); },
         block(failedLoad, "SEV_2_ERROR", "Failed to load ./services/BrokenService.so"), "./services/BrokenService.so",
         7},
        {"main object is no module",
         [](Deployment& d) { d.addModuleFile("services", "PlainObjectService", "services/BrokenService.so"); },
         "\n!!!!!!!!! CORE ERROR !!!!!!!!!\n-->[ContentLoader] (contentLoadedHandler)  - SEV_2_ERROR - "
         "./services/BrokenService.so does not extend a proper Base class\n--> Error ID: 1034\n--> Error message: "
         "Type Coercion failed: cannot convert coretest.plainObjectService::PlainObjectService to base::IBase.\n"
         "--> Error stacktrace: null\n!!!!!! END OF CORE ERROR !!!!!!\n",
         "", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        inChild([&c] {
            Deployment d;
            d.addService("AlphaService");
            d.addService("BravoService");
            c.prepare(d);
            auto& script = Script::instance();
            // Naming the failed entry again loads nothing more.
            script.dependencies("BravoService", {"BrokenService"});
            d.lists({service("AlphaService", 201, 1), service("BrokenService", 202, 1), service("BravoService", 203, 1)},
                    {utility("KiloUtility", 301, true)});
            PipelineRun run(d.folder());
            run.start();

            EXPECT_TRUE(run.hasLine(c.errorBlock));
            EXPECT_EQ(run.criticalErrors(), 1);
            // The failed file takes its turn in the count, so done still runs 1, 2, 3 and does not
            // stall at the second entry. Exactly three notices also show that BravoService naming
            // the broken entry caused no second attempt.
            EXPECT_THAT(run.progressOf(LOAD), ElementsAre(Progress{LOAD, "AlphaService", 1, 8},
                                                          Progress{LOAD, c.noticeName, 2, 8},
                                                          Progress{LOAD, "BravoService", 3, 8}));
            EXPECT_EQ(run.progressOf(GROUP).at(0).total, c.totalAfterGroup);
            // The group still completes and its modules are initialised; the
            // announcement is withheld.
            EXPECT_THAT(script.journal(), ElementsAre("init AlphaService", "init BravoService"));
            EXPECT_EQ(run.announcements(), 0);
            EXPECT_TRUE(run.hasLine(WITHHELD));
            EXPECT_FALSE(run.core().services.count("BrokenService"));
            // Five steps are done at the end: the three load notices, the failed one included,
            // plus the initialisation of AlphaService and BravoService.
            EXPECT_EQ(run.progressOf(INIT).back().done, 5);
        });
    }
}

// The module file really exists at the place the list points to, so the refusal comes from the
// path leading through ".." and not from an absent file. The report is the same as for a file that
// fails to load, and the module's init never runs.
TEST(LoadingFailure, ModuleCodeLoadsOnlyFromInsideTheApplicationFolder) {
    inChild([] {
        Deployment d;
        d.addModuleFile("services", "AlphaService", "AlphaService.so");  // reachable only through ".."
        auto alpha = service("AlphaService", 201, 1);
        alpha.subFolder = "..";
        d.lists({alpha}, {});
        PipelineRun run(d.folder());
        run.start();
        EXPECT_TRUE(run.hasLine(block("[ContentLoader] (contentLoadErrorHandler) ", "SEV_2_ERROR",
                                      "Failed to load ./services/../AlphaService.so")));
        EXPECT_TRUE(run.core().services.empty());
        EXPECT_TRUE(Script::instance().journal().empty());
    });
}

// A throwing init, unlike a load failure, is not critical, so the announcement is not withheld.
// The thrower must still stop being waited for, or its group would never complete and DeltaService
// in stage 2 would not start.
TEST(LoadingFailure, AModuleWhoseInitThrowsIsLeftOutAndTheAnnouncementStillComes) {
    struct Case {
        const char* label;
        std::vector<const char*> throwing;
        std::vector<const char*> initialised;  // reported ready, in order
    };
    // The position in the group matters. When the last module throws, the others have already
    // reported, so the failure itself has to complete the group. When all three throw, nobody
    // reports ready and the next stage must begin all the same.
    for (const Case& c : {Case{"first", {"AlphaService"}, {"BravoService", "CharlieService"}},
                          Case{"middle", {"BravoService"}, {"AlphaService", "CharlieService"}},
                          Case{"last, after the others reported", {"CharlieService"}, {"AlphaService", "BravoService"}},
                          Case{"all", {"AlphaService", "BravoService", "CharlieService"}, {}}}) {
        SCOPED_TRACE(c.label);
        inChild([&c] {
            Deployment d;
            for (auto name : {"AlphaService", "BravoService", "CharlieService", "DeltaService"}) d.addService(name);
            d.lists({service("AlphaService", 201, 1), service("BravoService", 202, 1),
                     service("CharlieService", 203, 1), service("DeltaService", 204, 2)},
                    {});
            for (const char* name : c.throwing) {
                // The scripts are set before the run is started, because init is called in the
                // course of it.
                Script::instance().onInit(name, [](coretest::ScriptedModule&) { throw std::runtime_error("boom"); });
            }
            PipelineRun run(d.folder());
            run.start();

            std::vector<Progress> failures;
            // Only the name and the total of these entries are compared below; the 0 for done is
            // not checked. The total remains 8 after a failed init, two steps for each of the four
            // modules.
            for (const char* name : c.throwing) failures.push_back(Progress{FAILED_INIT, name, 0, 8});
            auto reported = run.progressOf(FAILED_INIT);
            // The sizes must agree before the loop, which uses one index for both vectors.
            ASSERT_EQ(reported.size(), failures.size());
            for (std::size_t i = 0; i < failures.size(); ++i) {
                EXPECT_EQ(reported[i].moduleName, failures[i].moduleName);
                EXPECT_EQ(reported[i].total, 8);
            }
            std::vector<std::string> ready;
            for (const auto& p : run.progressOf(INIT)) ready.push_back(p.moduleName);
            std::vector<std::string> expected(c.initialised.begin(), c.initialised.end());
            expected.push_back("DeltaService");  // the next group still runs
            EXPECT_EQ(ready, expected);
            EXPECT_EQ(run.announcements(), 1);
            EXPECT_EQ(run.criticalErrors(), 0);
            // A failed module stays registered.
            EXPECT_TRUE(run.core().services.count(c.throwing.front()));
            EXPECT_EQ(run.linesWith("Initialisation of " + std::string(c.throwing.front()) + " failed: boom").size(),
                      1u);
        });
    }
}

// BravoService is counted as ready and then also reported as failed. The late failure must not
// take back the report or complete the group a second time: the ready list keeps all three names
// and there is a single announcement.
TEST(LoadingFailure, AModuleThatFailsAfterReportingReadyStaysCounted) {
    inChild([] {
        Deployment d;
        for (auto name : {"AlphaService", "BravoService", "CharlieService"}) d.addService(name);
        d.lists({service("AlphaService", 201, 1), service("BravoService", 202, 1), service("CharlieService", 203, 2)},
                {});
        // Bravo's report completes its group, so stage 2 runs inside
        // Bravo's init before the failure surfaces.
        Script::instance().onInit("BravoService", [](coretest::ScriptedModule& m) {
            // The call returns only after CharlieService in stage 2 has been initialised, so the
            // exception passes through code that has already moved on to the next group.
            m.reportReady();
            throw std::runtime_error("late");
        });
        PipelineRun run(d.folder());
        run.start();
        EXPECT_EQ(run.progressOf(FAILED_INIT).size(), 1u);
        std::vector<std::string> ready;
        for (const auto& p : run.progressOf(INIT)) ready.push_back(p.moduleName);
        EXPECT_THAT(ready, ElementsAre("AlphaService", "BravoService", "CharlieService"));
        EXPECT_EQ(run.announcements(), 1);
    });
}

// GhostService is listed but has no file. As on-demand content it is not loaded at the start, so
// the first run ends normally, and the gap shows only when something asks for it.
TEST(LoadingFailure, ACriticalErrorDuringAnOnDemandPassWithholdsEveryLaterAnnouncement) {
    inChild([] {
        Deployment d;
        d.addService("AlphaService");
        d.lists({service("AlphaService", 201, 1), service("GhostService", 202, 3, true)}, {});
        PipelineRun run(d.folder());
        run.start();
        // The later checks compare against this one announcement, so the test stops here if the
        // normal start did not produce it.
        ASSERT_EQ(run.announcements(), 1);

        // Something that names the missing module asks for a pass through
        // the core, as the view service does for a sub-application.
        coretest::FakeModule asker("Asker", {"GhostService"});
        run.core().loadOnDemandContent(asker);
        // The requested load finishes on the loop, so the results can be checked only after it has
        // settled.
        run.settle();
        EXPECT_EQ(run.criticalErrors(), 1);
        EXPECT_EQ(run.announcements(), 1);
        EXPECT_TRUE(run.hasLine(WITHHELD));
        // Nothing new and everything initialised: still only the trace.
        run.core().loadOnDemandContent(asker);
        EXPECT_EQ(run.announcements(), 1);
        // One withheld notice comes from each pass. The second pass is checked without settling
        // again, so its notice has to be written during the call itself.
        EXPECT_EQ(run.linesWith("A critical core level error has occured").size(), 2u);
    });
}

} // namespace
