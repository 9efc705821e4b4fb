// The module contract as the core drives it: properties and dependency
// list, coreInit filling the accessor, ready reports, the service instance
// guard, cleanup routing and service listeners before and after coreInit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "base/fakes/TestModules.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using fwtest::alpha::AlphaService;
using fwtest::alpha::ServiceUtilityAccessor;
using fwtest::beta::BetaUtility;
using fwtest::gamma::GammaService;
using fwtest::quark::QuarkApp;

// Holds a fake core and a capture of the debug lines, both new for each test. The accessor slots
// and the Report state are static and outlive a test, so SetUp clears them by hand.
class ModuleContract : public ::testing::Test {
protected:
    void SetUp() override {
        // A slot is a shared_ptr, so a module left in one would stay alive after its test. The
        // instance guard would then make the next make_shared<AlphaService>() throw.
        base::Report::resetForTesting();
        ServiceUtilityAccessor::ALPHA_SERVICE.reset();
        ServiceUtilityAccessor::BETA_UTILITY.reset();
        ServiceUtilityAccessor::MISSING_SERVICE.reset();
        ServiceUtilityAccessor::BETA_UTILITY_AGAIN.reset();
    }
    // Runs the same resets while the core still exists. After coreInit the slot ALPHA_SERVICE may
    // be the last owner of the module, and clearing it here lets other fixtures construct an
    // AlphaService again.
    void TearDown() override { SetUp(); }

