// The mascot's comments: reading comments.json (the shipped file and bad
// ones), the quip pools per area, the count of uneventful moves, the
// in-game panels' slides on the virtual clock, the end-level panel, and a
// headless picture of both panels written to snapshots/quarklab/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/comments/CommentsPanel.hpp"
#include "subApplications/quarklab/constants/CommentType.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"

namespace quarklab::test {
namespace {

// The same as the shipped file's reference size. The expected sizes below are therefore the
// pictures' own, such as 520 by 640 for the end-level panel.
constexpr double SCREEN_W = 640, SCREEN_H = 960;

// Reads from the source tree, so these tests fail when an edit to the shipped file breaks what
// they expect of it.
std::string shippedFile() {
    std::ifstream in(std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/comments.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stand-in pictures drawn here (the game's art has no comment pictures yet):
// plain panels, a close mark and mascot faces of a size per kind.
rt::BitmapDataPtr testPicture(const std::string& name) {
    auto make = [](int w, int h, std::uint32_t argb) { return rt::BitmapData::create(w, h, true, argb); };
    if (name == "CommentTopBg") return make(640, 140, 0xF0123A6E);
    if (name == "CommentBottomBg") return make(640, 90, 0xF0123A6E);
    if (name == "CommentEndLevelBg") return make(520, 640, 0xF01E4F8C);
    if (name == "commentEndPanelCloseBtn") {
        auto b = make(80, 80, 0xFFD23C3C);
        b->fillRect({20, 36, 40, 8}, 0xFFFFFFFF);
        return b;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. Names that
    // begin with neither prefix get null, as for a picture that does not exist.
    const bool inGame = name.rfind("InGame", 0) == 0;
    if (!inGame && name.rfind("EndLevel", 0) != 0) return nullptr;
    const int side = inGame ? 100 : 260;
    auto b = make(side, side, 0xFF8ED16A);
    // The face is drawn in fractions of the side, so both sizes look alike. With a side of 100 the
    // left eye is at 25, 30 and is 12 wide.
    b->fillRect({side * 0.25, side * 0.3, side * 0.12, side * 0.12}, 0xFF1A1A1A);
    b->fillRect({side * 0.63, side * 0.3, side * 0.12, side * 0.12}, 0xFF1A1A1A);
    b->fillRect({side * 0.3, side * 0.65, side * 0.4, side * 0.08}, 0xFF1A1A1A);
    return b;
}

class Comments : public ::testing::Test {
protected:
    // The loop is installed before a test can create a panel, whose slides and waits run on it.
    // Area 1 is set because an uneventful move names no area: the quip it brings is checked
    // against the pool of area 1.
    void SetUp() override {
        rt::EventLoop::install(&loop);
        rt::Random::clearScript();
        CommentsData::setImageSource([this](const std::string& name, bool keepAspect) {
            // Each request is recorded with its keepAspect flag, as in "InGame01/keep", so a test
            // can check both which picture was asked for and how.
            asked.push_back(name + (keepAspect ? "/keep" : "/free"));
            return testPicture(name);
        });
        DataModel::setCurrentAreaId(1);
    }
    // The panel goes first, while the comment data and the loop it uses are still there. The image
    // source holds this fixture's address and the data is static, so it must be cleared before the
    // fixture ends. The random script is cleared so that no leftover values steer the next test.
    void TearDown() override {
        if (panel) panel->destroy();
        panel.reset();
        CommentsData::destroy();
        CommentsData::setImageSource(nullptr);
        rt::Random::clearScript();
        rt::EventLoop::install(nullptr);
    }

    void loadShipped() { ASSERT_TRUE(CommentsData::load(shippedFile()).ok()); }
    // The environment's device flag keeps its default, which the end-level test relies on for the
    // close mark of a device. The end action only counts, so a test can tell a missing call from a
    // repeated one.
    void makePanel() {
        CommentsEnvironment env;
        env.screenWidth = SCREEN_W;
        env.screenHeight = SCREEN_H;
        panel = std::make_shared<CommentsPanel>([this] { ++endActions; }, env);
    }
    // Time is virtual: the loop runs whatever falls due within the span and does not really wait.
    // Tests can therefore check single milliseconds.
    void advance(int ms) { loop.runUntil(loop.now() + ms); }
    // The panel shows and hides its parts by adding and removing them as children, so the parent
    // tells whether a part is on screen.
    bool showing(const std::shared_ptr<rt::Sprite>& part) const { return part->parent() == panel.get(); }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<CommentsPanel> panel;
    std::vector<std::string> asked;
    int endActions = 0;
};

// ---- reading the file

TEST_F(Comments, ShippedFileIsReadWhole) {
    loadShipped();
    EXPECT_TRUE(CommentsData::commentsLoaded());
    EXPECT_EQ(CommentsData::closeButtonAssetName(), "commentEndPanelCloseBtn");
    EXPECT_DOUBLE_EQ(CommentsData::closeButtonScale(), 0.5);
    EXPECT_EQ(CommentsData::layoutBuffer(), 5);
    EXPECT_EQ(CommentsData::panelColor(), 0x012035u);
    EXPECT_EQ(CommentsData::textColor(), 0xFFFFFFu);
    EXPECT_EQ(CommentsData::panelDisplayTime(), 3000);
    EXPECT_EQ(CommentsData::panelSlideType(), "easeIn");
    EXPECT_DOUBLE_EQ(CommentsData::panelSizeTop(), 0.22);
    EXPECT_DOUBLE_EQ(CommentsData::panelSizeBottom(), 0.10);
    EXPECT_DOUBLE_EQ(CommentsData::panelSlideSpeed(), 0.5);
    EXPECT_EQ(CommentsData::referenceWidth(), 640);
    EXPECT_EQ(CommentsData::referenceHeight(), 960);
    EXPECT_EQ(CommentsData::textSize(), 40);
    EXPECT_EQ(CommentsData::uneventfulMovesMax(), 10);
    // Area 1 has quips of every type, each with two lines.
    for (const char* type : {CommentType::USE_HAIR_BALL, CommentType::COMBO, CommentType::COMBO_HAIR_BALL,
                             CommentType::CASCADE, CommentType::NO_COMMENT, CommentType::END_LEVEL_SUCCESS,
                             CommentType::END_LEVEL_FAIL}) {
        const auto& pool = CommentsData::getPool(1, type);
        ASSERT_FALSE(pool.empty()) << type;
        for (const auto& quip : pool) EXPECT_TRUE(!quip.top.empty() && !quip.bottom.empty()) << type;
    }
    // Every picture name is one of the listed mascot pictures.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(CommentsData::getRandomImage(true));
    for (const auto& name : asked) EXPECT_TRUE(name.rfind("InGame0", 0) == 0 && name.ends_with("/keep")) << name;

    CommentsData::destroy();
    // Without data the getters give zeros and empty results instead of failing, so the panel can
    // ask them at any time.
    EXPECT_FALSE(CommentsData::commentsLoaded());
    EXPECT_EQ(CommentsData::panelColor(), 0u);
    EXPECT_EQ(CommentsData::textColor(), 0u);
    EXPECT_EQ(CommentsData::panelSlideSpeed(), 0);
    EXPECT_FALSE(CommentsData::getRandomLevelSuccessComment(1));
    EXPECT_FALSE(CommentsData::getRandomImage(false));
    CommentsData::destroy();  // nothing loaded: nothing happens
}

TEST_F(Comments, MissingOrBadFilesAreRefusedWithAReason) {
    const struct {
        const char* text;
        // Part of the expected message. The parser's own wording around it may change without
        // breaking the test.
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"AreaComments\": {", "not valid JSON"},
        {"[1, 2]", "does not hold a JSON object"},
        {"{\"BgTop\": \"CommentTopBg\"}", "no \"AreaComments\" object"},
        {"{\"AreaComments\": [\"area_1\"]}", "no \"AreaComments\" object"},
    };
    // The asset object hands out no text for a file that is missing.
    auto missing = CommentsData::load(services::assetLoaderService::interfaces::LoadedAsset());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().describe(), "the comments file comments.json is missing");
    EXPECT_FALSE(CommentsData::commentsLoaded());
    // An asset that does hold text loads like a plain string, so the refusal above comes from the
    // missing text and not from the asset type.
    EXPECT_TRUE(CommentsData::load(services::assetLoaderService::interfaces::LoadedAsset(shippedFile())).ok());
    EXPECT_TRUE(CommentsData::commentsLoaded());
    CommentsData::destroy();
    for (const auto& c : cases) {
        auto loaded = CommentsData::load(std::string(c.text));
        ASSERT_FALSE(loaded.ok()) << c.text;
        const std::string fault = loaded.error().describe();
        EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
        // The file name must be in the message as well, so a log line says which file to mend.
        EXPECT_NE(fault.find("comments.json"), std::string::npos) << fault;
        EXPECT_FALSE(CommentsData::commentsLoaded()) << c.text;
    }
    // Without data nothing is shown and nothing breaks; the end of a level
    // does not wait on a quip that is not there.
    makePanel();
    // An in-game comment without data is simply skipped. The end-level call has to run its end
    // action at once, because the game moves on from there; hence endActions is 1 with nothing
    // shown.
    panel->showInGameComment(1, CommentType::COMBO);
    panel->showEndLevelComment(1, true);
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_EQ(endActions, 1);
    // Thirty moves pass any limit the data could have left behind, 10 in the shipped file, and
    // still bring no panel.
    for (int i = 0; i < 30; ++i) CommentsData::onUneventfulMove();
    EXPECT_EQ(panel->numChildren(), 0);
}

// ---- pools

TEST_F(Comments, PoolsGrowWithTheAreaByTheKeysLastDigit) {
    // init takes a parsed value and skips the checks of load, so the test can give it just the
    // areas it needs.
    CommentsData::init(rt::json::parse(R"({"AreaComments": {
        "area_1": {"combo": [{"top": "a1", "bottom": "-"}]},
        "area_2": {"combo": [{"top": "a2", "bottom": "-"}], "cascade": [{"top": "c2", "bottom": "-"}]},
        "area_3": {"combo": [{"top": "a3", "bottom": "-"}]},
        "area_10": {"combo": [{"top": "a10", "bottom": "-"}]},
        "area_12": {"combo": [{"top": "a12", "bottom": "-"}]},
        "area_x": {"combo": [{"top": "ax", "bottom": "-"}]}}})")
                           .value());
    // A multiset ignores the order of the pool but still shows a quip that was added twice.
    auto tops = [](int area, const char* type) {
        std::multiset<std::string> out;
        for (const auto& q : CommentsData::getPool(area, type)) out.insert(q.top);
        return out;
    };
    // A key ending in 0 or in no digit joins every pool; area_12 counts as 2.
    EXPECT_EQ(tops(1, "combo"), (std::multiset<std::string>{"a1", "a10", "ax"}));
    // The last digit of each key is compared with the area. For area 2 the digits are 1, 2, 0 for
    // area_10 and 2 for area_12, none above 2, and area_x has no digit. area_3 is left out because
    // 3 is greater than 2.
    EXPECT_EQ(tops(2, "combo"), (std::multiset<std::string>{"a1", "a2", "a10", "a12", "ax"}));
    EXPECT_EQ(tops(3, "combo"), (std::multiset<std::string>{"a1", "a2", "a3", "a10", "a12", "ax"}));
    EXPECT_EQ(tops(1, "cascade"), std::multiset<std::string>{});
    EXPECT_EQ(tops(2, "cascade"), std::multiset<std::string>{"c2"});
    // The pool for area 2 and "combo" already exists at this point, so the six further requests
    // must leave the count as it is.
    const int built = CommentsData::poolsBuilt();
    tops(2, "combo");
    for (int i = 0; i < 5; ++i) CommentsData::getRandomInGameCommentWithType(2, "combo");
    EXPECT_EQ(CommentsData::poolsBuilt(), built);  // built once per area and type
    // An empty pool gives an empty result and not a default quip, and callers have to check for
    // it.
    EXPECT_FALSE(CommentsData::getRandomInGameCommentWithType(1, "cascade"));
    EXPECT_FALSE(CommentsData::getRandomLevelFailComment(3));

    // The draw is floor(random * length): every quip can come up.
    ASSERT_TRUE(rt::Random::script({0.0, 0.999, 0.5}));
    const auto& pool = CommentsData::getPool(2, "combo");
    // The pool has five quips, so the scripted values pick floor(0.0 * 5) = 0, floor(0.999 * 5) =
    // 4 and floor(0.5 * 5) = 2: the first, the last and the middle one. The values are used up in
    // order, so no other draw may come in between.
    EXPECT_EQ(CommentsData::getRandomInGameCommentWithType(2, "combo")->top, pool.front().top);
    EXPECT_EQ(CommentsData::getRandomInGameCommentWithType(2, "combo")->top, pool.back().top);
    EXPECT_EQ(CommentsData::getRandomInGameCommentWithType(2, "combo")->top, pool[2].top);
}

// ---- uneventful moves and when a comment shows

TEST_F(Comments, TenthQuietMoveBringsANoCommentQuip) {
    loadShipped();
    makePanel();
    // The shipped limit is 10, so nine moves must only count.
    for (int i = 0; i < 9; ++i) CommentsData::onUneventfulMove();
    EXPECT_FALSE(panel->isInGamePanelVisible());
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 9);
    // The tenth move reaches the limit. The panel shows a quip, and showing it sets the count back
    // to 0.
    CommentsData::onUneventfulMove();
    ASSERT_TRUE(panel->isInGamePanelVisible());
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 0);
    std::set<std::string> quiet;
    // The draw is random here, so the test checks that the text belongs to the pool and not which
    // quip it is.
    for (const auto& q : CommentsData::getPool(1, CommentType::NO_COMMENT)) quiet.insert(q.top);
    EXPECT_TRUE(quiet.count(panel->topField()->text())) << panel->topField()->text();
    // A comment takes 500 ms to slide in, 3000 ms of display and 500 ms to slide out: 4000 ms in
    // all.
    advance(4000);
    EXPECT_FALSE(panel->isInGamePanelVisible());

