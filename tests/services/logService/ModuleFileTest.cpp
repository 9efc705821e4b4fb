// Loads the real module files of the application folder, as the core does,
// and drives the log service through Report across the module boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "services/logService/interfaces/ILogService.hpp"
#include "utilities/parserUtility/interfaces/IParserUtility.hpp"
#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"

namespace {

using services::logService::interfaces::IFormatter;
using services::logService::interfaces::IPublisher;
using services::logService::interfaces::LogEntry;

// Both tests load through this one loader, and the paths they pass, such as
// ./services/LogService.so, are relative to the folder it is given here.
const rt::ModuleLoader loader{DORVEL_TEST_APP_DIR};

// Records the level additions that reach it; the test links no publisher code.
class LevelRecorder : public IPublisher {
public:
    std::optional<std::string> publisherName() const override { return "REC"; }
    void setPublisherName(std::string) override {}
    std::shared_ptr<IFormatter> formatter() const override { return nullptr; }
    void setFormatter(std::shared_ptr<IFormatter>) override {}
    // A write goes into the same list as the level additions, so the exact comparison in the test
    // would also fail if a log entry reached this publisher.
    void write(const LogEntry&) override { levels.push_back("write"); }
    void addLevel(const std::string& level, std::int32_t) override { levels.push_back(level); }
    void removeLevel(const std::string&) override {}
    void setLevel(const std::string&) override {}
    void resetLevels() override {}
    void setClassFilterForBaseInstance(const base::IBase&, const std::string&, const std::vector<std::string>&) override {}
    void clearClassFilterForBaseInstance(const base::IBase&) override {}
    void disableClassFilteringForPackage(const base::IBase&) override {}
    void cleanup() override {}
    std::vector<std::string> levels;
};

TEST(ModuleFiles, LogServiceRunsUnderReport) {
    auto loaded = rt::mainObjectAs<services::logService::ILogService>(loader.load("./services/LogService.so"));
    // A failed load ends the test here, before value() is taken from a result that holds an error.
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    auto service = loaded.value();
    EXPECT_EQ(service->serviceVersion(), "2.2.0 - For device - remove stuff");
    EXPECT_EQ(service->toString(), "services.logService::LogService");

    // Report keeps its state beyond one test, so it is reset before the run and again at the end.
    base::Report::resetForTesting();
    fakes::FakeCore core;
    // The service must be in the core under this name before coreInit, because Report looks it up
    // there.
    core.services["LogService"] = service;
    std::vector<std::string> ready;
    auto recorder = std::make_shared<LevelRecorder>();
    // The callback keeps a reference to the local list, which receives the module's name once init
    // has run.
    service->setBaseProperties(&core, "LogService", 103, [&](const std::string& name) { ready.push_back(name); });
    // The recorder joins before coreInit so that it is present when the package's levels are
    // added.
    ASSERT_TRUE(service->addPublisher(recorder));
    service->coreInit();  // Report finds the service and registers its package
    base::Report::TRACE_INFO(*service, "hello");
    // One INFO trace from the module LogService leads to one added level: the level name, an
    // underscore and the module name.
    EXPECT_EQ(recorder->levels, (std::vector<std::string>{"INFO_LogService"}));

    service->init();
    EXPECT_EQ(ready, (std::vector<std::string>{"LogService"}));
    EXPECT_FALSE(service->hasPublisher("REC"));  // no in-house build: no publishers
    // The core is local to this test, so the service is released and Report reset before it goes
    // out of scope.
    core.services.clear();
    base::Report::resetForTesting();
}

TEST(ModuleFiles, UtilitiesLoadAsTheirInterfaces) {
    auto parser = rt::mainObjectAs<utilities::parserUtility::IParserUtility>(loader.load("./utilities/ParserUtility.so"));
    ASSERT_TRUE(parser.ok()) << parser.error().message;
    // The element name becomes the outer key and the attribute a key below it; the attribute's
    // value stays the text 1, not a number.
    auto parsed = parser.value()->parse("XML_PARSER", "<a b=\"1\"/>");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value()["a"]["b"], "1");

    auto strings = rt::mainObjectAs<utilities::stringFormattingUtility::IStringFormattingUtility>(
        loader.load("./utilities/StringFormattingUtility.so"));
    ASSERT_TRUE(strings.ok()) << strings.error().message;
    EXPECT_EQ(strings.value()->replace("a-b", "-", "+"), "a+b");
}

} // namespace
