// The social side of the game: the share prompts after a level and their
// posts, the friend-help dialog with its rows, sends and once-a-day rule,
// the animated host's priority rule against a scripted host, and the
// address opener's check. Timing runs on the virtual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "base/FrameworkEventBase.hpp"
#include "base/FrameworkObjectBase.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/platform/DesktopPageNavigator.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "runtime/text/TextField.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/hostService/events/HostErrorEvent.hpp"
#include "services/hostService/events/HostEvent.hpp"
#include "services/hostService/events/SequenceEvent.hpp"
#include "services/hostService/interfaces/IHostService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/Quarklab.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/UIEvent.hpp"
#include "subApplications/quarklab/app/host/FakeHost.hpp"
#include "subApplications/quarklab/app/host/HostLink.hpp"
#include "subApplications/quarklab/app/social/AchievementLogic.hpp"
#include "subApplications/quarklab/app/social/FacebookProfileImageLoader.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;
using ::testing::ElementsAre;

// A file that cannot be opened gives an empty string and no error of its own; the failure shows
// where the caller parses the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped configuration and game definitions, on the virtual clock.
class SocialBase : public ::testing::Test {
protected:
    // The loop is installed before anything else so that whatever is scheduled lands on the
    // virtual clock. The data model is initialised last, once the configuration and the
    // definitions are in place.
    void SetUp() override {
        rt::EventLoop::install(&loop);
        const std::string data = std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/";
        References::configInfo = rt::json::parse(readFile(data + "configInfo.json")).value();
        ASSERT_TRUE(readGameDefinitions(readFile(data + "gameInfo.json")).ok());
        DataModel::init();
    }
    // The logic, the references and the screen handler keep static state that would leak into the
    // next test. The loop is uninstalled after them, and it must be, because it is a member that
    // dies with the fixture.
    void TearDown() override {
        AchievementLogic::reset();
        AppReferences::clear();
        ScreenHandler::cleanup();
        rt::EventLoop::install(nullptr);
    }
    // The time is relative to now, and work due exactly at the end still runs: after 4999 and then
    // 1 a wait of 5000 is over.
    void advance(int ms) { loop.runUntil(loop.now() + ms); }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    rt::Sprite game;  // the controller's parent of every screen
};

// ---- share prompts

// Stored progress: every area with 12 levels; the given areas open.
class Progress : public IPlayerProgress {
public:
    // Builds four areas with ids 1 to 4. Areas up to openAreas, and all levels in them, get the
    // flag 1, the rest 0; Progress(1) leaves area 2 to be opened by a test.
    explicit Progress(int openAreas) {
        for (int a = 1; a <= 4; ++a) {
            auto area = std::make_shared<PlayerAreaObject>(a, 0, 0, 0, a <= openAreas ? 1 : 0);
            std::vector<std::shared_ptr<PlayerAreaLevelObject>> levels;
            for (int l = 1; l <= 12; ++l)
                levels.push_back(std::make_shared<PlayerAreaLevelObject>(l, 0, a <= openAreas ? 1 : 0, 0, a, 0));
            area->setLevels(levels);
            list.push_back(area);
        }
    }
    // Area ids count from 1 and the list from 0, so a must be 1 to 4. The returned object is the
    // stored one, and tests set its star and score directly.
    std::shared_ptr<PlayerAreaLevelObject> level(int a, int l) { return list[a - 1]->getLevelData(l); }
    int getTotalStars() override { return totalStars; }
    int levelScore(int, int) override { return 0; }
    void updateUserLevel(std::function<void(const Json&)>, int, int, int, int, int, int, int) override {}
    // Empty until a date has been set, which is how the friend-help test sees that the dialog has
    // not been counted as offered.
    std::optional<double> friendRequestDate() override { return date; }
    void setFriendRequestDate(double ms) override { date = ms; }
    void savePlayerData() override { ++saves; }
    void processRecoveredItemSku(const std::vector<std::string>&) override {}
    void startLivesTimer() override {}
    void stopLivesTimer() override {}
    std::vector<std::shared_ptr<PlayerAreaObject>> areas() override { return list; }

    std::vector<std::shared_ptr<PlayerAreaObject>> list;
    int totalStars = 0;
    std::optional<double> date;
    int saves = 0;
};

// Starts with only area 1 open and registers the progress where the share logic finds it. A test
// may replace the progress, but then has to register the new one itself.
class SharePrompts : public SocialBase {
protected:
    void SetUp() override {
        SocialBase::SetUp();
        progress = std::make_shared<Progress>(1);
        AppReferences::playerLocalData = progress;
    }
    // The share logic takes the played level from the data model rather than from its arguments,
    // so this has to come before decide.
    void at(int area, int level) {
        DataModel::setCurrentAreaId(area);
        DataModel::setCurrentLevelId(level);
    }
    std::vector<std::string> kinds(const std::vector<SharePrompt>& prompts) {
        std::vector<std::string> out;
        for (const auto& p : prompts) out.push_back(p.kind);
        return out;
    }
    // The controller at the end of a first pass of level 12 of area 1 that
    // opens area 2, logged in with one friend whose scores came back as an
    // error: the player ranks alone.
    void passTheLastLevelOfAreaOne() {
        ScreenHandler::server.isAuthenticated = [] { return true; };
        ScreenHandler::server.friendIds = [] { return std::vector<std::string>{"7"}; };
        std::function<void(const Json&)> scores;
        // The score request is only stored here. It is answered at the end of this method, after
        // the result screen has been created, just as a server reply would arrive later.
        ScreenHandler::server.listGameData = [&](const std::string&, std::function<void(const Json&)> reply, bool, int,
                                                 int, bool) { scores = std::move(reply); };
        // The server callbacks are set before init, so the handler finds them from its first step
        // on.
        ScreenHandler::init(&game, "");
        at(1, 12);
        // Area 2 needs 20 stars, so 30 are enough whatever this play adds.
        progress->totalStars = 30;
        ScreenHandler::createWinLoseScreen(passed, 3);
        scores(Json::array());
    }
    // A single fulfilled condition, which is the least that counts as a passed level.
    std::vector<WinLoseConditionData> passed{WinLoseConditionData(true, "score")};
    std::shared_ptr<Progress> progress;
};