    // A combination comment in between starts the count again.
    for (int i = 0; i < 6; ++i) CommentsData::onUneventfulMove();
    panel->showInGameComment(1, CommentType::COMBO);
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 0);
    advance(4000);
    // Without the restart the count would go on from 6 and reach 10 at the fourth of these moves.
    // Starting from 0 it ends at 9, one short of the limit.
    for (int i = 0; i < 9; ++i) CommentsData::onUneventfulMove();
    EXPECT_FALSE(panel->isInGamePanelVisible());
}

TEST_F(Comments, RequestWhileShowingIsDroppedAndKeepsTheCount) {
    loadShipped();
    makePanel();
    // Showing this comment puts the count at 0, so the twelve moves that follow can be read off
    // exactly.
    panel->showInGameComment(1, CommentType::CASCADE);
    const std::string first = panel->topField()->text();
    for (int i = 0; i < 12; ++i) CommentsData::onUneventfulMove();  // no-comment asks are dropped
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 12);
    // A dropped request must change neither the text on screen nor the count; only a comment that
    // is really shown starts the count again.
    panel->showInGameComment(1, CommentType::COMBO);
    EXPECT_EQ(panel->topField()->text(), first);
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 12);
    advance(4000);
    // At the limit already: the next settled move asks again and is shown.
    CommentsData::onUneventfulMove();
    // The count stood at 12, so this thirteenth move is past the limit of 10. The moves must
    // compare with "at least", since a test for exactly 10 would never match again after a dropped
    // request.
    EXPECT_TRUE(panel->isInGamePanelVisible());
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 0);
}