    // Matches a whole line, not a part of one. It serves the tests in which other lines may have
    // been written too; the stricter tests clear the capture and compare the full list.
    bool debugHas(const std::string& line) const {
        const auto& lines = debug.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fakes::FakeCore core;
    base::DebugCapture debug;
};

// The list is derived from the slots while they are still to be filled, and coreInit empties it.
TEST_F(ModuleContract, DependencyListComesFromTheAccessorUntilCoreInit) {
    auto alpha = std::make_shared<AlphaService>();
    EXPECT_EQ(alpha->toString(), "fwtest.alpha::AlphaService");
    alpha->setBaseProperties(&core, "AlphaService", 7, {});

    EXPECT_EQ(alpha->apiName(), "AlphaService");
    EXPECT_EQ(alpha->serviceId(), 7);
    EXPECT_EQ(alpha->coreRef(), &core);
    // Two slots of one interface name one dependency.
    EXPECT_THAT(alpha->getDependencyList(), ElementsAre("AlphaService", "BetaUtility", "MissingService"));
    EXPECT_TRUE(debugHas("--1- OnDemandServicesUtility(), AlphaService is dependent on = \n\t"
                         "AlphaService,BetaUtility,MissingService"));

    // The core's maps are empty here, so coreInit finds none of the three modules. The list
    // empties all the same: an empty list means that coreInit has run, not that the dependencies
    // were found.
    alpha->coreInit();
    EXPECT_THAT(alpha->getDependencyList(), IsEmpty());
}

// The accessor is looked up under the package of the module's class, here fwtest.gamma, which has
// none. The miss is only written to the debug output; registration goes on and the list stays
// empty.
TEST_F(ModuleContract, ModuleWithoutAccessorHasNoDependencies) {
    auto gamma = std::make_shared<GammaService>();
    gamma->setBaseProperties(&core, "GammaService", 0, {});
    EXPECT_THAT(gamma->getDependencyList(), IsEmpty());
    EXPECT_TRUE(debugHas(
        "--01- ERROR OnDemandServicesUtility(),  definition fwtest.gamma::ServiceUtilityAccessor not found in GammaService"));
}

TEST_F(ModuleContract, CoreInitFillsSlotsWithWhatIsRegisteredThen) {
    auto alpha = std::make_shared<AlphaService>();
    auto beta = std::make_shared<BetaUtility>();  // registered, not initialised
    // The keys are content names, without the leading I: the slot of type IAlphaService is filled
    // from "AlphaService".
    core.services["AlphaService"] = alpha;
    core.utilities["BetaUtility"] = beta;

    alpha->setBaseProperties(&core, "AlphaService", 0, {});
    alpha->coreInit();

    EXPECT_EQ(ServiceUtilityAccessor::ALPHA_SERVICE, alpha);  // its own interface: itself
    EXPECT_EQ(ServiceUtilityAccessor::BETA_UTILITY, beta);
    EXPECT_EQ(ServiceUtilityAccessor::BETA_UTILITY_AGAIN, beta);
    // A module that no map holds leaves its slot null and coreInit does not fail, so code that
    // uses a slot has to expect null.
    EXPECT_EQ(ServiceUtilityAccessor::MISSING_SERVICE, nullptr);

    // Filled once: a module registered later is not seen.
    core.utilities["BetaUtility"] = std::make_shared<BetaUtility>();
    alpha->coreInit();
    EXPECT_EQ(ServiceUtilityAccessor::BETA_UTILITY, beta);
}

// The reported name is the one given to setBaseProperties, not the class name.
TEST_F(ModuleContract, ReadyIsReportedOnceWithTheModuleName) {
    std::vector<std::string> reports;
    auto alpha = std::make_shared<AlphaService>();
    alpha->setBaseProperties(&core, "AlphaService", 0, [&](const std::string& name) { reports.push_back(name); });
    alpha->coreInit();
    // Drops what registration and coreInit wrote, because the check below compares the complete
    // list of lines.
    debug.clear();

    alpha->init();
    EXPECT_THAT(reports, ElementsAre("AlphaService"));
    EXPECT_THAT(debug.lines(),
                ElementsAre("[AlphaService] [fwtest.alpha::AlphaService] (_readyCallback) ready to be used. name = "
                            "AlphaService"));

    // A second report is ignored, so the core cannot count the module twice.
    alpha->_readyCallback();
    alpha->init();
    EXPECT_THAT(reports, ElementsAre("AlphaService"));
    EXPECT_EQ(debug.lines().size(), 1u);
}

// The ready callback may be left out. Then init writes one line and returns, and services and
// utilities each have their own wording for it.
TEST_F(ModuleContract, InitWithoutReadyCallbackOnlyTraces) {
    auto alpha = std::make_shared<AlphaService>();
    auto beta = std::make_shared<BetaUtility>();
    alpha->setBaseProperties(&core, "AlphaService", 0);
    beta->setBaseProperties(&core, "BetaUtility", 0);
    debug.clear();

    alpha->init();
    beta->init();
    EXPECT_THAT(debug.lines(), ElementsAre("[AlphaService] [ServiceBase] (init) Tried calling undefined _readyCallback()",
                                           "[BetaUtility] [UtilityBase] (init) Tried calling undefined "
                                           "_readyCallbackFunction()"));
}

// The guard works per class and counts live objects, not objects ever made.
TEST_F(ModuleContract, OneLiveInstancePerServiceClass) {
    auto alpha = std::make_shared<AlphaService>();
    // The exception leaves the constructor, so no second object comes to exist. FAIL returns from
    // the test instead of throwing, so the handler cannot mistake it for the expected error.
    try {
        AlphaService second;
        FAIL() << "a second instance was made";
    } catch (const base::FrameworkError& e) {
        EXPECT_STREQ(e.what(), "Service (fwtest.alpha::AlphaService) could not be instansiated more than once.");
    }
    EXPECT_NO_THROW(GammaService{});  // another class is unaffected
    EXPECT_EQ(alpha->serviceVersion(), "1.2.3 - test service");

    // This is the sole owner, since without coreInit no slot took a reference. Destroying the
    // object gives the class free again, and the next construction succeeds.
    alpha.reset();
    EXPECT_NO_THROW(AlphaService{});
}

TEST_F(ModuleContract, CleanupRunsForEveryUnloadButOnlyOnceForTheOwnViewOfASubApplication) {
    auto alpha = std::make_shared<AlphaService>();
    auto beta = std::make_shared<BetaUtility>();
    auto quark = std::make_shared<QuarkApp>();
    alpha->setBaseProperties(&core, "AlphaService", 0);
    beta->setBaseProperties(&core, "BetaUtility", 0);
    // For a sub application the id doubles as the view it belongs to, which the events below rely
    // on.
    quark->setBaseProperties(&core, "Quarklab", 4265);
    for (base::IBase* m : std::initializer_list<base::IBase*>{alpha.get(), beta.get(), quark.get()}) m->coreInit();

    // View 7 is foreign to the sub application, the first 4265 is its own and the second repeats
    // it. The service and the utility therefore record 7, 4265, 4265, while the sub application
    // records a single 4265.
    for (std::uint32_t view : {7u, 4265u, 4265u}) {
        core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, view, "MAIN");
        core.dispatchEvent(unloaded);
    }
    EXPECT_THAT(alpha->cleanedViews, ElementsAre(7u, 4265u, 4265u));
    EXPECT_THAT(beta->cleanedViews, ElementsAre(7u, 4265u, 4265u));
    EXPECT_THAT(quark->cleanedViews, ElementsAre(4265u));
}