TEST_F(SharePrompts, TheThreeAchievementsInOrderWithTheirTexts) {
    at(1, 12);
    progress->totalStars = 18;  // 18 + this play's 2 reach area 2's 20
    // The arguments are the conditions, this play's stars, the best score among friends and this
    // play's score. The -1 lies below any real score and so never stands in the way of the high
    // score prompt.
    const auto prompts = AchievementLogic::decide(&passed, 2, -1, 5400);
    // The order matters, because the controller shows the prompts one after another in just this
    // sequence.
    ASSERT_THAT(kinds(prompts), ElementsAre("areaUnlocked", "levelFirstPassed", "newHighScore"));
    EXPECT_EQ(prompts[0].title, "New area unlocked!");
    EXPECT_EQ(prompts[0].description, "You opened Particle Lab! Tell your friends.");
    EXPECT_EQ(prompts[1].title, "Level passed!");
    EXPECT_EQ(prompts[1].description, "You passed level 12 for the first time!");
    EXPECT_EQ(prompts[2].title, "New high score!");
    EXPECT_EQ(prompts[2].description, "You scored 5400 points!");
    for (const auto& p : prompts) EXPECT_EQ(p.okPicture, "AchievementShareFBShareBtn");
}

TEST_F(SharePrompts, WhichPromptsApply) {
    struct Case {
        const char* what;
        int area, level, stars, totalStars, storedStar, storedScore, highScore, score;
        bool conditionPassed;
        std::vector<std::string> expected;
    };
    // The third case has 10 + 1 = 11 stars against the 20 needed, so no area prompt comes. In the
    // seventh, 900 equals both bests and still counts as a high score, but the 2 stored stars rule
    // out a first pass. In the last, 901 beats 900 and only the high score prompt drops out.
    const std::vector<Case> cases{
        {"a lost level", 1, 3, 2, 0, 0, 0, -1, 900, false, {}},
        {"no stars", 1, 3, 0, 0, 0, 0, -1, 900, true, {}},
        {"not enough stars for area 2", 1, 12, 1, 10, 0, 0, -1, 900, true, {"levelFirstPassed", "newHighScore"}},
        {"not the area's last level", 1, 11, 3, 40, 0, 0, -1, 900, true, {"levelFirstPassed", "newHighScore"}},
        {"the last area's last level", 4, 12, 3, 200, 0, 0, -1, 900, true, {"levelFirstPassed", "newHighScore"}},
        {"a replay below the saved best", 1, 3, 2, 0, 2, 1000, -1, 900, true, {}},
        {"equal to the saved and the friends' best", 1, 3, 2, 0, 2, 900, 900, 900, true, {"newHighScore"}},
        {"a friend scored higher", 1, 3, 2, 0, 0, 0, 901, 900, true, {"levelFirstPassed"}},
    };
    for (const auto& c : cases) {
        // Every case gets new progress, so stars and scores stored for one cannot affect the next.
        // The case in area 4 needs all four areas open.
        progress = std::make_shared<Progress>(c.area == 4 ? 4 : 1);
        AppReferences::playerLocalData = progress;
        progress->totalStars = c.totalStars;
        // Stored stars of 0 mean the level has not been passed before; anything above that makes
        // the play a replay.
        progress->level(c.area, c.level)->star = c.storedStar;
        progress->level(c.area, c.level)->score = c.storedScore;
        at(c.area, c.level);
        // Two conditions, of which only the second varies. The lost level has one fulfilled and
        // one failed condition, which shows that a single fulfilled one is not enough.
        std::vector<WinLoseConditionData> conditions{WinLoseConditionData(true, "a"),
                                                     WinLoseConditionData(c.conditionPassed, "b")};
        EXPECT_EQ(kinds(AchievementLogic::decide(&conditions, c.stars, c.highScore, c.score)), c.expected) << c.what;
    }
    EXPECT_TRUE(AchievementLogic::decide(nullptr, 3, -1, 900).empty()) << "no conditions";
}

