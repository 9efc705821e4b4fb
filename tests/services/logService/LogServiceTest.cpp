/*
 * Checks the log service as the hub between modules, base::Report and the registered publishers.
 * The fixture puts a service into a fake core, and start() takes it through setBaseProperties,
 * coreInit and init in the order the core uses. Tests then look at what reached a recording
 * publisher, at the levels kept per package and at the listeners left on the core. Log calls may
 * announce levels to publishers but write no messages. Which publishers survive init depends on
 * the live, internal and in-house flags. Report and formatter state is process-wide, so the
 * fixture resets it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestModules.hpp"
#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "services/logService/LogService.hpp"
#include "services/logService/formatters/DefaultFormatter.hpp"
#include "services/logService/publishers/SimplePublishers.hpp"
#include "services/logService/publishers/SosMaxPublisher.hpp"
#include "services/logService/publishers/TraceWindow.hpp"
#include "support/HttpTestServer.hpp"

namespace {

using services::logService::LogService;
using namespace services::logService::publishers;

// A publisher that records what the service forwards to it.
class RecordingPublisher : public TracePublisher {
public:
    // The service registers a publisher object under the name the object itself carries, so the
    // name has to be set before addPublisher is called.
    explicit RecordingPublisher(std::string name) { setPublisherName(std::move(name)); }
    // Recorded even though no test expects it: the test of silent entry points needs a trace of a
    // write to prove that none arrived.
    void write(const services::logService::interfaces::LogEntry&) override { calls.push_back("write"); }
    // The colour is written as a decimal number. The 15790320 in the expectations below is
    // 0xF0F0F0, passed on when a level is added without a colour of its own.
    void addLevel(const std::string& level, std::int32_t color = DEFAULT_LEVEL_COLOR) override {
        calls.push_back("addLevel " + level + " " + std::to_string(color));
    }
    void removeLevel(const std::string& level) override { calls.push_back("removeLevel " + level); }
    void setLevel(const std::string& level) override { calls.push_back("setLevel " + level); }
    void setClassFilterForBaseInstance(const base::IBase& module, const std::string& type,
                                       const std::vector<std::string>& classes) override {
        // Only the number of class names is recorded, so a test sees that the list arrived but not
        // what was in it.
        calls.push_back("filter " + module.toString() + " " + type + " " + std::to_string(classes.size()));
    }
    void clearClassFilterForBaseInstance(const base::IBase& module) override { calls.push_back("clear " + module.toString()); }
    void disableClassFilteringForPackage(const base::IBase& module) override { calls.push_back("mute " + module.toString()); }
    std::vector<std::string> calls;
};

// The flags can be asked for as methods and, for live and internal, as start variables. Both come
// from the same fields, so the two ways cannot contradict each other.
class TestCore : public fakes::FakeCore {
public:
    bool live = false, internal = false, inHouse = false;
    bool isLive() const override { return live; }
    bool isInternal() const override { return internal; }
    bool isInHouseBuild() const override { return inHouse; }
    std::optional<std::string> getFlashVar(const std::string& key) const override {
        if (key == "isLive") return live ? "1" : "0";
        if (key == "isInternal") return internal ? "7" : "0";
        return std::nullopt;
    }
};

class Logging : public ::testing::Test {
protected:
    Logging() {
        // Report outlives a single test, so links left by an earlier one are cut before this
        // service is registered.
        base::Report::resetForTesting();
        services::logService::formatters::DefaultFormatter::resetSharedState();
        rt::EventLoop::install(&loop);
        // The core now shares ownership of the service, so resetting the fixture's pointer alone
        // would not end it.
        core.services["LogService"] = service;
    }
    ~Logging() override {
        // The two references held here are dropped while the loop is still installed. Left to the
        // members' own destruction, the service would end only after the loop had been taken away.
        core.services.clear();
        service.reset();
        base::Report::resetForTesting();
        rt::EventLoop::install(nullptr);
    }
    // What the core does with a module of the first load stage.
    void start() {
        // The flags of the core have to be set before start() is called, because init() decides by
        // them what happens to the publishers.
        service->setBaseProperties(&core, "LogService", 103, [this](const std::string& name) { ready.push_back(name); });
        service->coreInit();
        service->init();
    }
    std::shared_ptr<RecordingPublisher> recorder(const std::string& name = "REC") {
        auto publisher = std::make_shared<RecordingPublisher>(name);
        // An ASSERT cannot be used in a function that returns a value, so a refused publisher is
        // reported here and the test goes on.
        EXPECT_TRUE(service->addPublisher(publisher));
        // Whatever the service told the publisher while registering it is dropped, so the expected
        // lists begin with the test's own calls.
        publisher->calls.clear();
        return publisher;
    }
    // Tells whether init() went on to wait for loaded content or stopped before that.
    std::size_t contentLoadedListeners() { return core.events.listenerCount(core.ALL_CORE_CONTENT_LOADED_EVENT()); }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    TestCore core;
    std::shared_ptr<LogService> service = std::make_shared<LogService>();
    std::vector<std::string> ready;
    // The packages are chosen for the prefix search: pkg.a.b contains pkg.a.b.c, and pkg.a.log is
    // a textual beginning of other names such as pkg.a.logService.
    pkg::a::b::ModB modB;
    pkg::a::b::c::ModC modC;
    pkg::a::log::ModLog modLog;
};

TEST_F(Logging, NamesAndVersion) {
    const std::vector<std::pair<std::string, std::string>> names{
        {service->FILTER_TYPE_INCLUDE(), "FILTER_TYPE_INCLUDE"}, {service->FILTER_TYPE_EXCLUDE(), "FILTER_TYPE_EXCLUDE"},
        {service->PUBLISHER_SOS_MAX(), "SOS_MAX"},               {service->PUBLISHER_TRACE_WINDOW(), "TRACE_WINDOW"},
        {service->PUBLISHER_TRACE(), "TRACE"},                   {service->PUBLISHER_SERVER(), "SERVER"},
        {service->PUBLISHER_FIREBUG(), "FIREBUG"},               {service->LEVEL_FATAL(), "FATAL"},
        {service->LEVEL_ERROR(), "ERROR"},                       {service->LEVEL_WARN(), "WARN"},
        {service->LEVEL_CONFIG(), "CONFIG"},                     {service->LEVEL_VERSION(), "VERSION"},
        {service->LEVEL_SERVER_CALL(), "SERVER_CALL"},           {service->LEVEL_INFO(), "INFO"},
        {service->LEVEL_DEBUG(), "DEBUG"},                       {LogService::SERVICE_INFO_PREFIX, "INFO_"},
        {LogService::SERVICE_DEBUG_PREFIX, "DEBUG_"},            {service->serviceVersion(), "2.2.0 - For device - remove stuff"},
    };
    for (const auto& [actual, expected] : names) EXPECT_EQ(actual, expected);
    // start() has not run in this test, so constructing the service is enough to make it the
    // instance.
    EXPECT_EQ(LogService::getInstance(), service.get());
}

TEST_F(Logging, RegistrationThroughReportSetsTheServicesOwnLevels) {
    service->setBaseProperties(&core, "LogService", 103);
    service->coreInit();
    const auto& levels = service->packageLevels();
    ASSERT_TRUE(levels.contains("services.logService"));
    // The key is the package and the level is a prefix plus the class name: "INFO_" and
    // "LogService" give "INFO_LogService". coreInit() alone brings this about, without a direct
    // call to setDebugInfoLevelsForPackage.
    EXPECT_EQ(levels.at("services.logService").info_logLevel, "INFO_LogService");
    EXPECT_EQ(levels.at("services.logService").debug_logLevel, "DEBUG_LogService");
}

TEST_F(Logging, InfoLevelComesFromTheLongestRegisteredPackagePrefix) {
    auto rec = recorder();
    EXPECT_EQ(service->infoLevelFor("pkg.a.b::X"), "INFO");  // nothing registered yet
    service->setDebugInfoLevelsForPackage(modB);
    service->setDebugInfoLevelsForPackage(modC);
    service->setDebugInfoLevelsForPackage(modLog);
    // Both pkg.a.b and pkg.a.b.c fit this name, and the longer one wins whatever the order of
    // registration.
    EXPECT_EQ(service->infoLevelFor("pkg.a.b.c.d::X"), "INFO_ModC");
    EXPECT_EQ(service->infoLevelFor("pkg.a.logService::X"), "INFO_ModLog");  // no boundary between names
    EXPECT_EQ(service->infoLevelFor("pkg.z::X"), "INFO");
    EXPECT_EQ(service->packageLevels().at("pkg.a.b").debug_logLevel, "DEBUG_ModB");
    // Looking a level up is what announces it. ModB was registered too, but no lookup ended at it,
    // so its level is missing from the list. Registration by itself tells the publishers nothing.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"addLevel INFO_ModC 15790320", "addLevel INFO_ModLog 15790320"}));
}

TEST_F(Logging, FirstInfoOfAPackageAddsItsLevelToEveryPublisherOnce) {
    auto first = recorder("A");
    auto second = recorder("B");
    service->setDebugInfoLevelsForPackage(modB);
    // The first message finds info_added unset, announces the level and sets the flag; the second
    // finds it set and announces nothing.
    service->info(modB, {"one"});
    service->info(modB, {"two"});
    EXPECT_EQ(first->calls, (std::vector<std::string>{"addLevel INFO_ModB 15790320"}));
    EXPECT_EQ(second->calls, first->calls);
    EXPECT_TRUE(service->packageLevels().at("pkg.a.b").info_added);
    // Registering the package again starts its flags afresh.
    service->setDebugInfoLevelsForPackage(modB);
    // The record is replaced, not kept, so the next message announces the same level once more.
    // Publishers must cope with being told of a level they already have.
    EXPECT_FALSE(service->packageLevels().at("pkg.a.b").info_added);
    service->info(modB, {"three"});
    EXPECT_EQ(first->calls.size(), 2u);
}

TEST_F(Logging, NoEntryPointProducesAnyOutput) {
    service->setBaseProperties(&core, "LogService", 103);
    service->coreInit();  // Report now hands traces to the service
    auto rec = recorder();
    service->setDebugInfoLevelsForPackage(modB);
    // Capturing starts after the setup, so the test judges just the log calls themselves.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    service->fatal(modB, {"f"});
    service->error(modB, {"e"});
    service->warn(modB, {"w"});
    service->info(modB, {"i", 1, nullptr});
    service->debug(modB, {"d"});
    service->log(modB, "CUSTOM", {"c"});
    service->logAnonymously("SERVER_CALL", "call");
    // Goes the long way round, through Report to the service, to show that this route is as silent
    // as a direct call.
    base::Report::TRACE_INFO(modB, "through Report");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Other calls are allowed in the list, since the info message announces the level INFO_ModB.
    // Only a write would break the rule.
    for (const auto& call : rec->calls) EXPECT_NE(call, "write");
}

TEST_F(Logging, PublisherRegistry) {
    for (const char* name : {"TRACE", "SERVER", "FIREBUG", "TRACE_WINDOW"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(service->addPublisherByName(name));
        // A name can be taken once; the second attempt is refused and the first publisher stays.
        EXPECT_FALSE(service->addPublisherByName(name));
        ASSERT_TRUE(service->hasPublisher(name));
        // The registry keeps its own key. A publisher added by name does not learn that name, so
        // code holding one must not rely on publisherName() to tell what it is.
        EXPECT_EQ(service->getPublisher(name)->publisherName(), std::nullopt);  // stays unset
    }
    EXPECT_NE(std::dynamic_pointer_cast<TraceWindowPublisher>(service->getPublisher("TRACE_WINDOW")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<FireBugPublisher>(service->getPublisher("FIREBUG")), nullptr);
    // An unknown name creates nothing, and a later look-up gives null rather than an error.
    EXPECT_FALSE(service->addPublisherByName("CONSOLE"));
    EXPECT_FALSE(service->hasPublisher("CONSOLE"));
    EXPECT_EQ(service->getPublisher("CONSOLE"), nullptr);

    // An object is refused if it is null, has no name, has an empty name or has one already in
    // use. A publisher added by name takes its name as well, as "TRACE" shows.
    EXPECT_FALSE(service->addPublisher(nullptr));
    EXPECT_FALSE(service->addPublisher(std::make_shared<TracePublisher>()));  // no name
    EXPECT_FALSE(service->addPublisher(std::make_shared<RecordingPublisher>("")));
    EXPECT_FALSE(service->addPublisher(std::make_shared<RecordingPublisher>("TRACE")));  // taken
    EXPECT_TRUE(service->addPublisher(std::make_shared<RecordingPublisher>("MINE")));
    // Four by name and "MINE" make five, so none of the refused ones slipped in.
    EXPECT_EQ(service->publisherCount(), 5u);
}

TEST_F(Logging, LevelAndFilterSettingsGoToEveryPublisher) {
    service->addLevel("NOBODY");  // no publisher: nothing happens
    auto rec = recorder();
    service->addLevel("L1");
    service->addLevel("L2", 5);
    service->removeLevel("L1");
    service->setLevel("WARN");
    // Two class names give the "2" at the end of the recorded filter line.
    service->setClassFilteringForPackage(modB, "FILTER_TYPE_INCLUDE", {"A", "B"});
    service->clearClassFilteringForPackage(modB);
    service->disableClassFilteringForPackage(modC);
    // The whole list is compared, so each setting has to reach the publisher once and in the order
    // of the calls.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{
                              "addLevel L1 15790320",
                              "addLevel L2 5",
                              "removeLevel L1",
                              "setLevel WARN",
                              "filter pkg.a.b::ModB FILTER_TYPE_INCLUDE 2",
                              "clear pkg.a.b::ModB",
                              "mute pkg.a.b.c::ModC",
                          }));
}

TEST_F(Logging, ConsoleColourSetterNeedsTheSocketConsole) {
    service->setDebugInfoLevelsForPackage(modB);
    service->setSosMaxBgColor_forPackageDebugLevel(modB, 0xDDDDFF);
    // Without the console not even the level is looked up.
    EXPECT_FALSE(service->packageLevels().at("pkg.a.b").info_added);

    testsupport::TcpTestListener listener;
    ASSERT_TRUE(listener.start());
    // The address is set before the console publisher is added, so that its connection goes to the
    // listener of this test. The port is asked for after start() has succeeded.
    service->setSosMaxAddress("127.0.0.1", listener.port());
    ASSERT_TRUE(service->addPublisherByName("SOS_MAX"));
    // Lets the connection work finish before a colour is sent.
    ASSERT_TRUE(loop.settle(5000));
    service->setSosMaxBgColor_forPackageDebugLevel(modB, 0xDDDDFF);
    ASSERT_TRUE(loop.settle(5000));
    // Finding the level name for the colour counts as its first use, so the flag is set although
    // no message was logged.
    EXPECT_TRUE(service->packageLevels().at("pkg.a.b").info_added);
    // The console takes the colour as a decimal number: 0xDDDDFF is 14540287.
    const std::string wanted = "<setKey><name>INFO_ModB</name><color>14540287</color></setKey>\n";
    // The bytes arrive over a real socket and may come in pieces, so the text gathered so far is
    // searched again and again. SIZE_MAX asks for more than can arrive, which leaves the time
    // limit to end each wait, and 200 rounds bound the whole.
    for (int i = 0; i < 200 && listener.received().find(wanted) == std::string::npos; ++i)
        listener.waitForReceived(SIZE_MAX, 10);
    EXPECT_NE(listener.received().find(wanted), std::string::npos);
}

TEST_F(Logging, TraceWindowHooks) {
    EXPECT_FALSE(service->openTraceWindow());
    EXPECT_FALSE(service->closeTraceWindow());
    EXPECT_FALSE(service->cleanTraceWindowTextBuffer());
    service->setMessageLimitInTextBuffer(5);
    // Without the window the limit just set is not stored, and -1 stands for "no window".
    EXPECT_EQ(service->messageLimitInTextBuffer(), -1);

    ASSERT_TRUE(service->addPublisherByName("TRACE_WINDOW"));
    EXPECT_TRUE(service->openTraceWindow());
    EXPECT_TRUE(service->closeTraceWindow());
    EXPECT_TRUE(service->cleanTraceWindowTextBuffer());
    // The window starts with its own limit. The 5 set before it was registered has not been
    // remembered.
    EXPECT_EQ(service->messageLimitInTextBuffer(), 10000);
    service->setMessageLimitInTextBuffer(5);
    EXPECT_EQ(service->messageLimitInTextBuffer(), 5);
}

TEST_F(Logging, LiveRunOutsideTheHouseEmptiesTheRegistryAndStopsThere) {
    // Live, with neither the internal nor the in-house flag: the one combination in these tests
    // that leaves no listener behind.
    core.live = true;
    ASSERT_TRUE(service->addPublisherByName("TRACE"));
    start();
    // Ready is reported all the same, so start-up does not wait on a service that has switched
    // itself off.
    EXPECT_EQ(ready, (std::vector<std::string>{"LogService"}));
    EXPECT_EQ(service->publisherCount(), 0u);
    EXPECT_EQ(contentLoadedListeners(), 0u);
    // A publisher registered after the start stays.
    ASSERT_TRUE(service->addPublisherByName("TRACE"));
    // The registry is emptied once, during init(). It is not locked afterwards.
    EXPECT_EQ(service->publisherCount(), 1u);
}

TEST_F(Logging, InHouseRunKeepsPublishersAndFindsItsParentOnEachContentLoad) {
    // Both flags are needed for the publisher to survive; the table in the next test shows each of
    // them failing alone.
    core.internal = true;
    core.inHouse = true;
    ASSERT_TRUE(service->addPublisherByName("TRACE_WINDOW"));
    start();
    EXPECT_EQ(service->publisherCount(), 1u);
    EXPECT_EQ(contentLoadedListeners(), 1u);
    // Listening does not yet give a container. It is taken from the core when the event arrives.
    EXPECT_EQ(service->parentContainer(), nullptr);
    rt::Event loaded(core.ALL_CORE_CONTENT_LOADED_EVENT());
    core.dispatchEvent(loaded);
    EXPECT_EQ(service->parentContainer(), core.root.get());

    rt::Sprite own;
    // A container set by hand has to survive later content events, so the service may take the
    // core's root only while that does not replace one it already holds.
    service->setParentContainer(&own);
    core.dispatchEvent(loaded);  // keeps the container held so far
    EXPECT_EQ(service->parentContainer(), &own);
}

TEST_F(Logging, PublishersNeedAnInHouseBuildAsWellAsTheMarker) {
    struct Case {
        bool live, internal, inHouse;
        std::size_t publishers;
        std::size_t listeners;
    };
    // The publisher survives only in the last row. The fourth row shows that live overrules the
    // other two flags, yet a listener remains, unlike in a live run outside the house. Emptying
    // the registry and stopping early are thus separate decisions.
    for (const Case& c : std::vector<Case>{{false, false, false, 0, 1},
                                           {false, true, false, 0, 1},
                                           {false, false, true, 0, 1},
                                           {true, true, true, 0, 1},
                                           {false, true, true, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.live) + std::to_string(c.internal) + std::to_string(c.inHouse));
        // The old service is released and Report reset before the next one is made, so each row
        // begins as a new process would.
        core.services.clear();
        service.reset();
        base::Report::resetForTesting();
        TestCore fresh;
        fresh.live = c.live, fresh.internal = c.internal, fresh.inHouse = c.inHouse;
        service = std::make_shared<LogService>();
        fresh.services["LogService"] = service;
        // Added before init(), because the row asks whether init() removes it.
        ASSERT_TRUE(service->addPublisherByName("TRACE"));
        service->setBaseProperties(&fresh, "LogService", 103, [](const std::string&) {});
        service->coreInit();
        service->init();
        EXPECT_EQ(service->publisherCount(), c.publishers);
        EXPECT_EQ(fresh.events.listenerCount(fresh.ALL_CORE_CONTENT_LOADED_EVENT()), c.listeners);
        // The service was given the address of this row's core, which ends with the loop body.
        // Both references are dropped here, so the service goes first.
        fresh.services.clear();
        service.reset();
    }
}

TEST_F(Logging, ConvertToString) {
    EXPECT_EQ(service->convertToString(base::ReportValue()), "null");
    // A string on its own is returned as it is, while the string inside the object below keeps its
    // JSON quotes. A caller can therefore not tell the string "null" from an empty value.
    EXPECT_EQ(service->convertToString("plain \"text\""), "plain \"text\"");  // no quotes added
    EXPECT_EQ(service->convertToString(1.5), "1.5");
    EXPECT_EQ(service->convertToString(nlohmann::json{{"a", "b"}}), "{\"a\":\"b\"}");
}

TEST_F(Logging, HandsOutFrameCounters) {
    auto counter = service->createFPSCounter(3, 4);
    ASSERT_NE(counter, nullptr);
    auto shown = counter->displayObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x(), 3);
    // The service keeps no list of counters, so whoever asks for one has to deconstruct it, as the
    // last line does.
    EXPECT_NE(service->createFPSCounter(), counter);  // a new one each time, not kept
    counter->deconstruct();
}

} // namespace
