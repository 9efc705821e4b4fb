// The core object: configuration values and their read-back texts, flags,
// lookup by interface and by name, folder paths and the debug hook.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "core/Core.hpp"
#include "core/CoreReport.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "support/FakeModule.hpp"

namespace {

using coretest::FakeModule;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// A core on a loop of its own, made as the launcher makes it.
class CoreTest : public testing::Test {
protected:
    // The members are built before this body runs, so the core's constructor has already finished
    // when the loop is installed. A test that needs the installed loop finds it there from its
    // first line on.
    CoreTest() { rt::EventLoop::install(&loop); }
    // The order matters. The core goes first, while the loop it may still use is installed, then
    // the report state that outlives a single core is reset. The loop is uninstalled last, because
    // it is a member and dies right after this body, which would leave the installed pointer
    // dangling.
    ~CoreTest() override {
        core.reset();
        core::CoreReport::resetForTesting();
        rt::EventLoop::install(nullptr);
    }

    // ASSERT_TRUE leaves only this helper, not the calling test: after a parse failure the test
    // goes on with the old configuration and is marked as failed. The early exit also keeps the
    // dereference of document from running on an error result.
    void configure(const std::string& xml) {
        auto document = rt::xml::parse(xml);
        ASSERT_TRUE(document) << document.error().describe();
        core->setFlashVarsByXML(*document);
    }

    // Declaration order is construction order here. The capture has to exist before the core,
    // since the core traces two lines in its constructor, and the first test expects to find them.
    rt::EventLoop loop{rt::ClockMode::Virtual};
    base::DebugCapture debug;
    std::unique_ptr<core::Core> core = std::make_unique<core::Core>();
};

// ElementsAre asks for these two lines in this order and nothing else, so one more trace in the
// constructor fails here.
TEST_F(CoreTest, ConstructionTracesTheVersionAndBecomesTheReportCore) {
    EXPECT_THAT(debug.lines(), testing::ElementsAre("[Core] (Constructor) Core version: 3.6.0 - Fixed dtaSandbox "
                                                    "checking to load some files from sandbox during local debugging",
                                                    "i am in the core"));
    EXPECT_EQ(core::CoreReport::CORE_REF, core.get());
}

// Text that reads as a number comes back in the shortest form of that number, and everything else
// comes back as written. Each case gets a key from its index, so all of them pass through one
// document and one configuration call.
TEST_F(CoreTest, ConfigurationValuesReadBackAsText) {
    struct Case {
        const char* written;
        const char* readBack;
    };
    // The borders worth knowing: spaces around a number are dropped, 0x10 is taken as hexadecimal,
    // but -0x10 and a bare 0x stay text. Small and large numbers switch to exponent form, as 1e-7
    // and 1e+21 show. A 64-bit floating-point value cannot hold all twenty digits of the long
    // case, so the last ones come back as zeros.
    const Case cases[] = {
        {"007", "7"},
        {"1.50", "1.5"},
        {"1e3", "1000"},
        {"0x10", "16"},
        {" 42 ", "42"},
        {"-2.5", "-2.5"},
        {".5", "0.5"},
        {"12345678901234567890", "12345678901234567000"},  // held as a 64-bit number
        {"0.0000001", "1e-7"},
        {"1e21", "1e+21"},
        {"true", "true"},
        {"12px", "12px"},
        {"1,5", "1,5"},
        {"Infinity", "Infinity"},
        {"0x", "0x"},
        {"-0x10", "-0x10"},
        {"", ""},
    };
    // The letter k is needed because an XML element name cannot begin with a digit. The case text
    // goes in unescaped, so a case holding < or & would change the document itself.
    std::string xml = "<flashvars>";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        xml += "<" + key + ">" + cases[i].written + "</" + key + ">";
    }
    configure(xml + "</flashvars>");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(core->getFlashVar("k" + std::to_string(i)), cases[i].readBack)
            << "written as '" << cases[i].written << "'";
    }
    EXPECT_THAT(debug.lines(), Contains("Core::setFlashVarsByXML :: _flashVars[k0] = 7"));
    // k16 is the last of the seventeen cases, the empty value. It still gets its trace line, which
    // ends after the equals sign and the space.
    EXPECT_THAT(debug.lines(), Contains("Core::setFlashVarsByXML :: _flashVars[k16] = "));
}

