/*
 * Checks which log entries publishers let through and what they do with them. An entry first has
 * to carry an enabled level; debug levels are then also judged by the class filter of the entry's
 * package. The filter tests ask a publisher directly with level, package and class, while the
 * fixture tests send whole entries through write and look at the trace window's buffer or at the
 * calls on a recorded page bridge. Formatter state and the page bridge outlast a single publisher,
 * so the fixture resets both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestModules.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "services/logService/formatters/DefaultFormatter.hpp"
#include "services/logService/publishers/SimplePublishers.hpp"
#include "services/logService/publishers/TraceWindow.hpp"

namespace {

using namespace services::logService::publishers;
using services::logService::interfaces::LogEntry;

// The levels run from FATAL through ERROR and WARN to the more talkative ones. Setting WARN keeps
// those three and drops the rest, including a custom level that was added before.
TEST(PublisherLevels, SetLevelKeepsTheBuiltInLevelsDownToTheGivenOne) {
    TracePublisher p;
    p.addLevel("CUSTOM");
    EXPECT_TRUE(p.checkLevelClassFilter("CUSTOM", "", ""));
    p.setLevel("WARN");
    for (const char* level : {"FATAL", "ERROR", "WARN"}) EXPECT_TRUE(p.checkLevelClassFilter(level, "", "")) << level;
    for (const char* level : {"VERSION", "INFO", "DEBUG", "CUSTOM"}) EXPECT_FALSE(p.checkLevelClassFilter(level, "", "")) << level;

    // A name outside the built-in list switches on the whole list instead of nothing, and still
    // drops CUSTOM.
    p.setLevel("NOT_BUILT_IN");
    for (const auto& level : BasePublisher::builtInLevels()) EXPECT_TRUE(p.levelEnabled(level)) << level;
    EXPECT_FALSE(p.levelEnabled("CUSTOM"));

    p.addLevel("CUSTOM");
    p.removeLevel("INFO");
    EXPECT_FALSE(p.levelEnabled("INFO"));
    // A reset restores the built-in set exactly: the removed INFO comes back and the added CUSTOM
    // goes.
    p.resetLevels();
    EXPECT_TRUE(p.levelEnabled("INFO"));
    EXPECT_FALSE(p.levelEnabled("CUSTOM"));
}

TEST(PublisherClassFilter, JudgesOnlyDebugLevelsByTheLongestFilteredPackage) {
    TracePublisher p;
    pkg::a::b::ModB ab;
    pkg::a::b::c::ModC abc;
    // The level has to be enabled first; otherwise the DEBUG_ModB case below would be refused for
    // its level and say nothing about the filter.
    p.addLevel("DEBUG_ModB");
    // An include filter passes just the listed classes, an exclude filter blocks just the listed
    // ones. The packages come from the modules' qualified class names, here pkg.a.b and pkg.a.b.c.
    p.setClassFilterForBaseInstance(ab, BasePublisher::FILTER_TYPE_INCLUDE, {"Wanted"});
    p.setClassFilterForBaseInstance(abc, BasePublisher::FILTER_TYPE_EXCLUDE, {"Noisy"});

    struct Case {
        const char* level;
        const char* package;
        const char* cls;
        bool passes;
    };
    // Packages match as text from the start. For example, pkg.a.b.c.d starts with both filtered
    // names and the longer one, pkg.a.b.c, decides: Other passes, although the include list of
    // pkg.a.b does not name it.
    for (const Case& c : std::vector<Case>{
             {"INFO", "pkg.a.b", "Other", true},         // not a debug level: no filter
             {"DEBUG", "pkg.a.b", "Wanted", true},       // include
             {"DEBUG", "pkg.a.b", "Other", false},
             {"DEBUG_ModB", "pkg.a.bx", "Other", false}, // plain text prefix of the package
             {"DEBUG", "pkg.a.b.c.d", "Other", true},    // judged by the exclude filter of pkg.a.b.c
             {"DEBUG", "pkg.a.b.c.d", "Noisy", false},
             {"DEBUG", "pkg.z", "Anything", true},       // no filtered package
             {"DEBUG", "", "Anything", true},            // no package
         }) {
        EXPECT_EQ(p.checkLevelClassFilter(c.level, c.package, c.cls), c.passes)
            << c.level << " " << c.package << " " << c.cls;
    }
    // A filter type other than the two changes nothing.
    p.setClassFilterForBaseInstance(ab, "FILTER_TYPE_OTHER", {});
    // An include filter with the empty list given above would refuse Wanted, so the call has not
    // put that list in place.
    EXPECT_TRUE(p.checkLevelClassFilter("DEBUG", "pkg.a.b", "Wanted"));
}

TEST(PublisherClassFilter, MutedPackageStaysMutedUnderLaterFilters) {
    TracePublisher p;
    pkg::a::b::ModB ab;
    // Muting stops debug levels for the package whatever the class, while INFO still passes
    // because class filters do not judge it.
    p.disableClassFilteringForPackage(ab);
    EXPECT_FALSE(p.checkLevelClassFilter("DEBUG", "pkg.a.b", "Any"));
    EXPECT_TRUE(p.checkLevelClassFilter("INFO", "pkg.a.b", "Any"));
    // Clearing lets debug entries through again, but the mute itself is remembered: the include
    // filter set next is refused even for the class it lists.
    p.clearClassFilterForBaseInstance(ab);
    EXPECT_TRUE(p.checkLevelClassFilter("DEBUG", "pkg.a.b", "Any"));
    p.setClassFilterForBaseInstance(ab, BasePublisher::FILTER_TYPE_INCLUDE, {"Any"});
    EXPECT_FALSE(p.checkLevelClassFilter("DEBUG", "pkg.a.b", "Any"));
}

TEST(TraceWindowTextBuffer, KeepsTheNewestMessagesUpToItsLimit) {
    TraceWindowTextBuffer buffer;
    EXPECT_EQ(buffer.maxLength(), 10000);
    buffer.setMaxLength(3);
    std::vector<bool> results;
    // With a limit of 3 the first three messages fit and give true. The fourth pushes out "one"
    // and gives false, so the result tells whether the message was added without dropping an older
    // one.
    for (const char* m : {"one", "two", "three", "four"}) results.push_back(buffer.addMessage(m));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(buffer.getBufferText(), "two\nthree\nfour");
    buffer.setMaxLength(1);  // a new limit removes nothing at once
    EXPECT_EQ(buffer.messages().size(), 3u);
    buffer.cleanTextBuffer();
    EXPECT_EQ(buffer.getBufferText(), "");
}

TEST(TraceWindowTextBuffer, FilterPiecesMatchInAnyCase) {
    TraceWindowTextBuffer buffer;
    for (const char* m : {"ERROR disk", "warn: low", "info only", "a Warning"}) buffer.addMessage(m);
    // The filter text is split at commas and one matching piece is enough: err finds the first
    // message, WARN the second and fourth. The result keeps the buffer's order.
    EXPECT_EQ(buffer.getBufferText("err,WARN"), "ERROR disk\nwarn: low\na Warning");
    EXPECT_EQ(buffer.getBufferText(" only"), "info only");         // blanks belong to a piece
    // The trailing comma leaves an empty piece, which is contained in any text, so the whole
    // buffer comes back.
    EXPECT_EQ(buffer.getBufferText("nothing,"), "ERROR disk\nwarn: low\ninfo only\na Warning");  // empty piece
    EXPECT_EQ(buffer.getBufferText("nothing"), "");
}

class Publishers : public ::testing::Test {
protected:
    // The formatter's shared state is reset on both sides of a test, so neither an earlier test
    // nor a later one is affected.
    Publishers() { services::logService::formatters::DefaultFormatter::resetSharedState(); }
    ~Publishers() override {
        services::logService::formatters::DefaultFormatter::resetSharedState();
        rt::platform::setPageBridge(nullptr);
    }
    // Entries differ in level and values; package and class are fixed, and the number is raised
    // before use, so the first entry of a test has number 1.
    LogEntry entry(std::string level, base::ReportValues values) {
        return LogEntry{std::move(level), "pkg.a", "Cls", std::nullopt, std::nullopt, ++number_, std::move(values)};
    }
    int number_ = 0;
};

TEST_F(Publishers, TraceWindowBuffersWhatPassesAndCleanupEmptiesIt) {
    TraceWindowPublisher window;
    window.setLevel("WARN");
    window.write(entry("WARN", {"kept"}));
    window.write(entry("INFO", {"dropped"}));
    ASSERT_EQ(window.buffer().messages().size(), 1u);
    // The buffer holds formatted text, so the check looks for the value inside the message instead
    // of comparing the whole.
    EXPECT_NE(window.buffer().messages()[0].find("kept"), std::string::npos);
    // The view shows nothing and stays closed, so toggling always opens.
    window.toggleTraceWindow();
    window.toggleTraceWindow();
    window.applyFilter("kept");
    window.setMessageLimitInTextBuffer(5);
    EXPECT_EQ(window.messageLimitInTextBuffer(), 5);
    window.cleanup();
    EXPECT_TRUE(window.buffer().messages().empty());
}

TEST_F(Publishers, BrowserConsoleGetsTheTextWithBackslashesDoubled) {
    auto page = std::make_shared<rt::platform::FakePageBridge>();
    rt::platform::setPageBridge(page);
    FireBugPublisher console;
    // In memory the text has single backslashes, as C:\dir\file; the console call must carry two
    // for each of them.
    console.write(entry("INFO", {"C:\\dir\\file"}));
    // DEBUG_X was not added to this publisher, so the entry stops at the level check and the page
    // sees a single call.
    console.write(entry("DEBUG_X", {"not an enabled level"}));
    ASSERT_EQ(page->calls().size(), 1u);
    EXPECT_EQ(page->calls()[0].name, "console.log");
    const std::string text = page->calls()[0].args.at(0).get<std::string>();
    EXPECT_NE(text.find("C:\\\\dir\\\\file"), std::string::npos) << text;
}

} // namespace