// ---- the in-game panels on the virtual clock

TEST_F(Comments, InGamePanelsSlideInStayAndSlideOut) {
    loadShipped();
    makePanel();
    panel->showInGameComment(1, CommentType::COMBO);
    auto top = panel->topPanel(), bottom = panel->bottomPanel();
    ASSERT_TRUE(showing(top) && showing(bottom));
    const double topH = top->height(), bottomH = bottom->height();
    // Both panels start just outside the screen, the top one above it by its own height and the
    // bottom one directly below the lower edge.
    EXPECT_DOUBLE_EQ(top->y(), -topH);
    EXPECT_DOUBLE_EQ(bottom->y(), SCREEN_H);
    EXPECT_EQ(top->x(), 0);
    // easeIn: a quarter of the way at half time (within one 16 ms step).
    advance(250);
    // easeIn moves by the square of the elapsed share: 0.5 * 0.5 = 0.25 of the way at half time. A
    // top panel 140 high would stand at -105 by then.
    EXPECT_NEAR(top->y(), -topH * 0.75, 4.0);
    EXPECT_NEAR(bottom->y(), SCREEN_H - bottomH * 0.25, 4.0);
    advance(250);
    EXPECT_DOUBLE_EQ(top->y(), 0);
    EXPECT_DOUBLE_EQ(bottom->y(), SCREEN_H - bottomH);
    // The display time starts when the slide in has ended, so it runs from 500 to 3500 ms and the
    // panels are still in place here.
    advance(3000);  // the display time
    EXPECT_DOUBLE_EQ(top->y(), 0);
    EXPECT_TRUE(panel->isInGamePanelVisible());
    advance(250);
    // The way out uses the same curve, so half its time moves the panel out by a quarter of its
    // height.
    EXPECT_NEAR(top->y(), -topH * 0.25, 4.0);
    // The steps so far add up to 250 + 250 + 3000 + 250 + 249 = 3999 ms, one before the end.
    advance(249);
    EXPECT_TRUE(showing(top));
    advance(1);  // 4 s in all
    EXPECT_FALSE(showing(top) || showing(bottom));
    EXPECT_FALSE(panel->isInGamePanelVisible());
}