TEST_F(ModuleContract, SubApplicationKeepsTheParametersItWasOpenedWith) {
    auto quark = std::make_shared<QuarkApp>();
    // The literal is wrapped in std::string because any_cast needs the exact stored type; a plain
    // literal would be stored as const char* and the cast below would throw.
    quark->setSubApplicationParamObject(std::any(std::string("level=3")));
    ASSERT_TRUE(quark->params().has_value());
    EXPECT_EQ(std::any_cast<std::string>(quark->params()), "level=3");
}

TEST_F(ModuleContract, ServiceListenersWorkOnlyAfterCoreInit) {
    auto bus = std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    auto alpha = std::make_shared<AlphaService>();
    // The bus has to be registered before alpha's coreInit, which is when alpha becomes able to
    // reach it.
    core.services["EventDispatcherService"] = bus;
    core.services["AlphaService"] = alpha;
    alpha->setBaseProperties(&core, "AlphaService", 0);

    int early = 0, late = 0;
    auto earlyListener = rt::Callback::fromFunction([&](rt::Event&) { ++early; });
    auto lateListener = rt::Callback::fromFunction([&](rt::Event& e) {
        ++late;
        // The cast to a reference throws if the bus delivers another kind of event, so a wrong
        // type cannot pass unnoticed.
        auto& event = dynamic_cast<serviceBase::ServiceEventBase&>(e);
        EXPECT_EQ(event.vessaTarget(), alpha.get());
    });
    // The event type is the module name, an underscore and the short name. Listeners pass only
    // "changed" and still receive "AlphaService_changed", which keeps equal short names of
    // different modules apart on one bus.
    serviceBase::ServiceEventBase changed(&core, "AlphaService", "changed", alpha.get());
    EXPECT_EQ(changed.type(), "AlphaService_changed");

    debug.clear();
    alpha->addEventListener("changed", earlyListener);
    // Without the bus, dispatching returns false and writes a line instead of throwing.
    EXPECT_FALSE(alpha->dispatchEvent(changed));
    EXPECT_THAT(debug.lines(),
                ElementsAre("[AlphaService] [ServiceBase] (addEventListener) Event Dispatcher Service not available",
                            "[AlphaService] [ServiceBase] (dispatchEvent) Event Dispatcher Service not available"));

    alpha->coreInit();
    alpha->addEventListener("changed", lateListener);
    EXPECT_TRUE(alpha->dispatchEvent(changed));
    // The early registration was dropped, not queued, so it stays silent even once the bus is
    // available.
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);

    // Removal takes the same short name and the same callback object as the registration.
    alpha->removeEventListener("changed", lateListener);
    alpha->dispatchEvent(changed);
    EXPECT_EQ(late, 1);
}

} // namespace
