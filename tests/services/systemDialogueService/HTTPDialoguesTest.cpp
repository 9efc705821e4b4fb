// Server system messages: replies of a transport double, raised as the
// transport service raises them (RECEIVE_COMPLETED on the bus under its
// name), become system popups; form-post replies are parsed by the real
// parser utility and decoded by the real string formatting utility.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "services/systemDialogueService/DialogueTestRig.hpp"
#include "services/systemDialogueService/HTTPDialogues.hpp"
#include "services/systemDialogueService/interfaces/IServerReplyEvent.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

namespace dialoguetest {
namespace {

using ::testing::ElementsAre;
using services::systemDialogueService::HTTPDialogues;
using services::systemDialogueService::interfaces::IServerReplyEvent;

// Has no behaviour of its own. It fills the transport's place in the core's service table, while
// the fixture's reply() sends the events in its name.
class FakeTransport : public serviceBase::ServiceBase {
public:
    FakeTransport() : ServiceBase(typeid(FakeTransport)) {}
};

// The transport's completed-reply event.
class ReplyEvent : public rt::Event, public IServerReplyEvent {
public:
    // Takes its arguments by value, so the event owns the reply; the reference from
    // getAttachment() is good only as long as the event lives.
    ReplyEvent(std::string type, rt::json::Value reply, std::string requestType)
        : Event(std::move(type)), reply_(std::move(reply)), requestType_(std::move(requestType)) {}
    const rt::json::Value& getAttachment() const override { return reply_; }
    std::string requestType() const override { return requestType_; }

private:
    rt::json::Value reply_;
    std::string requestType_;
};

class HTTPDialoguesTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        // Both utilities are started before the dialogue service, so they are in place when the
        // first reply has to be parsed and decoded.
        ASSERT_TRUE(svctest::startModule(core, strings, "StringFormattingUtility", 1013, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, parser, "ParserUtility", 1005, std::make_shared<int>(0), true));
        // The transport is registered but, as can happen within load stage
        // 2, not yet started when the dialogue service starts.
        transport->setBaseProperties(&core, "TransportHTTPService", 122, [](const std::string&) {});
        // The entry must exist before startService(), since the dialogue service looks for the
        // transport by name; its coreInit() and init() follow only afterwards.
        core.services["TransportHTTPService"] = transport;
        startService();
        transport->coreInit();
        transport->init();
    }

    void reply(const rt::json::Value& attachment, const std::string& requestType) {
        // The bus builds the event type from the service name and the event name, so both strings
        // must match those the dialogue service listens for. The event is a local, so it lives
        // only for the dispatch.
        ReplyEvent event(bus->getIdentifierForCustomServiceEvent("TransportHTTPService", "RECEIVE_COMPLETED"),
                         attachment, requestType);
        bus->dispatchCustomServiceEvent(event);
    }
    void formPostReply(const std::string& xml) {
        // XML that cannot be parsed ends this helper before anything is sent, and the test then
        // goes on with a recorded failure.
        auto parsed = parser->parse("XML_PARSER", xml);
        ASSERT_TRUE(parsed) << parsed.error().describe();
        reply(parsed.value(), "REQUEST_TYPE_POST");
    }
    // Prompt and title of the listed popups, bottom first.
    std::vector<std::string> popups() const {
        std::vector<std::string> out;
        // Joins title and prompt as in "Hello: First". A missing part counts as empty, so it looks
        // the same as an empty one.
        for (const auto& w : service->popups()) out.push_back(w->title().value_or("") + ": " + w->prompt().value_or(""));
        return out;
    }
    void writePicture(const std::string& relative) {
        // A small opaque picture; the icon test relies on its 24 pixel width.
        auto image = rt::BitmapData::create(24, 24, true, 0xFFFF6600);
        auto png = rt::encodePng(*image);
        ASSERT_TRUE(png) << png.error().describe();
        // An output stream does not create folders, so the parent folder has to be there first.
        std::filesystem::create_directories((app / relative).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a load can read it.
        std::ofstream(app / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.value().data()), static_cast<std::streamsize>(png.value().size()));
    }

    std::shared_ptr<utilities::stringFormattingUtility::StringFormattingUtility> strings =
        std::make_shared<utilities::stringFormattingUtility::StringFormattingUtility>();
    std::shared_ptr<utilities::parserUtility::ParserUtility> parser =
        std::make_shared<utilities::parserUtility::ParserUtility>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
};

