// On-demand passes: entries named by the dependency list of a loaded module,
// and by a sub-application through the core, load in a further pass that
// ends with another announcement.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Deployment.hpp"
#include "Script.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"

using coretest::Deployment;
using coretest::inChild;
using coretest::PipelineRun;
using coretest::Progress;
using coretest::Script;
using coretest::service;
using coretest::utility;
using testing::ElementsAre;

namespace coretest::quarkApp {

// A sub-application as the view service drives it: its dependency list is
// read at setBaseProperties, before its coreInit.
class QuarkApp final : public subApplicationBase::SubApplicationBase {};

struct ServiceUtilityAccessor {
    static base::AccessorSlots slots() { return Script::instance().slotsFor("QuarkApp"); }
};

} // namespace coretest::quarkApp

DORVEL_REGISTER_ACCESSOR(coretest::quarkApp::ServiceUtilityAccessor);

namespace {

constexpr const char* LOAD = "LOAD_PROGRESS";
constexpr const char* INIT = "INITIALIZE_PROGRESS";
constexpr const char* GROUP = "GROUP_OF_MODULEs_LOADED";

using coretest::quarkApp::QuarkApp;

std::shared_ptr<QuarkApp> subApplication(core::Core& core, std::vector<std::string> dependencies) {
    Script::instance().dependencies("QuarkApp", std::move(dependencies));
    auto app = std::make_shared<QuarkApp>();
    app->setBaseProperties(&core, "QuarkApp", 4265);
    return app;
}

std::ptrdiff_t count(const std::vector<std::string>& journal, const std::string& entry) {
    return std::count(journal.begin(), journal.end(), entry);
}

// Stage 1: Alpha; stage 3: Bravo; utility at start: Kilo. On demand:
// services Foxtrot and Echo, utilities Lima and Mike.
void standardDeployment(Deployment& d) {
    for (auto name : {"AlphaService", "BravoService", "EchoService", "FoxtrotService"}) d.addService(name);
    for (auto name : {"KiloUtility", "LimaUtility", "MikeUtility"}) d.addUtility(name);
    d.lists({service("AlphaService", 201, 1), service("BravoService", 202, 3), service("EchoService", 205, 3, true),
             service("FoxtrotService", 206, 2, true)},
            {utility("KiloUtility", 301), utility("LimaUtility", 302, true), utility("MikeUtility", 303, true)});
}

TEST(OnDemandLoading, ALoadedModulesDependenciesJoinTheFirstPass) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        auto& script = Script::instance();
        // Alpha names an on-demand utility, a module loaded at start, a name
        // of no list and itself; Lima (loaded for Alpha) names Foxtrot.
        script.dependencies("AlphaService", {"LimaUtility", "BravoService", "StaticDataService", "AlphaService"});
        script.dependencies("LimaUtility", {"FoxtrotService"});
        PipelineRun run(d.folder());
        run.start();

        // 7 entries: 14 steps; Lima and then Foxtrot add 2 each, already in
        // the notice of the module that named them.
        EXPECT_EQ(run.progress().front(), (Progress{LOAD, "AlphaService", 1, 16}));
        const auto limaLoad = run.progressOf(LOAD)[3];
        EXPECT_EQ(limaLoad, (Progress{LOAD, "LimaUtility", 4, 18}));
        EXPECT_EQ(run.progress().back(), (Progress{INIT, "LimaUtility", 10, 18}));
        EXPECT_EQ(run.announcements(), 1);
        EXPECT_TRUE(run.hasLine("[FrameworkLoadingController] (processOnDemandModules) Total progress increased by "
                                "2 to 16"));

        // One pass: the on-demand service joined the last stage group and is
        // initialised there, before every utility; Lima with the utilities.
        EXPECT_THAT(script.journal(),
                    ElementsAre("init AlphaService", "init BravoService", "init FoxtrotService", "init KiloUtility",
                                "init LimaUtility", "announcement"));
        EXPECT_EQ(run.core().utilities.size(), 2u);
        // Slots see every module registered in the pass, initialised or not.
        const auto& slots = script.filledSlots("AlphaService");
        EXPECT_EQ(slots.at("LimaUtility"), run.core().utilities.at("LimaUtility"));
        EXPECT_EQ(slots.at("BravoService"), run.core().services.at("BravoService"));
        EXPECT_EQ(slots.at("AlphaService"), run.core().services.at("AlphaService"));
        EXPECT_EQ(slots.at("StaticDataService"), nullptr);
        EXPECT_EQ(run.core().services.at("FoxtrotService")->id(), 206);
    });
}