TEST_F(Comments, TopLineWrapsOnlyWhenWiderThanTheRoomBesideThePicture) {
    CommentsData::init(rt::json::parse(shippedFile()).value());
    auto file = rt::json::parse(shippedFile()).value();
    // Only the quips are replaced. Sizes, colours and times stay those of the shipped file, so the
    // numbers below still apply.
    file["AreaComments"] = rt::json::parse(R"({"area_1": {
        "combo": [{"top": "Hi!", "bottom": "Short"}],
        "cascade": [{"top": "This first line is far too long to fit beside the little mascot picture", "bottom": "x"}]}})")
                               .value();
    CommentsData::init(file);
    makePanel();
    const double bgW = 640, buffer = 5;
    panel->showInGameComment(1, CommentType::COMBO);
    auto field = panel->topField();
    auto picture = panel->topPicture();
    EXPECT_EQ(picture->x(), buffer * 2);
    const double right = picture->x() + picture->width();
    EXPECT_EQ(field->numLines(), 1);
    EXPECT_NEAR(field->x(), right + (bgW - right - field->width()) * 0.5, 0.01);
    EXPECT_NEAR(panel->bottomField()->x() + panel->bottomField()->width() * 0.5, bgW * 0.5, 0.5);
    // The first comment has to be gone before the next request, which would otherwise be dropped.
    advance(4000);

    panel->showInGameComment(1, CommentType::CASCADE);
    EXPECT_GT(field->numLines(), 1);
    // A wrapped line fills the room beside the picture less two buffers. With the picture ending
    // at 110 that is 640 - (110 + 10) = 520.
    EXPECT_NEAR(field->width(), bgW - (right + buffer * 2), 0.01);
    EXPECT_GE(field->x(), right);
    EXPECT_LE(field->x() + field->width(), bgW);
}