// Three states are told apart: no configuration, a key that the configuration lacks (both give
// nullopt) and a key that is present. Of the two userId elements the later one wins, and
// setIsDevice overwrites the text "maybe" that came from the document.
TEST_F(CoreTest, AbsentKeysAndLaterDuplicatesAndTheDeviceFlag) {
    EXPECT_EQ(core->getFlashVar("userId"), std::nullopt);  // no configuration yet
    configure("<flashvars><userId>1</userId><userId>2</userId><isMobileOrTablet>maybe</isMobileOrTablet>"
              "</flashvars>");
    EXPECT_EQ(core->getFlashVar("userId"), "2");
    EXPECT_EQ(core->getFlashVar("missing"), std::nullopt);
    EXPECT_EQ(core->getFlashVar("isMobileOrTablet"), "maybe");
    core->setIsDevice(true);
    EXPECT_TRUE(core->isDevice());
    EXPECT_EQ(core->getFlashVar("isMobileOrTablet"), "true");

    core::Core second;  // the flag also makes a table when none was read
    second.setIsDevice(false);
    EXPECT_EQ(second.getFlashVar("isMobileOrTablet"), "false");
}

// Hiding concerns the trace alone: getFlashVar still returns the password in full. The userName
// line proves that tracing was on, so the checks below do not pass merely because nothing was
// written.
TEST_F(CoreTest, SecretsAreNeverTraced) {
    configure("<flashvars><userName>pat</userName><password>hunter2</password><token>t0k3n</token>"
              "<key>00112233445566778899aabbccddeeff</key></flashvars>");
    EXPECT_EQ(core->getFlashVar("password"), "hunter2");
    EXPECT_THAT(debug.lines(), Contains("Core::setFlashVarsByXML :: _flashVars[userName] = pat"));
    // The long key is looked for by its first eight digits, so a line that shows only the start of
    // it fails too. For the password even the bracketed key name must be missing, which means the
    // whole line is left out and not just its value.
    for (const auto& line : debug.lines()) {
        EXPECT_THAT(line, Not(HasSubstr("hunter2")));
        EXPECT_THAT(line, Not(HasSubstr("t0k3n")));
        EXPECT_THAT(line, Not(HasSubstr("00112233")));
        EXPECT_THAT(line, Not(HasSubstr("[password]")));
    }
}

// The limit is 200 characters, not bytes, and applies only to the trace. A value of exactly 200 is
// written whole and without the cut note; the note gives the full length in characters.
TEST_F(CoreTest, LongValuesAreTracedCutButKeptWhole) {
    const std::string huge(3'000'000, 'x');
    std::string accents;  // two bytes a character: the cut must not split one
    for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";
    const std::string exact(200, 'y');
    configure("<flashvars><huge>" + huge + "</huge><accents>" + accents + accents + "</accents><exact>" + exact +
              "</exact></flashvars>");
    EXPECT_EQ(core->getFlashVar("huge"), huge);
    EXPECT_THAT(debug.lines(),
                Contains("Core::setFlashVarsByXML :: _flashVars[huge] = " + huge.substr(0, 200) +
                         "... (cut, 3000000 characters)"));
    // The value is accents twice, 300 characters in 600 bytes. The 200 characters kept are one
    // whole accents string (150) plus 100 bytes of the next, which are 50 more two-byte
    // characters.
    EXPECT_THAT(debug.lines(), Contains("Core::setFlashVarsByXML :: _flashVars[accents] = " + accents +
                                        accents.substr(0, 100) + "... (cut, 300 characters)"));
    EXPECT_THAT(debug.lines(), Contains("Core::setFlashVarsByXML :: _flashVars[exact] = " + exact));
    // The cut accents value takes 400 bytes, and its key text and cut note bring the line to under
    // 500. Uncut, the value alone would fill 600 bytes and break this bound.
    for (const auto& line : debug.lines()) EXPECT_LT(line.size(), 600u);
}