TEST_F(SharePrompts, ThePostCarriesTheConfiguredTextsWithThePlaceholdersFilled) {
    References::appURL = "https://lab.example/";
    References::shareImgURL = "https://lab.example/share/";
    AchievementLogic::services.profile = [] { return Json{{"id", "42"}, {"name", "Ada Lovelace"}}; };
    at(2, 7);
    (void)AchievementLogic::decide(&passed, 1, -1, 100);
    // The level and area in the text are those set by at. Of the profile's name only the first
    // word appears, and the picture's address is shareImgURL followed by the configured file name.
    const PostData post = AchievementLogic::createPostData(AchievementLogic::LEVEL_FIRST_PASSED);
    EXPECT_EQ(post, (PostData{"Quarklab", "Level passed", "Ada passed level 7 of area 2!", "Come and play in the lab.",
                              "https://lab.example/", "https://lab.example/share/levelPassed.png"}));
    // Inserted text is not searched again: with # replaced by ## a second look at the result would
    // find new matches without end. An empty search text leaves the input as it is for a similar
    // reason, as it would match everywhere.
    EXPECT_EQ(replaceAll("#-#", "#", "##"), "##-##");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

// Each share goes on to the next step exactly once, whatever the post does.
TEST_F(SharePrompts, APostThatFailsOrNeverAnswersDoesNotStopTheFlow) {
    // Holds the callback of the latest post, so the test decides when, and whether, the post is
    // answered.
    std::function<void(const Json&)> answer;
    int posts = 0;
    bool loggedIn = true;
    AchievementLogic::services.socialLoggedIn = [&] { return loggedIn; };
    AchievementLogic::services.postWall = [&](std::function<void(const Json&)> done, const PostData&) {
        ++posts;
        answer = std::move(done);
    };
    AchievementLogic::services.postWaitMs = 5000;
    int next = 0;
    auto step = [&] { ++next; };

    AchievementLogic::share("newHighScore", step);
    // The answer is an error and comes before any time has passed, so the step must follow from
    // the answer and not from the wait.
    answer(Json{{"error", "cancelled"}});
    EXPECT_EQ(next, 1) << "a failed post goes on";

    AchievementLogic::share("newHighScore", step);
    // One millisecond short of the wait nothing may happen yet; the next one completes the 5000.
    advance(4999);
    EXPECT_EQ(next, 1);
    advance(1);
    EXPECT_EQ(next, 2) << "an unanswered post goes on after the wait";
    // This is the callback of the second post, whose wait has already run out. Calling it must
    // leave the count alone, or the flow would skip a prompt.
    answer(Json::object());
    EXPECT_EQ(next, 2) << "a late answer does not go on twice";

    loggedIn = false;
    // No clock is advanced here: without a login the step runs within the call itself.
    AchievementLogic::share("newHighScore", step);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(posts, 2) << "without the social login nothing is posted";
}

// The controller shows the prompts one after another, then the result.
TEST_F(SharePrompts, TheControllerShowsEachPromptThenTheResult) {
    // Keeps the share action of every prompt in the order they were built. Three prompts are built
    // per computation, so entries 0 to 2 belong to the first one and entry 3 starts the second.
    std::vector<std::function<void()>> oks;
    // Connects the real share logic to the controller and replaces only the screen. The factory
    // passed to check is called for each prompt, and next is what the controller wants done once
    // the prompts are through.
    ScreenHandler::makers.sharePrompts = [&](const std::vector<WinLoseConditionData>& c, int stars, int top,
                                             std::function<void()> next) {
        return AchievementLogic::check(
            &c, stars, top,
            [&](const SharePrompt& p, std::function<void()> ok, std::function<void()>) -> std::shared_ptr<IPromptScreen> {
                struct Screen : IPromptScreen {
                    std::shared_ptr<rt::Sprite> s = std::make_shared<rt::Sprite>();
                    std::shared_ptr<rt::DisplayObject> display() override { return s; }
                };
                auto screen = std::make_shared<Screen>();
                // The sprite carries the prompt's kind as its name, so the top child of game tells
                // which prompt is showing.
                screen->s->setName(p.kind);
                oks.push_back(std::move(ok));
                return screen;
            },
            std::move(next));
    };
    passTheLastLevelOfAreaOne();
    ScreenHandler::displayShareScreen();
    // The last child is drawn on top. Without children the name is empty, which matches no prompt
    // kind.
    auto top = [&] { return game.numChildren() ? game.getChildAt(game.numChildren() - 1)->name() : std::string(); };
    EXPECT_EQ(top(), "areaUnlocked");
    // A post that never answers: the next prompt follows after the wait.
    AchievementLogic::services.socialLoggedIn = [] { return true; };
    // The callback is thrown away unanswered, so only the 100 ms wait can bring up the next
    // prompt.
    AchievementLogic::services.postWall = [](std::function<void(const Json&)>, const PostData&) {};
    AchievementLogic::services.postWaitMs = 100;
    oks.at(3)();  // the second computation's first prompt
    advance(100);
    EXPECT_EQ(top(), "levelFirstPassed");
}

// Only the controller holds a prompt on display: its buttons still act,
// and each prompt is let go once it has been answered.
TEST_F(SharePrompts, APromptOnDisplayLivesUntilItIsAnswered) {
    // Unlike the screen in the test before, this one keeps its own cancel action, as a real
    // prompt's button would. The action is therefore gone if nobody holds the screen.
    struct Screen : IPromptScreen {
        std::shared_ptr<rt::Sprite> s = std::make_shared<rt::Sprite>();
        std::function<void()> cancel;
        std::shared_ptr<rt::DisplayObject> display() override { return s; }
    };
    // Weak pointers, so that the test itself keeps no prompt alive. If the controller let go of
    // one too early, the search below would no longer find it.
    std::vector<std::weak_ptr<Screen>> made;
    ScreenHandler::makers.sharePrompts = [&](const std::vector<WinLoseConditionData>& c, int stars, int top,
                                             std::function<void()> next) {
        return AchievementLogic::check(
            &c, stars, top,
            [&](const SharePrompt& p, std::function<void()>, std::function<void()> cancel)
                -> std::shared_ptr<IPromptScreen> {
                auto screen = std::make_shared<Screen>();
                screen->s->setName(p.kind);
                screen->cancel = std::move(cancel);
                made.push_back(screen);
                return screen;
            },
            std::move(next));
    };
    passTheLastLevelOfAreaOne();
    ScreenHandler::displayShareScreen();
    std::vector<std::string> shown;
    // Each turn answers the prompt on top. The loop ends when the top child is not the sprite of a
    // living prompt, that is when something else or nothing is showing.
    for (;;) {
        auto* top = game.numChildren() ? game.getChildAt(game.numChildren() - 1) : nullptr;
        std::shared_ptr<Screen> prompt;
        // The match is made on the sprite's address, so an older prompt of the same kind cannot be
        // mistaken for the one showing.
        for (auto& w : made)
            if (auto p = w.lock(); p && p->s.get() == top) prompt = p;
        if (!prompt) break;
        shown.push_back(top->name());
        // The action is copied out because it belongs to the screen, and answering may destroy
        // that screen while the action is still running.
        auto cancel = prompt->cancel;
        // The fake screen has no code to leave the display, so the test takes its sprite off
        // before answering.
        game.removeChild(top);
        // Drops the test's own strong pointer. From here on the controller alone decides how long
        // the prompt lives, which the last check relies on.
        prompt.reset();
        cancel();  // the prompt's own answer
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"areaUnlocked", "levelFirstPassed", "newHighScore"}));
    for (auto& w : made) EXPECT_TRUE(w.expired()) << "an answered prompt is let go";
}