// One reply with two queues lists its four messages in document order, bottom first. The last,
// "Fourth", therefore lies on top and is the one shown.
TEST_F(HTTPDialoguesTest, FormPostMessagesComeUpLastFirstAsSystemPopups) {
    formPostReply(R"(<user id="7"><sysMsgQueue><sysMsg t="Hello" m="First"/><sysMsg t="Hello" m="Second"/></sysMsgQueue>
                     <coins>30</coins><sysMsgQueue><sysMsg t="Lab" m="Third"/><sysMsg t="Lab" m="Fourth"/></sysMsgQueue></user>)");
    EXPECT_THAT(popups(), ElementsAre("Hello: First", "Hello: Second", "Lab: Third", "Lab: Fourth"));
    EXPECT_EQ(service->shownWindow()->prompt(), "Fourth");
    for (const auto& w : service->popups()) {
        EXPECT_EQ(w->popupType(), ISystemDialogueService::POPUP_TYPE_INFORMATIONAL);
        EXPECT_EQ(w->modalType(), ISystemDialogueService::MODAL_SYSTEM);
    }
    // A message arriving while an application popup is up goes over it.
    service->closeAllDisplayedPopups();
    // The shop popup is application-modal, while messages from replies are system-modal, which is
    // why the news ends up as the shown window.
    show("Buy more?", "Shop", 2, ISystemDialogueService::MODAL_APPLICATION);
    formPostReply(R"(<user><sysMsgQueue><sysMsg t="News" m="Maintenance at noon"/></sysMsgQueue></user>)");
    EXPECT_EQ(service->shownWindow()->prompt(), "Maintenance at noon");
}

// The first queue decides whether a reply counts. With an empty first queue the full second one is
// ignored, while a full first queue followed by an empty one still shows "A: B". In the last case
// the message without a title and the one with empty text are both dropped, leaving "D: E".
TEST_F(HTTPDialoguesTest, WhatAReplyMustHoldToShowAnything) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"first queue empty, a later one full", R"(<user><sysMsgQueue/><sysMsgQueue><sysMsg t="A" m="B"/></sysMsgQueue></user>)", {}},
        {"no queue", R"(<user><coins>3</coins></user>)", {}},
        {"another root", R"(<result><sysMsgQueue><sysMsg t="A" m="B"/></sysMsgQueue></result>)", {}},
        {"a later empty queue adds nothing", R"(<user><sysMsgQueue><sysMsg t="A" m="B"/></sysMsgQueue><sysMsgQueue/></user>)", {"A: B"}},
        {"a message without a title is refused, the others come",
         R"(<user><sysMsgQueue><sysMsg m="B"/><sysMsg t="C" m=""/><sysMsg t="D" m="E"/></sysMsgQueue></user>)", {"D: E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Popups of the previous case would otherwise still be listed and counted for this one.
        service->closeAllDisplayedPopups();
        formPostReply(c.xml);
        EXPECT_THAT(popups(), ::testing::ElementsAreArray(c.shown));
    }
}

TEST_F(HTTPDialoguesTest, FormPostTextsAreDecodedRemoteObjectTextsAreNot) {
    // In form-post text a plus stands for a space and percent codes for UTF-8 bytes: %21 becomes
    // "!", and the six bytes from %E2 to %8F become the two code points U+2697 and U+FE0F.
    formPostReply(R"(<user><sysMsgQueue><sysMsg t="Daily+bonus%21" m="You+got+5+%E2%9A%97%EF%B8%8F+flasks"/></sysMsgQueue></user>)");
    // Carries the same encoded title under the remote object type, so the two popups differ only
    // by the request type's treatment of it. The empty icon path asks for no picture.
    rt::json::Value amf = {{"sysMsgQueue", {{{"t", "Daily+bonus%21"}, {"m", "Plain text"}, {"i", ""}}}}};
    reply(amf, "REQUEST_TYPE_AMF");
    EXPECT_THAT(popups(), ElementsAre("Daily bonus!: You got 5 \u2697\uFE0F flasks", "Daily+bonus%21: Plain text"));
    // Not valid URI encoding: shown as the server wrote it.
    service->closeAllDisplayedPopups();
    // The percent sign has no two hex digits after it, so decoding the title cannot succeed.
    formPostReply(R"(<user><sysMsgQueue><sysMsg t="100%" m="Done"/></sysMsgQueue></user>)");
    EXPECT_THAT(popups(), ElementsAre("100%: Done"));
}

TEST_F(HTTPDialoguesTest, RemoteObjectRepliesAndRepliesWithoutMessages) {
    rt::json::Value amf = {{"score", 12},
                           {"sysMsgQueue", {{{"t", "One"}, {"m", "First"}}, {{"t", "Two"}, {"m", "Second"}}}}};
    reply(amf, "REQUEST_TYPE_AMF");
    EXPECT_THAT(popups(), ElementsAre("One: First", "Two: Second"));
    service->closeAllDisplayedPopups();
    // Three replies without usable messages: XML handed over as plain text instead of a parsed
    // tree, an empty queue, and an empty object under another request type.
    reply(rt::json::Value("<user><sysMsgQueue><sysMsg t=\"A\" m=\"B\"/></sysMsgQueue></user>"), "REQUEST_TYPE_POST");
    reply(rt::json::Value::object({{"sysMsgQueue", rt::json::Value::array()}}), "REQUEST_TYPE_AMF");
    reply(rt::json::Value::object(), "REQUEST_TYPE_RPC");
    EXPECT_THAT(popups(), ::testing::IsEmpty());
}