// ---- the end-level panel

TEST_F(Comments, EndLevelPanelIsCentredAndAPressAnywhereLeadsOn) {
    loadShipped();
    makePanel();
    for (int i = 0; i < 4; ++i) CommentsData::onUneventfulMove();
    // Leaves the in-game panels on screen, so the check on the child index below shows that the
    // end-level panel is laid over them.
    panel->showInGameComment(1, CommentType::COMBO);  // in-game panels may be showing
    panel->showEndLevelComment(1, false);
    auto end = panel->endLevelPanel();
    ASSERT_TRUE(showing(end));
    EXPECT_EQ(panel->getChildIndex(end.get()), panel->numChildren() - 1);
    EXPECT_EQ(CommentsData::uneventfulMovesCount(), 0);
    // (640 - 520) / 2 = 60 from the left and (960 - 640) / 2 = 160 from the top.
    EXPECT_DOUBLE_EQ(end->x(), (SCREEN_W - 520) * 0.5);
    EXPECT_DOUBLE_EQ(end->y(), (SCREEN_H - 640) * 0.5);
    std::set<std::string> fails;
    for (const auto& q : CommentsData::getPool(1, CommentType::END_LEVEL_FAIL)) fails.insert(q.top);
    EXPECT_TRUE(fails.count(panel->endTopField()->text()));
    // Close mark on a device: right edge at 96.5 % of the panel, 3 % down.
    auto mark = panel->closeMark();
    EXPECT_DOUBLE_EQ(mark->width(), 40);
    // 520 * 0.965 = 501.8 for the right edge, and 640 * 0.03 = 19.2 for the top.
    EXPECT_NEAR(mark->x() + mark->width(), 520 * (1 - 0.035), 0.01);
    EXPECT_NEAR(mark->y(), 640 * 0.03, 0.01);
    // The picture is centred; the top line sits above it, the bottom below.
    auto picture = panel->endPicture();
    EXPECT_NEAR(picture->x() + picture->width() * 0.5, 260, 0.01);
    EXPECT_LT(panel->endTopField()->y() + panel->endTopField()->height(), picture->y());
    EXPECT_GT(panel->endBottomField()->y(), picture->y() + picture->height());
    EXPECT_EQ(endActions, 0);

    // A press far from the close mark (bottom left of the panel).
    rt::MouseEvent press(rt::MouseEvent::CLICK);
    // Child 0 is the panel's background. The click goes to it and not to the close mark, so the
    // whole panel has to listen for it.
    auto background = end->getChildAt(0);
    background->dispatchEvent(press);
    EXPECT_FALSE(showing(end));
    // One press runs the end action exactly once; a second call would lead the game on twice.
    EXPECT_EQ(endActions, 1);
}