// ---- friend help

std::shared_ptr<rt::Bitmap> picture(int w, int h) {
    return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(w, h, true, 0xFF336699u), true);
}

// Opens the dialog with made-up picture sizes, records each send, and keeps the reply callback so
// that a test can answer at a chosen moment or not at all.
class FriendHelp : public SocialBase {
protected:
    FriendHelpContext context(int rows) {
        FriendHelpContext c;
        c.screenWidth = 768;
        c.screenHeight = 1280;
        c.picture = [](const std::string& name) -> std::shared_ptr<rt::Bitmap> {
            // Only pictures whose size matters to a checked position are listed. Every other name,
            // such as the check box or the icons, gets 56 x 56.
            static const std::map<std::string, std::pair<int, int>> sizes{
                {"helpFriendsBG", {640, 900}}, {"helpFriendsTitle", {380, 56}}, {"helpFriendsCloseBtn", {68, 68}},
                {"helpFriendSendBtn", {228, 84}}, {"helpFriendSendAllBtn", {258, 84}}, {"helpFriendsItem", {580, 120}},
                {"petFrame", {100, 100}}, {"petMask", {100, 100}}};
            auto it = sizes.find(name);
            return it == sizes.end() ? picture(56, 56) : picture(it->second.first, it->second.second);
        };
        c.profilePicture = [](const std::string&, rt::Point size) -> std::shared_ptr<rt::DisplayObject> {
            // The picture starts at 50 x 50 and is stretched to the asked size, so a width of 100
            // in a test proves that the frame's size was passed.
            auto p = picture(50, 50);
            p->setWidth(size.x);
            p->setHeight(size.y);
            return p;
        };
        // Read at the time of the call, so a test can change loggedIn while the dialog is open.
        c.serverLoggedIn = [this] { return loggedIn; };
        c.replyRequest = [this](std::function<void(const Json&)> done, const std::vector<std::string>& ids,
                                const std::string& item) {
            sent.push_back(ids);
            items.push_back(item);
            reply = std::move(done);
        };
        // Level 4 of area 1 is the one level here that is not a move level. Area 9 stands for an
        // area without a definition and gives no answer at all.
        c.moveLevel = [](int area, int level) -> std::optional<bool> {
            if (area == 9) return std::nullopt;
            return !(area == 1 && level == 4);
        };
        c.nameLength = 6;
        c.sendWaitMs = 3000;
        c.requests = Json::object();
        // Keys run from 1, user ids from 101 and levels from 1, all in area 1. Row index k thus
        // holds user 101 + k at level k + 1.
        for (int i = 1; i <= rows; ++i)
            c.requests[std::to_string(i)] = {{"user_id", std::to_string(100 + i)}, {"userName", "Friend" + std::to_string(i)},
                                             {"area_id", 1}, {"level", i}, {"user_pet_class_id", -1},
                                             {"imageId", std::to_string(100 + i)}};
        return c;
    }
    // The caller has to hold the returned dialog; parent is given only its display.
    std::shared_ptr<FriendRequestScreen> open(int rows) {
        auto dialog = std::make_shared<FriendRequestScreen>(context(rows));
        parent.addChild(dialog->display());
        return dialog;
    }
    // Rows and the two send buttons react to the mouse going down, while the close button is
    // tested with click below. Both helpers send the event straight to the target, so they say
    // nothing about what lies on top of it.
    static void press(rt::DisplayObject& target) {
        rt::MouseEvent down(rt::MouseEvent::MOUSE_DOWN, true);
        target.dispatchEvent(down);
    }
    static void click(rt::DisplayObject& target) {
        rt::MouseEvent e(rt::MouseEvent::CLICK, true);
        target.dispatchEvent(e);
    }
    // The main sprite sits in the dialog's display, which sits in parent. The result is false as
    // soon as either link is cut.
    bool shown(const FriendRequestScreen& d) { return d.mainSprite()->parent() && d.mainSprite()->parent()->parent() == &parent; }

    rt::Sprite parent;
    bool loggedIn = true;
    std::vector<std::vector<std::string>> sent;
    std::vector<std::string> items;
    std::function<void(const Json&)> reply;
};