// Bad bytes do not cost the value or the rest of the document: isLive, which follows the damaged
// element, still reads "0". The report has severity 4 and leaves the critical error flag unset.
TEST_F(CoreTest, ValuesThatAreNotUtf8AreReportedAndReadWithReplacementCharacters) {
    struct Case {
        std::string written, readBack;
        std::size_t badByte;
    };
    // badByte is the zero-based offset of the first bad byte, so three good letters before a
    // cut-off sequence give 3. In these cases each bad byte turns into one replacement character:
    // the overlong pair gives two, the three-byte surrogate three. The literals are split before
    // "b" because a hex escape would otherwise take that letter as a further digit.
    const Case cases[] = {
        {"caf\xC3", "caf\xEF\xBF\xBD", 3},                   // cut-off sequence
        {"\xFFok", "\xEF\xBF\xBDok", 0},                      // a byte that starts nothing
        {"a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", 1},  // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 0},  // a surrogate
    };
    for (const auto& c : cases) {
        // Without this, a report left by an earlier case could satisfy the check for the current
        // one.
        debug.clear();
        configure("<flashvars><languageCode>" + c.written + "</languageCode><isLive>0</isLive></flashvars>");
        EXPECT_EQ(core->getFlashVar("languageCode"), c.readBack);
        EXPECT_EQ(core->getFlashVar("isLive"), "0");
        EXPECT_THAT(debug.lines(),
                    Contains(HasSubstr("SEV_4_ERROR - The value of languageCode in flashvars.xml is not valid UTF-8 "
                                       "(byte " + std::to_string(c.badByte) + ")")));
        EXPECT_FALSE(core::CoreReport::IS_CRITICAL_ERROR);
    }
    // The counter-check: well-formed two-byte and three-byte characters bring no report. The lines
    // of the cases above must go first, since they contain the text that is looked for.
    debug.clear();
    configure("<flashvars><languageCode>caf\xC3\xA9 \xE6\x97\xA5</languageCode></flashvars>");
    EXPECT_THAT(debug.lines(), Not(Contains(HasSubstr("UTF-8"))));
}

// The flag is compared by numeric value, so "01" and "1.0" count as 1, while the word "true" does
// not. The same core is configured again for every case, so an answer kept from an earlier read
// would show up as a wrong result.
TEST_F(CoreTest, LiveAndInHouseFlagsReadTheConfigurationAtEveryRead) {
    struct Case {
        const char* value;  // nullptr: key absent
        bool live;
    };
    for (const Case& c : {Case{"1", true}, Case{"01", true}, Case{"1.0", true}, Case{"true", false},
                          Case{"0", false}, Case{nullptr, false}}) {
        configure(c.value ? std::string("<f><isLive>") + c.value + "</isLive></f>" : "<f/>");
        EXPECT_EQ(core->isLive(), c.live) << (c.value ? c.value : "absent");
    }
    // The marker is taken from the core and not written out here, so the test holds if the number
    // changes. A leading zero must not matter, and the next higher number must not match.
    const std::string marker = std::to_string(core::Core::inHouseMarker());
    configure("<f><isInternal>0" + marker + "</isInternal></f>");
    EXPECT_TRUE(core->isInternal());
    configure("<f><isInternal>" + std::to_string(core::Core::inHouseMarker() + 1) + "</isInternal></f>");
    EXPECT_FALSE(core->isInternal());
}

// The inheritance is virtual so that a class which also gets base::IBase virtually through another
// parent holds a single IBase, and conversions to it stay unambiguous.
struct IErrorService : virtual base::IBase {
    DORVEL_INTERFACE(IErrorService);
};
struct ErrorService : FakeModule, IErrorService {
    ErrorService() : FakeModule("ErrorService") {}
};

// One name is entered in both maps with different objects, so the first lookup shows that services
// win over utilities. ParserUtility is in utilities only and proves that the search goes on to the
// second map.
TEST_F(CoreTest, LookupByInterfaceSearchesServicesThenUtilities) {
    auto errorService = std::make_shared<ErrorService>();
    auto sameNameUtility = std::make_shared<FakeModule>("ErrorService");
    auto parser = std::make_shared<FakeModule>("ParserUtility");
    core->services["ErrorService"] = errorService;
    core->utilities["ErrorService"] = sameNameUtility;
    core->utilities["ParserUtility"] = parser;

    EXPECT_EQ(core->getInstanceByInterface<IErrorService>(), errorService);
    EXPECT_EQ(core->getInstanceByInterface("IParserUtility"), parser);
    // The first character is dropped whatever it is.
    EXPECT_EQ(core->getInstanceByInterface("XParserUtility"), parser);
    EXPECT_EQ(core->getInstanceByContentName("ParserUtility"), parser);
    // The two lookups treat a miss differently: by content name it is silent, by interface name it
    // leaves one line. That line gives the name after its first character was dropped. Clearing
    // first makes both checks speak of these calls alone.
    debug.clear();
    EXPECT_EQ(core->getInstanceByContentName("StaticDataService"), nullptr);
    EXPECT_TRUE(debug.lines().empty());
    EXPECT_EQ(core->getInstanceByInterface("IStaticDataService"), nullptr);
    EXPECT_THAT(debug.lines(), testing::ElementsAre(" - - - Core.getInstanceByInterface() FAILED, requested "
                                                    "contentName = StaticDataService"));
}