TEST_F(Comments, OnTheWebTheCloseMarkAndBottomLineSitDifferently) {
    loadShipped();
    CommentsEnvironment env;
    env.screenWidth = SCREEN_W;
    env.screenHeight = SCREEN_H;
    env.isDevice = false;
    panel = std::make_shared<CommentsPanel>([this] { ++endActions; }, env);
    panel->showEndLevelComment(1, true);
    auto mark = panel->closeMark();
    // 520 * 0.973 = 505.96, and 640 * 0.015 = 9.6: the mark sits nearer to the corner than on a
    // device.
    EXPECT_NEAR(mark->x() + mark->width(), 520 * (1 - 0.027), 0.01);
    EXPECT_NEAR(mark->y(), 640 * 0.015, 0.01);
    auto picture = panel->endPicture();
    auto bottom = panel->endBottomField();
    const double pictureBottom = picture->y() + picture->height();
    EXPECT_NEAR(bottom->y(), pictureBottom + (640 - pictureBottom - bottom->height()) * 0.5, 0.01);
}

TEST_F(Comments, NothingShowsAfterDestroyOrWithoutQuips) {
    loadShipped();
    makePanel();
    // Neither the area nor the type has quips in the file, so the pool is empty and the request
    // has no effect.
    panel->showInGameComment(7, "no_such_type");
    EXPECT_FALSE(panel->isInGamePanelVisible());
    // An area without end-level quips goes straight on, once per level end.
    CommentsData::destroy();
    CommentsData::init(rt::json::parse(R"({"AreaComments": {"area_1": {"combo": [{"top": "a", "bottom": "b"}]}}})").value());
    // There is nothing to press when no quip exists, so each call runs the end action itself: two
    // calls, two counts, and the panel is never attached.
    panel->showEndLevelComment(1, true);
    panel->showEndLevelComment(1, false);
    EXPECT_EQ(endActions, 2);
    EXPECT_EQ(panel->endLevelPanel()->parent(), nullptr);
    // Cleared so that the final check counts only what happens after destroy().
    endActions = 0;
    CommentsData::destroy();
    loadShipped();
    panel->showInGameComment(1, CommentType::COMBO);
    // The slide ends at 500 ms, so at 600 ms the display wait is pending, which is the moment when
    // a late callback could bring parts back.
    advance(600);  // slid in, waiting
    // destroy() is final for this panel. Later requests show nothing, and an end-level request
    // does not run the end action either, since the game has left the level.
    panel->destroy();
    EXPECT_EQ(panel->numChildren(), 0);
    advance(5000);  // the pending wait and slides do nothing
    EXPECT_EQ(panel->numChildren(), 0);
    panel->showInGameComment(1, CommentType::COMBO);
    panel->showEndLevelComment(1, true);
    for (int i = 0; i < 20; ++i) CommentsData::onUneventfulMove();
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_EQ(endActions, 0);

    // A newer layer takes over the uneventful action.
    makePanel();
    // Ten moves reach the limit whatever count the destroyed panel left behind, and the quip must
    // appear on the new panel.
    for (int i = 0; i < 10; ++i) CommentsData::onUneventfulMove();
    EXPECT_TRUE(panel->isInGamePanelVisible());
}

