/*
 * Exercises the platform extensions, such as page bridge, social network, billing, rating prompt
 * and analytics, both as the desktop provides them and as recording fakes. A test installs a fake
 * through a setter, and code reaches it through the matching getter. Answers do not arrive inside
 * the call: they are queued on the event loop and reach listeners when the test drains it. The
 * fixture therefore installs a virtual loop before each test, and afterwards clears the installed
 * extensions and then the loop.
 */
#include <gtest/gtest.h>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/FakeExtensions.hpp"

namespace {

using nlohmann::json;
using namespace rt::platform;

// The installed loop and extensions are process-wide, while this object lives for one test.
// TearDown() therefore has to uninstall the loop before the member is destroyed, or a dangling
// pointer would stay behind.
class Extensions : public ::testing::Test {
protected:
    void SetUp() override { rt::EventLoop::install(&loop); }
    void TearDown() override {
        setPageBridge(nullptr);
        setSocialNetwork(nullptr);
        setAndroidBilling(nullptr);
        setIosPurchase(nullptr);
        setPageNavigator(nullptr);
        rt::EventLoop::install(nullptr);
    }

    // Records the type, data and message of every event of the given types.
    struct Heard {
        std::string type;
        json data;
        std::string message;
    };
    // Adds one listener per type, which appends to heard in the order of arrival across
    // dispatchers. The reference cast throws std::bad_cast if an event of another class comes
    // under one of these types. The listeners capture this fixture, so they must not fire after it
    // is gone.
    void listen(rt::EventDispatcher& d, const std::vector<std::string>& types) {
        for (const auto& t : types)
            d.addEventListener(t, rt::Callback::fromFunction([this](rt::Event& e) {
                auto& x = dynamic_cast<ExtensionEvent&>(e);
                heard.push_back({x.type(), x.data(), x.message()});
            }));
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::vector<Heard> heard;
};

TEST_F(Extensions, TheDesktopHasNoPageBridgeAndFakesRecordCalls) {
    EXPECT_FALSE(pageBridge()->available());
    // With no page behind it a call gives null instead of failing, so callers need not ask
    // available() first.
    EXPECT_TRUE(pageBridge()->call("console.log", {"x"}).is_null());

    auto fake = std::make_shared<FakePageBridge>();
    fake->setResult("getLayout", {{"width", 760}});
    setPageBridge(fake);
    auto bridge = pageBridge();
    ASSERT_TRUE(bridge->available());
    bridge->call("javascriptPageTracker", {"/Facebook/levels"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. The braces themselves build an object, because nlohmann::json reads a list of pairs
    // that start with a string that way.
    EXPECT_EQ(bridge->call("getLayout"), (json{{"width", 760}}));
    bridge->call("javascriptEventTracker", {"store", "buy", nullptr, 3.5});
    // A call made without arguments is recorded with an empty array, and a null argument keeps its
    // place in the list.
    EXPECT_EQ(fake->calls(), (std::vector<RecordedCall>{
                                 {"javascriptPageTracker", {"/Facebook/levels"}},
                                 {"getLayout", json::array()},
                                 {"javascriptEventTracker", {"store", "buy", nullptr, 3.5}},
                             }));

    // Setting null brings back the unavailable desktop bridge, which TearDown() relies on as well.
    setPageBridge(nullptr);
    EXPECT_FALSE(pageBridge()->available());
}

TEST_F(Extensions, PageCallsIntoExposedFunctionsArriveOnTheLoop) {
    FakePageBridge bridge;
    std::vector<json> got;
    bridge.addCallback("onLogin", [&](const json& args) {
        got.push_back(args);
        return json("thanks");
    });
    // A name the app has not exposed is refused at once, by the return value and not later on the
    // loop.
    EXPECT_FALSE(bridge.callFromPage("onPost", {true}));
    // The arguments are an array that holds one object, and the callback receives that array
    // whole.
    ASSERT_TRUE(bridge.callFromPage("onLogin", {{{"status", "connected"}}}));
    // Accepting the call only queues it, so the app's function does not run inside the page's
    // call.
    EXPECT_TRUE(got.empty());
    loop.drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (json{{{"status", "connected"}}}));
    // What the app's function returned, "thanks", has gone back to the page.
    EXPECT_EQ(bridge.pageAnswers(), (std::vector<json>{"thanks"}));

    // A call still on its way when the bridge goes is dropped.
    auto gone = std::make_unique<FakePageBridge>();
    gone->addCallback("f", [&](const json&) { got.push_back("late"); return json(); });
    gone->callFromPage("f");
    // The bridge is destroyed between queueing and draining, so the queued task must notice that
    // its target no longer exists. "late" would make the count 2.
    gone.reset();
    loop.drain();
    EXPECT_EQ(got.size(), 1u);
}

// Code written against these extensions needs no special path for the desktop: queries say
// unsupported, and requests fail through the same events that a device would send.
TEST_F(Extensions, DesktopExtensionsAnswerNotAvailableLaterOnTheLoop) {
    EXPECT_FALSE(ratingPrompt()->supported());
    EXPECT_FALSE(analytics()->supported());
    EXPECT_FALSE(analytics()->startSession("UA-1", 20));
    EXPECT_FALSE(socialNetwork()->supported());
    EXPECT_TRUE(socialNetwork()->accessToken().empty());
    EXPECT_FALSE(iosPurchase()->supported());
    EXPECT_FALSE(pageNavigator()->available());
    EXPECT_FALSE(pageNavigator()->navigate("https://example.org/"));

    auto social = socialNetwork();
    auto billing = androidBilling();
    auto store = iosPurchase();
    listen(*social, {SocialNetwork::SIGN_IN_FAILED, SocialNetwork::GRAPH_FAILED, SocialNetwork::FEED_FAILED});
    listen(*billing, {AndroidBilling::NOT_SUPPORTED, AndroidBilling::PURCHASE_FAILED});
    listen(*store, {IosPurchase::PURCHASE_FAILED});
    social->login({"basic_info"});
    social->requestGraph("me/friends");
    social->showFeedDialog({});
    billing->start("key");
    billing->purchase("coins_100");
    store->purchase("lives_5", 1);
    // Six requests have been made, yet nothing may be heard before the loop runs, so a caller can
    // finish its own work first.
    EXPECT_TRUE(heard.empty());
    loop.drain();

    std::vector<std::string> types;
    for (const auto& h : heard) {
        types.push_back(h.type);
        // NOT_SUPPORTED is exempt from the rule that a failure carries a message.
        if (h.type != AndroidBilling::NOT_SUPPORTED) {
            EXPECT_FALSE(h.message.empty()) << h.type;
        }
    }
    // One event per request, in the order of the requests, although three different dispatchers
    // send them.
    EXPECT_EQ(types, (std::vector<std::string>{SocialNetwork::SIGN_IN_FAILED, SocialNetwork::GRAPH_FAILED,
                                               SocialNetwork::FEED_FAILED, AndroidBilling::NOT_SUPPORTED,
                                               AndroidBilling::PURCHASE_FAILED, IosPurchase::PURCHASE_FAILED}));
    // A failure names the request it belongs to, so a listener can tell several pending ones
    // apart. The positions follow the order above: 1 is the graph request, 4 and 5 the two
    // purchases.
    EXPECT_EQ(heard[1].data, (json{{"path", "me/friends"}}));
    EXPECT_EQ(heard[4].data, (json{{"itemId", "coins_100"}}));
    EXPECT_EQ(heard[5].data, (json{{"productId", "lives_5"}}));
}

TEST_F(Extensions, FakesAnswerAsScriptedAndKeepSecretsOutOfTheRecord) {
    auto social = std::make_shared<FakeSocialNetwork>();
    auto billing = std::make_shared<FakeAndroidBilling>();
    // The test keeps the concrete pointers for scripting and inspection, while the calls below go
    // through the getters as an app's would.
    setSocialNetwork(social);
    setAndroidBilling(billing);

    social->setAccessToken("secret-token-123");
    socialNetwork()->login({"basic_info"});
    socialNetwork()->showFeedDialog({"Quarklab", "cap", "msg", "desc", "https://x.test/", "", nullptr});
    androidBilling()->start("secret-key-456");
    androidBilling()->purchase("coins_100");

    // Setting the token leaves no entry here. The login entry has nested lists, because its one
    // argument is itself a list.
    EXPECT_EQ(social->calls(), (std::vector<RecordedCall>{
                                   {"login", {{"basic_info"}}},
                                   {"showFeedDialog", {"Quarklab", "cap", "msg", "desc", "https://x.test/", "", nullptr}},
                               }));
    // start() is recorded by name, while its key can be read only through publicKey(). The loop
    // below searches the dumped arguments for any part of it.
    EXPECT_EQ(billing->callNames(), (std::vector<std::string>{"start", "purchase"}));
    EXPECT_EQ(billing->publicKey(), "secret-key-456");
    EXPECT_EQ(socialNetwork()->accessToken(), "secret-token-123");
    for (const auto& c : billing->calls()) EXPECT_EQ(c.args.dump().find("secret"), std::string::npos);

    listen(*billing, {AndroidBilling::PURCHASE_SUCCEEDED});
    const json proof = {{"itemId", "coins_100"}, {"purchaseData", "{}"}, {"signature", "sig"}};
    // The listener was added after the purchase, which is early enough, because the fake sends
    // nothing until answer() is called.
    billing->answer(AndroidBilling::PURCHASE_SUCCEEDED, proof);
    EXPECT_TRUE(heard.empty());
    loop.drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].data, proof);