// Most of the paths checked here are a root folder plus a fixed tail. The root is "./../" until
// dtaSandbox supplies one, so DATA_PETS changes from "./../SWF/PETS/" to "./sandbox/SWF/PETS/".
TEST_F(CoreTest, FolderPathsFollowThePrefixAndTheConfiguration) {
    EXPECT_EQ(core->PATH_PREFIX(), std::nullopt);
    // Read before any configuration: the default, not kept.
    EXPECT_EQ(core->paths().DATA_L10N(), "./../XML/L10N/");
    configure("<f><dtaSandbox>./sandbox/</dtaSandbox><ASSETSDomain>https://assets.example</ASSETSDomain></f>");
    auto& paths = core->paths();
    EXPECT_EQ(paths.ROOT_FOLDER(), "./sandbox/");
    EXPECT_EQ(paths.DATA_PETS(), "./sandbox/SWF/PETS/");
    EXPECT_EQ(paths.PETS(), "./sandbox/SWF/PETS/");
    EXPECT_EQ(paths.DATA_GIFT_WRAPPERS(), "./sandbox/SWF/ITEMS/Custom_Gift/");
    EXPECT_EQ(paths.HOSTS(), "./sandbox/SWF/hosts/");
    // The stickers path takes no root folder: it stays relative to assets/ although dtaSandbox is
    // set.
    EXPECT_EQ(paths.APP_STICKERS(), "assets/VIEWS/QUIBPOST/stickers/");
    EXPECT_EQ(paths.ASSET_DOMAIN_ITEMS(), "https://assets.example/swf/itemsx/");
    EXPECT_EQ(paths.ASSET_DOMAIN_PET_SKELETIONS(), "https://assets.example/swf/petsx/skeleton/");
    // The first root folder found is kept; the asset domain is read each time.
    configure("<f><dtaSandbox>./other/</dtaSandbox><ASSETSDomain>https://b.example</ASSETSDomain></f>");
    EXPECT_EQ(paths.DATA_HELP(), "./sandbox/XML/HELP/");
    EXPECT_EQ(paths.ASSET_DOMAIN_PETS(), "https://b.example/swf/petsx/");

    // A fresh core is needed because the one in the fixture has already settled on its root
    // folder. An empty dtaSandbox element counts as no root, so the default applies, whereas an
    // absent asset domain has no default and stays nullopt.
    core::Core empty;
    auto document = rt::xml::parse("<f><dtaSandbox></dtaSandbox></f>");
    empty.setFlashVarsByXML(*document);
    EXPECT_EQ(empty.paths().DATA_PETS(), "./../SWF/PETS/");
    EXPECT_EQ(empty.paths().ASSET_DOMAIN(), std::nullopt);
    EXPECT_EQ(empty.configValues().SERVICE_LOAD_STAGES(), 3u);
}

// The path prefix and the context do not exist until continueLoadingTheFramework is called, and
// are there as soon as it returns: this test never runs the loop. The four folders are that prefix
// plus a fixed name.
TEST_F(CoreTest, StartingToLoadSetsThePrefixAndTheLoaderContext) {
    EXPECT_EQ(core->context(), nullptr);
    FakeModule module("Any", {});
    EXPECT_FALSE(core->checkOnDemandContentAvailable(module));  // not before phase one
    core->continueLoadingTheFramework();
    EXPECT_EQ(core->PATH_PREFIX(), "./");
    EXPECT_EQ(core->CORE_PATH(), "./core/");
    EXPECT_EQ(core->SERVICES_PATH(), "./services/");
    EXPECT_EQ(core->UTILS_PATH(), "./utilities/");
    EXPECT_EQ(core->SUBAPPS_PATH(), "./subApplications/");
    ASSERT_NE(core->context(), nullptr);
    EXPECT_TRUE(core->context()->sharedCodeSpace);
    EXPECT_TRUE(core->context()->allowCodeImport);
    EXPECT_FALSE(core->checkOnDemandContentAvailable(module));
}