// Equal messages are not merged, so the same reply sent twice gives two popups.
TEST_F(HTTPDialoguesTest, ACachedReplyShowsItsMessagesAgainAndAShutGateLosesThem) {
    const std::string xml = R"(<user><sysMsgQueue><sysMsg t="Lab" m="Welcome back"/></sysMsgQueue></user>)";
    formPostReply(xml);
    formPostReply(xml);
    EXPECT_EQ(service->displayedPopupCount(), 2u);
    service->setPopupAllowedFlag(false);  // as a severe error does until it is confirmed
    formPostReply(xml);
    // The gate is opened again before counting, to show that the message sent meanwhile was
    // dropped and not kept for later: the count stays at 2.
    service->setPopupAllowedFlag(true);
    EXPECT_EQ(service->displayedPopupCount(), 2u);
}

TEST_F(HTTPDialoguesTest, IconsArePicturesLoadedOnceTheSkinArrives) {
    writePicture("utilities/assets/SystemDialogueIcons/gift.png");
    formPostReply(R"(<user><sysMsgQueue>
        <sysMsg t="Gift" m="A friend sent you a flask" i="./utilities/assets/SystemDialogueIcons/gift.png"/>
        <sysMsg t="Short" m="Three characters" i="a.b"/>
        </sysMsgQueue></user>)");
    ASSERT_EQ(service->popups().size(), 2u);
    // These pointers are borrowed from the service. They stay usable below because both popups
    // remain listed while the loop runs.
    DialogueWindow* gift = service->popups()[0].get();
    DialogueWindow* shortPath = service->popups()[1].get();
    // Two messages but one entry: "a.b" starts no load. The count is taken before settle(),
    // because an entry waits in the table only until its icon has been dealt with.
    EXPECT_EQ(service->httpDialogues()->iconTable().size(), 1u);
    settle();
    EXPECT_TRUE(service->httpDialogues()->iconTable().empty());
    ASSERT_NE(gift->icon(), nullptr);
    // The icon sits 12 pixels in from the left and top and, at scale 1, keeps the 24 pixel width
    // of the file.
    EXPECT_EQ(gift->icon()->x(), 12);
    EXPECT_EQ(gift->icon()->y(), 12);
    EXPECT_EQ(gift->icon()->width(), 24);
    EXPECT_EQ(gift->iconScale(), 1);
    // The default skin has no window frame: the icon frame goes on the window.
    ASSERT_NE(gift->iconHolder(), nullptr);
    EXPECT_EQ(gift->iconHolder()->name(), "iconHolder_mc");
    EXPECT_EQ(shortPath->icon(), nullptr);
    EXPECT_EQ(shortPath->iconHolder(), nullptr);
}

// Checks the path rule by itself first, then its effect on a real reply.
TEST_F(HTTPDialoguesTest, AServerIconLoadsOnlyAsAPictureFromTheAppOrOverHttps) {
    writePicture("utilities/assets/SystemDialogueIcons/gift.png");
    std::filesystem::create_directories(app / "storage");
    struct Case {
        std::string path;
        bool safe;
    };
    // The file ending is compared without regard to case, so GIFT.PNG is accepted, and it must end
    // the whole path, so "icons.png" as a folder name does not help. In
    // "./utilities/../../gift.png" the first step up returns to the application folder and the
    // second leaves it.
    const Case cases[] = {
        {"./utilities/assets/SystemDialogueIcons/gift.png", true},
        {"utilities/assets/SystemDialogueIcons/GIFT.PNG", true},
        {"https://cdn.example.org/icons/gift.jpg", true},
        {"http://cdn.example.org/icons/gift.png", false},   // not https
        {"file:///etc/icon.png", false},
        {"/etc/icon.png", false},                           // outside the application
        {"../outside/gift.png", false},
        {"./utilities/../../gift.png", false},
        {"./services/SystemDialogueService.so", false},     // code
        {"./utilities/assets/PiecedPopup.skin", false},     // not a picture
        {"https://cdn.example.org/run.so", false},
        {"https://", false},
        {"./icons.png/readme", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HTTPDialogues::isSafeIconPath(c.path), c.safe);
    }
    // A refused icon leaves the message shown, without an icon.
    formPostReply(R"(<user><sysMsgQueue><sysMsg t="Gift" m="Open me" i="./services/SystemDialogueService.so"/></sysMsgQueue></user>)");
    // Checked before the loop runs: a refused path is never entered for loading, rather than being
    // removed after a failed load.
    EXPECT_TRUE(service->httpDialogues()->iconTable().empty());
    settle();
    ASSERT_EQ(service->popups().size(), 1u);
    EXPECT_EQ(service->popups()[0]->icon(), nullptr);
}

// This path has the same form as the accepted ones above, but no such file is written, so the
// failure comes from loading and not from the path rule. The popup must stay on screen all the
// same.
TEST_F(HTTPDialoguesTest, AnIconThatFailsToLoadLeavesThePopupWithoutOne) {
    formPostReply(R"(<user><sysMsgQueue><sysMsg t="Gift" m="Open me" i="./missing/gift.png"/></sysMsgQueue></user>)");
    settle();
    ASSERT_EQ(service->popups().size(), 1u);
    EXPECT_EQ(service->popups()[0]->icon(), nullptr);
    EXPECT_TRUE(service->isPopupDisplayed());
}

} // namespace
} // namespace dialoguetest