TEST_F(FriendHelp, AtMostFiveRowsOverADimThatTakesTheTaps) {
    auto dialog = open(7);
    ASSERT_EQ(dialog->allNodes().size(), FriendRequestScreen::MAX_NODES);
    for (std::size_t k = 0; k < dialog->allNodes().size(); ++k) {
        const auto& row = dialog->allNodes()[k];
        // A row is 120 high and the first one starts one row height down, which puts the five at
        // 120, 240, 360, 480 and 600.
        EXPECT_DOUBLE_EQ(row->y(), static_cast<double>(k + 1) * 120) << k;
        // The 580 wide row is centred in the 640 wide panel: (640 - 580) / 2 = 30.
        EXPECT_DOUBLE_EQ(row->x(), 30);
    }
    EXPECT_DOUBLE_EQ(dialog->dim()->width(), 768);
    EXPECT_DOUBLE_EQ(dialog->dim()->height(), 1280);
    EXPECT_EQ(std::dynamic_pointer_cast<rt::Sprite>(dialog->display())->getChildIndex(dialog->dim()->parent()), 0)
        << "the dim lies under the dialog";
    EXPECT_TRUE(dialog->dim()->parent()->mouseEnabled());
    // The layout: the title and close button share one line, the two
    // buttons the foot; the dialog is centred.
    EXPECT_DOUBLE_EQ(dialog->mainSprite()->x(), 64);
    // Centred on the screen: (768 - 640) / 2 = 64 across and (1280 - 900) / 2 = 190 down.
    EXPECT_DOUBLE_EQ(dialog->mainSprite()->y(), 190);
    // The width left over by the buttons is shared among three gaps: (640 - 258 - 228) / 3 = 51.3,
    // of which the whole number 51 is used. The send button follows after one gap, the first
    // button and another gap.
    EXPECT_DOUBLE_EQ(dialog->sendAllButton()->x(), 51);
    EXPECT_DOUBLE_EQ(dialog->sendButton()->x(), 51 + 258 + 51);
    EXPECT_DOUBLE_EQ(dialog->sendButton()->y(), 900 - 1.2 * 84);
    // The same rule for the top line gives (640 - 380 - 68) / 3 = 64 for each gap.
    EXPECT_DOUBLE_EQ(dialog->closeButton()->x(), 64 + 380 + 64);
    // This is 50, so the 68 high button has its middle at 84, the same as a 56 high title starting
    // at 56.
    EXPECT_DOUBLE_EQ(dialog->closeButton()->y(), 56 + (56 - 68) / 2.0);
}

TEST_F(FriendHelp, RowsShowPlainNamesWithTheLengthCutAndTheLevelsIcon) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // The cut applies only above the limit of 6: Ingrid has exactly 6 characters and stays whole,
    // Ingrida has 7 and is cut. Markup in a name counts like other characters and is shown as
    // typed.
    for (const auto& c : std::vector<Case>{{"Ingrid", "Ingrid"}, {"Ingrida", "Ingrid..."}, {"Maximiliane", "Maximi..."},
                                           {"<b>Bo</b>", "<b>Bo<..."}}) {
        Json data{{"userName", c.name}, {"area_id", 2}, {"level", 5}};
        EXPECT_EQ(FriendRequestItem::infoText(data, 6), c.shown + " is stuck on Area 2, Level 5!");
    }
    auto dialog = open(4);
    const auto& row = *dialog->allNodes()[0];
    // Friend1 has 7 characters, so even these short names lose the last one and gain the dots.
    EXPECT_EQ(row.infoField()->text(), "Friend... is stuck on Area 1, Level 1!") << "set as plain text";
    EXPECT_EQ(dialog->allNodes()[0]->iconOff()->name(), "BoosterExtraMove_Off");
    EXPECT_EQ(dialog->allNodes()[3]->iconOff()->name(), "BoosterHeadstart_Off") << "level 4 of area 1 is a time level";
    EXPECT_FALSE(row.checkMark()->visible());
    EXPECT_TRUE(row.iconOff()->visible());
    ASSERT_NE(row.avatar()->getChildByName("profile"), nullptr);
    // The frame picture is 100 wide in the size table, while the profile picture was made 50 wide.
    EXPECT_DOUBLE_EQ(row.avatar()->getChildByName("profile")->width(), 100) << "sized to the frame";
}

TEST_F(FriendHelp, TicksAndSendsInSelectionOrderOnceUntilTheReply) {
    auto dialog = open(4);
    auto& rows = dialog->allNodes();
    // The order of the presses is the point here: the third row is ticked before the first, and
    // the second is ticked and then cleared.
    press(*rows[2]);
    press(*rows[0]);
    press(*rows[1]);
    press(*rows[1]);  // twice: not selected
    EXPECT_TRUE(rows[2]->checkMark()->visible());
    EXPECT_TRUE(rows[2]->iconOn()->visible());
    EXPECT_FALSE(rows[1]->checkMark()->visible());
    // Only the first press sends. The two after it fall into the time before the reply and are
    // dropped, including the one on the other button.
    press(*dialog->sendButton());
    press(*dialog->sendButton());
    press(*dialog->sendAllButton());
    ASSERT_EQ(sent.size(), 1u) << "one send however often pressed before the reply";
    // Row index 2 is user 103 and was pressed first, so it leads. User 102 is missing because its
    // second press cleared it.
    EXPECT_THAT(sent[0], ElementsAre("103", "101"));
    EXPECT_THAT(items, ElementsAre("gift"));
    EXPECT_TRUE(shown(*dialog));
    // The reply is an error on purpose, since closing must not depend on the send having worked.
    reply(Json{{"error", "The game server answered with an error"}});
    EXPECT_FALSE(shown(*dialog)) << "any reply closes the dialog";
    EXPECT_TRUE(dialog->closed());
}