// The registry is one instance for the whole process, so the entry is removed at the end and does
// not stay behind for later tests. A known name gives a factory that is called to make the object,
// an unknown name an empty one.
TEST_F(CoreTest, LoadedDefinitionsComeFromTheSharedClassRegistry) {
    struct Registered : rt::Object {};
    ASSERT_TRUE(rt::ClassRegistry::instance().registerClass("coretest::Registered",
                                                            [] { return std::make_shared<Registered>(); }));
    auto factory = core->getLoadedDefinition("coretest::Registered");
    ASSERT_TRUE(factory);
    EXPECT_NE(std::dynamic_pointer_cast<Registered>(factory()), nullptr);
    EXPECT_FALSE(core->getLoadedDefinition("coretest::Unknown"));
    EXPECT_TRUE(rt::ClassRegistry::instance().unregisterClass("coretest::Registered"));
}

// The hook is tried twice with the same debugger, first with the live flag set and then without
// it. A refusal fires the critical error event and writes a severity-1 line, and both are counted.
TEST_F(CoreTest, DebuggingIsRefusedOutsideAnInHouseBuildMarkedInHouseAndNotLive) {
    int criticalEvents = 0;
    core->addEventListener(core->CORE_CRITICAL_ERROR_EVENT(), rt::Callback::fromFunction([&](rt::Event&) {
                               ++criticalEvents;
                           }));
    struct Debugger : rt::Object, core::IDebugService {
        rt::DisplayObjectContainer* root = nullptr;
        int calls = 0;
        void setDebuggerRootObject(rt::DisplayObjectContainer* r) override {
            root = r;
            ++calls;
        }
    };
    // The debugger is passed as a plain object and has to offer IDebugService as well. The bare
    // rt::Object used at the end lacks that interface, and this is what leads to the other error.
    auto debugger = std::make_shared<Debugger>();
    const std::string marker = std::to_string(core::Core::inHouseMarker());
    // The configuration alone never opens the hook: it also needs the
    // in-house build and no live flag.
    configure("<f><isInternal>" + marker + "</isInternal><isLive>1</isLive></f>");
    core->setupDebugging(debugger);
    configure("<f><isInternal>" + marker + "</isInternal></f>");
    core->setupDebugging(debugger);
    // The live attempt is refused in either build. The second attempt is allowed only in an
    // in-house build, which makes one refusal there and two elsewhere.
    const int refusals = core->isInHouseBuild() ? 1 : 2;
    EXPECT_EQ(criticalEvents, refusals);
    EXPECT_EQ(std::count_if(debug.lines().begin(), debug.lines().end(),
                            [](const std::string& l) {
                                return l.find("(setupDebugging)  - SEV_1_ERROR - Prevented attempt to setup "
                                              "debugging outside the building or on live!") != std::string::npos;
                            }),
              refusals);
    EXPECT_TRUE(core::CoreReport::IS_CRITICAL_ERROR);
    // Outside an in-house build no attempt got through, so the debugger was never called and none
    // is held. The checks further down need an accepted debugger and would fail here.
    if (!core->isInHouseBuild()) {
        EXPECT_EQ(debugger->calls, 0);
        EXPECT_EQ(core->debugService(), nullptr);
        return;
    }
    EXPECT_EQ(debugger->calls, 1);
    EXPECT_EQ(core->debugService(), debugger);
    EXPECT_THAT(debug.lines(), Contains("[Core] (setupDebugging) Setting up debugging"));
    // An object without the hook's operation is a severity-5 issue.
    core->setupDebugging(std::make_shared<rt::Object>());
    // The severity-5 report must be the newest line, and the event count must not have moved: this
    // failure is reported without being critical.
    EXPECT_THAT(debug.lines().back(), HasSubstr("SEV_5_ERROR - An issue occured while setting up debugging"));
    EXPECT_EQ(criticalEvents, refusals);
}

} // namespace