// ---- a picture of both panels

TEST_F(Comments, PanelsDrawnHeadless) {
    loadShipped();
    makePanel();
    // With 0.0 a draw takes entry floor(0 * n) = 0, so the scripted draws pick first entries and
    // the picture is the same on each run.
    ASSERT_TRUE(rt::Random::script({0.0, 0.0, 0.0, 0.0}));
    panel->showInGameComment(1, CommentType::COMBO);
    // At 1000 ms the in-game panels have finished sliding and still have 2500 ms to stay, so both
    // are at rest when the picture is taken.
    advance(1000);
    panel->showEndLevelComment(1, true);
    auto image = rt::BitmapData::create(static_cast<int>(SCREEN_W), static_cast<int>(SCREEN_H), true, 0xFF0B1A4A);
    rt::Renderer().renderToBitmap(*panel, *image, {}, nullptr, true);
    // Without the build folder in the environment the picture goes below /tmp, so the test also
    // runs outside the build's own test runner.
    const char* build = std::getenv("DORVEL_BINARY_DIR");
    const std::filesystem::path dir = std::filesystem::path(build ? build : "/tmp") / "snapshots" / "quarklab";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(rt::savePng(*image, (dir / "comments_panels.png").string()));

    // Top panel at the top edge, bottom panel at the bottom edge, the
    // end-level panel in the middle; white text drawn in each.
    auto whiteIn = [&](int x0, int y0, int x1, int y1) {
        // Counts pure white pixels in a rectangle whose right and lower edges are excluded. Alpha
        // is masked off, and the blended edge pixels of letters do not count, which is why the
        // checks ask only for more than 30.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((image->getPixel32(x, y) & 0xFFFFFF) == 0xFFFFFF) ++n;
        return n;
    };
    const std::uint32_t corner = image->getPixel32(5, 5);
    // The point 5, 5 lies left of the mascot picture, so it shows the bare top background. That
    // colour has alpha 0xF0 and lets a little of the dark base through: blue is about 110 * 0.94 +
    // 74 * 0.06 = 108 instead of 110, hence the tolerance of 4.
    EXPECT_NEAR(static_cast<int>(corner & 0xFF), 0x6E, 4);
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 0xFF), 0x3A, 4);
    // Starts at x = 120 to leave out the mascot picture, which begins at 10 and is 100 wide.
    EXPECT_GT(whiteIn(120, 0, 640, 140), 30);
    // The bottom background is 90 high, so it begins at 960 - 90 = 870.
    EXPECT_GT(whiteIn(0, 870, 640, 960), 30);
    // The end-level panel spans x from 60 to 580 and begins at y = 160, so this is its upper part.
    EXPECT_GT(whiteIn(60, 160, 580, 300), 30);
}

} // namespace
} // namespace quarklab::test