TEST_F(FriendHelp, SendToAllSendsEveryRowInBuildingOrder) {
    auto dialog = open(4);
    // The ticks are set against the row order, so a send that looked at the selection would give
    // 104 and 102 instead of all four.
    press(*dialog->allNodes()[3]);
    press(*dialog->allNodes()[1]);
    press(*dialog->sendAllButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_THAT(sent[0], ElementsAre("101", "102", "103", "104"));
}

TEST_F(FriendHelp, NothingTickedOrNoServerLoginSendsNothing) {
    auto dialog = open(3);
    press(*dialog->sendButton());
    EXPECT_TRUE(sent.empty()) << "no row selected";
    // The login is lost after the dialog was opened, which shows that it is checked on each send
    // and not just once at the start.
    loggedIn = false;
    press(*dialog->sendAllButton());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(shown(*dialog)) << "the dialog stays open until closed";
    click(*dialog->closeButton());
    EXPECT_FALSE(shown(*dialog));
    // A press would switch this state, so comparing it with the value from before shows whether
    // the row still listens.
    const bool before = dialog->allNodes()[0]->active();
    press(*dialog->allNodes()[0]);
    EXPECT_EQ(dialog->allNodes()[0]->active(), before) << "rows stop listening when closed";
}

TEST_F(FriendHelp, AnUnansweredSendEndsAfterTheWait) {
    auto dialog = open(2);
    press(*dialog->sendAllButton());
    // The context sets a wait of 3000. One millisecond before that the dialog must still be there.
    advance(2999);
    EXPECT_TRUE(shown(*dialog));
    advance(1);
    EXPECT_FALSE(shown(*dialog));
    // The dialog has already been closed by the wait, and its callback can still be called. The
    // reply must neither fail nor start another send.
    reply(Json::object());  // late: nothing more happens
    advance(10);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(FriendHelp, TheDialogIsOfferedOnceADayOnTheVirtualClock) {
    auto progress = std::make_shared<Progress>(1);
    AppReferences::playerLocalData = progress;
    int asked = 0;
    std::function<void(const Json&)> answer;
    ScreenHandler::server.isAuthenticated = [] { return true; };
    ScreenHandler::server.friendIds = [] { return std::vector<std::string>{"7", "8"}; };
    // The time of day follows the virtual clock, so advance moves the date that the daily rule
    // compares.
    ScreenHandler::server.nowMs = [this] { return 1'000'000'000.0 + static_cast<double>(loop.now()); };
    ScreenHandler::server.listGameData = [&](const std::string& key, std::function<void(const Json&)> reply, bool,
                                             int, int, bool) {
        EXPECT_EQ(key, "UserLevel");
        ++asked;
        answer = std::move(reply);
    };
    // The context is built anew whenever the maker runs. Its requests then come from the list the
    // handler has collected by that moment, not from the rows of the fixture.
    installFriendRequestScreen(ScreenHandler::makers, [this] {
        auto c = context(0);
        c.requests = ScreenHandler::friendRequestList;
        return c;
    });
    ScreenHandler::init(&game, "");
    // One friend's record in the shape of the server's answer. The inner data is a string that
    // itself holds JSON, hence the dump, and has to be parsed a second time.
    const Json records = Json::array(
        {Json{{"data", Json::array({{{"account", "7"}, {"key", "UserLevel"},
                                     {"data", Json{{"name", "Ann"}, {"areaId", 1}, {"levelId", 3}}.dump()}}})}}});

    ScreenHandler::onPlayerLocalData();
    ASSERT_EQ(asked, 1);
    answer(Json::array());  // an error reply: no dialog, the date stays
    // As no date was stored, the next call asks again at once instead of a day later.
    EXPECT_FALSE(progress->date);
    ScreenHandler::onPlayerLocalData();
    ASSERT_EQ(asked, 2);
    // Now the records are usable: the dialog opens with one row for the one friend, and the
    // progress is saved once.
    answer(records);
    auto dialog = std::dynamic_pointer_cast<FriendRequestScreen>(ScreenHandler::_friendRequestScreen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->allNodes().size(), 1u);
    EXPECT_TRUE(dialog->display()->parent() == &game);
    EXPECT_EQ(progress->saves, 1);

    // The day is 24 x 60 x 60 x 1000 = 86,400,000 ms, and the rule wants more than that. At
    // exactly this distance nothing is asked; the one millisecond after it makes the difference.
    advance(86'400'000);
    ScreenHandler::onPlayerLocalData();
    EXPECT_EQ(asked, 2) << "exactly one day is not enough";
    advance(1);
    ScreenHandler::onPlayerLocalData();
    EXPECT_EQ(asked, 3);
}

TEST(ProfilePictures, AddressesTakeOnlyDecimalIds) {
    const std::string tmpl = "http://127.0.0.1:8408/picture/{id}";
    EXPECT_EQ(FacebookProfileImageLoader::pictureUrl(tmpl, "{id}", "1234"), "http://127.0.0.1:8408/picture/1234");
    // The marker is replaced everywhere it occurs, not just the first time.
    EXPECT_EQ(FacebookProfileImageLoader::pictureUrl("http://h/{id}/p?s={id}", "{id}", "5"), "http://h/5/p?s=5");
    // Anything but digits could change the meaning of the address, as a slash, a question mark or
    // dots would. Such an id gives an empty address, not a repaired one, and an empty id is
    // refused too.
    for (const char* bad : {"", "12a", "../1", "1/2", "1?x", " 1", "-1"})
        EXPECT_EQ(FacebookProfileImageLoader::pictureUrl(tmpl, "{id}", bad), "") << bad;
    EXPECT_EQ(FacebookProfileImageLoader::pictureUrl("http://h/pic", "{id}", "1"), "") << "no marker";
}

// ---- the animated host

namespace host = services::hostService;

using testhost::FakeHost;
using testhost::FakeHostService;

TEST(HostContract, EventIdentifiersAndFields) {
    // These strings are what listeners and senders have to agree on, so they are fixed here letter
    // by letter, including their unusual spellings.
    EXPECT_STREQ(host::events::HostEvent::ANIMATION_DONE, "HOST_ANIMATION_DONE");
    EXPECT_STREQ(host::events::HostEvent::HOST_READY, "HOST_READY");
    EXPECT_STREQ(host::events::HostErrorEvent::HOST_STILL_INITIAILIZING, "HOST_STILL_INITIAILIZING");
    EXPECT_STREQ(host::events::SequenceEvent::SEQUENCE_INTERUPTED, "SEQUENCE_INTERUPTED");
    host::events::SequenceEvent done(nullptr, "HostService", "SEQUENCE_COMPLETE", nullptr, "FakeHost1", "combo", 3);
    // The copy must keep its derived type, or a receiver would lose the sequence name and view id;
    // the cast below gives null if it does not.
    auto copy = done.clone();
    auto* sequence = dynamic_cast<host::events::SequenceEvent*>(copy.get());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->sequenceName(), "combo");
    EXPECT_EQ(sequence->viewID(), 3);
    host::events::HostErrorEvent error(nullptr, "HostService", "HOST_INVALID_ACTION", nullptr, "FakeHost1", "why");
    // A cast to a reference throws when the type is wrong, so a clone that lost its type fails
    // here as well.
    EXPECT_EQ(dynamic_cast<host::events::HostErrorEvent&>(*error.clone()).detailedReason(), "why");
}

TEST(HostContract, WithoutAHostServiceNothingIsAskedAndNothingFails) {
    // Both the service and the frame are null. The request below must then leave the priority at
    // 0, since there is no host whose completion could lower it again.
    HostLink link(nullptr, nullptr, HostData{});
    link.doHostSequence("combo", 4);
    EXPECT_EQ(link.priority(), 0);
    EXPECT_EQ(link.host(), nullptr);
}

TEST(HostContract, HostDataReadsNumbersWrittenAsTextAndKeepsHugeOnesInRange) {
    // Covers each way a field may be written: text for a number, a number for text, a value far
    // outside int, text with spaces around it, and a priority of the wrong type.
    const auto d = HostData::fromConfig(Json::parse(R"({"HostName": "Dorvel", "HostEnvironment": 7, "x": "20",
        "y": 1e12, "RadiationRemoveCountForSequence": -1e12, "SequenceLose": {"name": "lose", "priority": " 4 "},
        "SequenceOdd": {"priority": true}})"));
    EXPECT_EQ(d.hostName, "Dorvel");
    EXPECT_EQ(d.hostEnvironment, "7");
    EXPECT_EQ(d.x, 20);
    // The value is held at the limit because converting a double that does not fit into an int is
    // undefined in C++.
    EXPECT_EQ(d.y, INT_MAX);
    EXPECT_EQ(d.radiationRemoveCountForSequence, INT_MIN);
    ASSERT_TRUE(d.sequence("SequenceLose"));
    EXPECT_EQ(d.sequence("SequenceLose")->priority, 4);
    // An entry without a name or a usable priority is still kept, with an empty name and priority
    // 0.
    ASSERT_TRUE(d.sequence("SequenceOdd"));
    EXPECT_EQ(d.sequence("SequenceOdd")->name, "");
    EXPECT_EQ(d.sequence("SequenceOdd")->priority, 0);
}

TEST(HostContract, ThePriorityRuleAgainstAScriptedHost) {
    const auto data = HostData::fromConfig(Json::parse(R"({"HostName": "Dorvel", "HostEnvironment": "lab", "x": 20,
        "y": 700, "SequenceCascade3": {"name": "cascade3", "priority": 2}, "SequenceCombo": {"name": "combo",
        "priority": 2}, "SequenceLose": {"name": "lose", "priority": 4}})"));
    ASSERT_TRUE(data.sequence("SequenceCombo"));
    EXPECT_EQ(data.sequence("SequenceLose")->priority, 4);
    auto service = std::make_shared<FakeHostService>();
    // The frame needs children with exactly these two names: the host goes into the holder, and
    // the mask is set on the holder, as checked below.
    auto frame = std::make_shared<rt::Sprite>();
    auto holder = std::make_shared<rt::Sprite>();
    holder->setName("hostHolder");
    auto mask = std::make_shared<rt::Sprite>();
    mask->setName("hostMask");
    frame->addChild(holder);
    frame->addChild(mask);
    HostFrame hostFrame(frame);
    HostLink link(service, &hostFrame, data);
    // The fake writes down what it was asked for: name, environment, position, language and the
    // name of the holder.
    EXPECT_EQ(service->asked, "Dorvel lab 20,700 us_en hostHolder");
    EXPECT_EQ(holder->mask().get(), mask.get());
    auto& h = *service->hostObject;
    // Before the host is ready the link listens for that event alone; the sequence events are
    // taken up afterwards.
    EXPECT_TRUE(h.listening("HOST_READY"));
    EXPECT_FALSE(h.listening("SEQUENCE_COMPLETE"));

    // Before ready the host is already asked; it may refuse.
    h.accept = false;
    link.doHostSequence("cascade3", 2);
    link.doHostSequence("combo", 2);  // an equal priority is dropped
    EXPECT_THAT(h.sequences, ElementsAre("cascade3"));
    EXPECT_EQ(link.priority(), 2) << "raised even when refused";
    // From here on the host accepts everything, so a sequence missing from the list was held back
    // by the link and not refused by the host.
    h.accept = true;

    host::events::HostEvent ready(nullptr, "HostService", "HOST_READY", "FakeHost1", nullptr);
    h.send(ready);
    EXPECT_FALSE(h.listening("HOST_READY"));
    EXPECT_TRUE(h.listening("SEQUENCE_COMPLETE"));
    // A stopped sequence does not lower the priority; a completed one does.
    host::events::SequenceEvent stopped(nullptr, "HostService", "SEQUENCE_STOPPED", nullptr, "FakeHost1", "cascade3");
    h.send(stopped);
    // The priority is still 2 from the first request, so 1 is too low and the list stays at one
    // entry.
    link.doHostSequence("combo", 1);
    EXPECT_EQ(h.sequences.size(), 1u);
    host::events::SequenceEvent complete(nullptr, "HostService", "SEQUENCE_COMPLETE", nullptr, "FakeHost1", "cascade3");
    h.send(complete);
    EXPECT_EQ(link.priority(), 0);
    // The same request as before now goes through, because completion has brought the priority
    // down to 0.
    link.doHostSequence("combo", 1);
    EXPECT_THAT(h.sequences, ElementsAre("cascade3", "combo"));
    // A higher priority, 4 against 1, interrupts without waiting for the running sequence to
    // complete.
    link.doHostSequence("lose", 4);
    EXPECT_EQ(link.priority(), 4);
    // A new level sets the priority back to 0 without any event from the host, so an unfinished
    // sequence cannot block the level's own ones.
    link.levelStarted();
    EXPECT_EQ(link.priority(), 0);
    link.cleanup();
    EXPECT_TRUE(h.listeners.empty());
}

// ---- opening a web address

TEST(WebAddress, OnlyHttpAddressesReachTheOpenerAndHeadlessRunsTraceThem) {
    std::vector<std::string> traced;
    // The first argument makes this a headless run: an accepted address is traced and counted as
    // opened, and the opener's path, which leads nowhere, is not used.
    auto navigator = std::make_shared<rt::platform::DesktopPageNavigator>(
        true, [&](const std::string& t) { traced.push_back(t); }, "/nonexistent-opener");
    rt::platform::setPageNavigator(navigator);
    EXPECT_TRUE(openStorePage("https://apps.dorvel.invalid/dorvelcat/android"));
    // Other schemes, a missing host, blanks, line breaks and a leading dash are all refused. The
    // last two matter because the address is handed to a program that could take them for options.
    // Refused addresses leave no trace, as the single entry below shows.
    for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://x/", "https://a b/", "https:///x",
                            "-h", "http://x/\n--dry"})
        EXPECT_FALSE(openStorePage(bad)) << bad;
    EXPECT_THAT(traced, ElementsAre("open address https://apps.dorvel.invalid/dorvelcat/android"));

    // A window run starts the opener; one that cannot be started reports it.
    traced.clear();
    // With false the navigator really tries to start the opener. The path does not exist, so the
    // failure must come back as false and as one traced message.
    rt::platform::setPageNavigator(std::make_shared<rt::platform::DesktopPageNavigator>(
        false, [&](const std::string& t) { traced.push_back(t); }, "/nonexistent-opener"));
    EXPECT_FALSE(openStorePage("https://apps.dorvel.invalid/x"));
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_THAT(traced[0], ::testing::HasSubstr("could not be started"));
    // The navigator is global, so it is removed for the tests that follow; without one, opening an
    // address gives false.
    rt::platform::setPageNavigator(nullptr);
    EXPECT_FALSE(openStorePage("https://apps.dorvel.invalid/x")) << "no opener in this build by default";
}

} // namespace
} // namespace quarklab