TEST(OnDemandLoading, ASubApplicationStartsAPassThatEndsInASecondAnnouncement) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        auto& script = Script::instance();
        PipelineRun run(d.folder());
        run.start();
        ASSERT_EQ(run.announcements(), 1);
        const auto stepsBefore = run.progress().back();
        EXPECT_EQ(stepsBefore, (Progress{INIT, "KiloUtility", 6, 14}));

        auto app = subApplication(run.core(), {"FoxtrotService", "EchoService", "MikeUtility"});
        EXPECT_FALSE(run.core().checkOnDemandContentAvailable(*app));
        run.core().loadOnDemandContent(*app);
        EXPECT_TRUE(run.core().checkOnDemandContentAvailable(*app));  // requested, not yet loaded
        EXPECT_EQ(run.announcements(), 1);
        run.settle();

        EXPECT_EQ(run.announcements(), 2);
        // Two services and one utility: the steps in all grow by 6.
        const std::vector<Progress> pass(run.progress().begin() + 9, run.progress().end());
        EXPECT_THAT(pass, ElementsAre(Progress{LOAD, "FoxtrotService", 7, 20}, Progress{LOAD, "EchoService", 8, 20},
                                      Progress{GROUP, "", 8, 20}, Progress{LOAD, "MikeUtility", 9, 20},
                                      Progress{GROUP, "", 9, 20}, Progress{INIT, "FoxtrotService", 10, 20},
                                      Progress{INIT, "EchoService", 11, 20}, Progress{INIT, "MikeUtility", 12, 20}));
        // The second walk only counts the earlier modules.
        EXPECT_EQ(count(script.journal(), "init AlphaService"), 1);
        EXPECT_TRUE(run.hasLine("1. AlphaService - initialized earlier."));
        EXPECT_TRUE(run.hasLine("2. FoxtrotService - 1.0.0 - test service"));
        EXPECT_EQ(script.journal().back(), "announcement");

        // Everything requested and initialised: the announcement comes inside
        // the call, with no progress event.
        const auto progressCount = run.progress().size();
        run.core().loadOnDemandContent(*app);
        EXPECT_EQ(run.announcements(), 3);
        EXPECT_EQ(run.progress().size(), progressCount);
        EXPECT_TRUE(run.hasLine("[FrameworkLoadingController] (processOnDemandModules) No new frameowrk content to "
                                "be loaded"));

        // An empty dependency list does nothing at all.
        auto plain = subApplication(run.core(), {});
        EXPECT_TRUE(run.core().checkOnDemandContentAvailable(*plain));
        run.core().loadOnDemandContent(*plain);
        EXPECT_EQ(run.announcements(), 3);
    });
}

TEST(OnDemandLoading, ANameOfNoListLoadsNothingAndKeepsTheCheckFalse) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        PipelineRun run(d.folder());
        run.start();
        auto app = subApplication(run.core(), {"StaticDataService", "EchoService", "EchoService"});
        run.core().loadOnDemandContent(*app);
        run.settle();
        EXPECT_EQ(run.announcements(), 2);
        EXPECT_TRUE(run.core().services.count("EchoService"));
        EXPECT_FALSE(run.core().checkOnDemandContentAvailable(*app));
        // Echo was requested once: 7 entries + 1 on demand.
        EXPECT_EQ(run.progress().back().total, 16);
    });
}

TEST(OnDemandLoading, AnAnnouncementListenerStartsTheNextPassFromInsideInit) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        PipelineRun run(d.folder());
        std::shared_ptr<QuarkApp> app = subApplication(run.core(), {"MikeUtility"});
        run.onAnnouncement = [&] {
            if (run.announcements() == 1) run.core().loadOnDemandContent(*app);
        };
        run.start();
        EXPECT_EQ(run.announcements(), 2);
        EXPECT_TRUE(run.core().utilities.count("MikeUtility"));
    });
}

TEST(OnDemandLoading, ARequestWhileAPassIsLoadingJoinsThatPassesAnnouncement) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        PipelineRun run(d.folder());
        run.start();
        auto first = subApplication(run.core(), {"EchoService"});
        auto second = subApplication(run.core(), {"EchoService"});
        run.core().loadOnDemandContent(*first);
        run.core().loadOnDemandContent(*second);  // nothing new, but a pass is loading
        EXPECT_EQ(run.announcements(), 1);
        run.settle();
        EXPECT_EQ(run.announcements(), 2);
    });
}

TEST(OnDemandLoading, APassDuringAWaitingWalkCountsEveryModuleOnce) {
    inChild([] {
        Deployment d;
        standardDeployment(d);
        auto& script = Script::instance();
        script.onInit("BravoService", [](coretest::ScriptedModule&) {});  // stage 3 reports later
        PipelineRun run(d.folder());
        run.start();
        ASSERT_EQ(run.announcements(), 0);

        // The view service may ask while the first walk still waits.
        auto app = subApplication(run.core(), {"FoxtrotService", "MikeUtility"});
        run.core().loadOnDemandContent(*app);
        run.settle();
        EXPECT_EQ(run.announcements(), 0);
        EXPECT_EQ(count(script.journal(), "init FoxtrotService"), 1);
        EXPECT_EQ(count(script.journal(), "init MikeUtility"), 0);  // after Bravo's group

        script.module("BravoService")->reportReady();
        EXPECT_EQ(run.announcements(), 1);
        EXPECT_EQ(count(script.journal(), "init MikeUtility"), 1);
        EXPECT_EQ(count(script.journal(), "init KiloUtility"), 1);
        // 7 entries and 2 on demand; every module loaded and ready once.
        EXPECT_EQ(run.progress().back(), (Progress{INIT, "MikeUtility", 10, 18}));
    });
}

} // namespace