    // An answer still on its way when the extension goes is dropped.
    billing->answer(AndroidBilling::PURCHASE_SUCCEEDED, proof);
    // Both owners must let go, the registry here and the local pointer next, or the fake would
    // live on and deliver its answer.
    setAndroidBilling(nullptr);
    billing.reset();
    loop.drain();
    EXPECT_EQ(heard.size(), 1u);
}

// navigate() filters the address and hands on just those it accepts, which the fake records as
// "open". The scheme may be in any case but must be http or https, a host must follow, and spaces
// or line breaks are refused.
TEST_F(Extensions, NavigationHandsOnOnlyWebAddresses) {
    auto nav = std::make_shared<FakePageNavigator>();
    setPageNavigator(nav);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/app?x=1", true},
        {"HTTP://example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"", false},
    };
    std::vector<RecordedCall> expected;
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(pageNavigator()->navigate(url, "_self"), ok) << url;
        // Built from the accepted rows alone, so the comparison after the loop also shows that no
        // refused address reached open().
        if (ok) expected.push_back({"open", {url, "_self"}});
    }
    EXPECT_EQ(nav->calls(), expected);
}

TEST_F(Extensions, RatingPromptAndAnalyticsFakesRecordWhatTheyAreTold) {
    FakeRatingPrompt prompt;
    prompt.create({"id123", "Rate This App", "If you like this app, please rate it!", "Rate Now", "Ask Me Later",
                   "Don't ask again", {5, 0, 5, 1}});
    prompt.launched();
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(prompt.setup());
    EXPECT_EQ(prompt.setup()->settings, (std::array<int, 4>{5, 0, 5, 1}));
    // The four settings stay together as one array in the seventh argument instead of being spread
    // over four.
    EXPECT_EQ(prompt.calls().at(0).args.at(6), (json{5, 0, 5, 1}));
    EXPECT_EQ(prompt.callNames(), (std::vector<std::string>{"create", "launched"}));

    FakeAnalytics tracker;
    // A session that cannot start returns false, but the attempt and the page view after it are
    // still recorded.
    tracker.trackerAvailable = false;
    EXPECT_FALSE(tracker.startSession("UA-1", 20));
    tracker.trackPageView("/Mobile/levels");
    EXPECT_EQ(tracker.calls(), (std::vector<RecordedCall>{{"startSession", {"UA-1", 20}},
                                                          {"trackPageView", {"/Mobile/levels"}}}));
}

}  // namespace