namespace quarklab {
namespace {

// The area screen's close request travels as CLOSE_GAME; on a device it
// stops the network listening and hibernates the view; clean-up stops the
// listening too.
TEST(ControllerLife, CloseGameAndTheNetworkListening) {
    rt::EventLoop loop{rt::ClockMode::Virtual};
    rt::EventLoop::install(&loop);
    // Stands in for the area screen and does nothing but keep the close action it is handed, so
    // the test can trigger it when it likes.
    struct Areas : IAreaSelectionScreen {
        std::shared_ptr<rt::Sprite> s = std::make_shared<rt::Sprite>();
        std::function<void()> close;
        std::shared_ptr<rt::DisplayObject> display() override { return s; }
        void executeAreaSection(std::function<void()> c) override { close = std::move(c); }
        void cleanup() override {}
        void clearLevels() override {}
        void getUserAreaLevelsSuccess(int) override {}
        void executeLivesWindow() override {}
        void changeStar(int) override {}
        void changeStarLS(int) override {}
    };
    auto areas = std::make_shared<Areas>();
    std::vector<std::string> seen;
    // The event's type goes into the same list as the network and hibernate calls, which makes
    // their order checkable. The suffix appears if the event bubbles or can be cancelled, and
    // would make the comparison fail.
    areas->s->addEventListener(UIEvent::CLOSE_GAME, rt::Callback::fromFunction([&](rt::Event& e) {
                                   seen.push_back(e.type() + (e.bubbles() || e.cancelable() ? " odd" : ""));
                               }));
    rt::Sprite game;
    // The handler asks through the callback each time, so changing this variable switches from web
    // to device in the middle of the test.
    bool device = false;
    // Makers and server callbacks are static; both are emptied so that nothing set elsewhere takes
    // part.
    ScreenHandler::makers = {};
    ScreenHandler::makers.areaSelection = [&] { return areas; };
    ScreenHandler::server = {};
    ScreenHandler::server.isDevice = [&] { return device; };
    ScreenHandler::server.hibernate = [&] { seen.push_back("hibernate"); };
    ScreenHandler::server.listenNetwork = [&](bool on) { seen.push_back(on ? "listen" : "stop listening"); };
    ScreenHandler::init(&game, "");
    ScreenHandler::createAreaSelectionScreen();
    ASSERT_TRUE(areas->close);
    areas->close();  // on the web: nothing happens
    device = true;
    areas->close();
    // The listening starts before any close. The first close adds only its event, while the one on
    // the device adds its event, then ends the listening, then hibernates.
    EXPECT_THAT(seen, ElementsAre("listen", "CLOSE_GAME", "CLOSE_GAME", "stop listening", "hibernate"));
    seen.clear();
    // Clean-up asks for the end of listening even though closing has already done so, so
    // listenNetwork has to accept a repeated false.
    ScreenHandler::cleanup();
    EXPECT_THAT(seen, ElementsAre("stop listening"));
    // The loop is a local variable and must be uninstalled before it goes out of scope, after
    // clean-up has run.
    rt::EventLoop::install(nullptr);
}

} // namespace
} // namespace quarklab
