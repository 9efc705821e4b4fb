// The splash and instructions screens on the shipped button art, on the web
// and on a device: layouts read back from the scene, presses, pages and
// swipes, the touch mode, failures and early ends. Snapshots go to
// build/tests/snapshots/nimboComponentLibrary/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/display/Multitouch.hpp"
#include "runtime/text/PushButton.hpp"
#include "runtime/text/TextField.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/GameInstructionsScreen.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/SplashScreen.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"

namespace ncltest {
namespace {

using ::testing::ElementsAre;
using utilities::nimboComponentLibrary::componentsForGames::GameInstructionsScreen;
using utilities::nimboComponentLibrary::componentsForGames::SplashScreen;
using utilities::nimboComponentLibrary::componentsForGames::events::InstructionsScreenEvent;
using utilities::nimboComponentLibrary::componentsForGames::events::SplashScreenEvent;

// A rounded panel with a gradient from top to bottom. Its exact size is what the layout checks
// calculate with.
std::shared_ptr<rt::Sprite> panel(double w, double h, std::uint32_t top, std::uint32_t bottom) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginGradientFill(rt::GradientType::Linear, {top, bottom}, {1, 1}, {0, 255},
                                    rt::createGradientBox(w, h, 1.5707963267948966));
    s->graphics().drawRoundRect(0, 0, w, h, 24, 24);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<rt::TextField> label(const std::string& name, const std::string& text, double x, double y,
                                     double size) {
    auto f = std::make_shared<rt::TextField>();
    f->setName(name);
    rt::TextFormat format;
    format.font = "Impact";
    format.size = size;
    format.color = 0xFFFFFF;
    f->setDefaultTextFormat(format);
    f->setText(text);
    f->setX(x);
    f->setY(y);
    // The fixed width counts towards the bounds the screens measure, so a label must end inside
    // its panel: the title at x 230 reaches 710 of 760, and a cell's text at x 20 reaches exactly
    // 500 of 500.
    f->setWidth(480);
    f->setHeight(size * 1.5);
    return f;
}

// Records the events a screen sends, by identifier and in order. The callback captures `this`, so
// an object of this type has to stay where it was made; the fixtures hold it as a member.
struct Heard {
    std::vector<std::string> ids;
    std::string prefix;
    rt::Callback callback = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* event = dynamic_cast<base::FrameworkEventBase*>(&e);
        // Cuts by length alone, without comparing, so `prefix` must be set before the first event.
        // "SplashScreenEvent_ready" becomes "ready".
        ids.push_back(event->eventIdentifier().substr(prefix.size()));
    });
    // Hands over what was heard since the last call and starts afresh, so each expectation covers
    // only the steps just before it.
    std::vector<std::string> take() {
        auto out = std::move(ids);
        // A moved-from vector is not guaranteed to be empty, hence the clear().
        ids.clear();
        return out;
    }
};

// Splash screen tests, starting with the library loaded and the stage in its web size.
class SplashTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        startReadyLibrary();
        heard.prefix = "SplashScreenEvent_";
    }
    std::shared_ptr<SplashScreen> makeScreen() {
        auto s = std::dynamic_pointer_cast<SplashScreen>(library->gameSplashScreen());
        // Listeners are attached before the caller can run loadScreen(), which sends READY at once
        // when the skins are already loaded.
        for (const char* t : {SplashScreenEvent::READY, SplashScreenEvent::PLAY_BUTTON_CLICKED,
                              SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED, SplashScreenEvent::CLOSE_BUTTON_CLICKED,
                              SplashScreenEvent::BACK_TO_ARCADE_BUTTON_CLICKED, SplashScreenEvent::LOAD_ERROR})
            s->addEventListener(t, heard.callback);
        return s;
    }
    // The game's splash art: a title panel with the three device holders.
    std::shared_ptr<rt::Sprite> art() {
        auto bg = panel(760, 640, 0x2346B8, 0x3A1C71);
        bg->addChild(label("title", "QUARK LAB", 230, 120, 64));
        for (int i = 1; i <= 3; ++i) {
            auto holder = std::make_shared<rt::Sprite>();
            holder->setName("btnHolder" + std::to_string(i));
            holder->setX(255);
            // The holders stand at y 280, 380 and 480. At x 255 a push button 250 wide is centred
            // on the panel: 255 + 125 is half of 760.
            holder->setY(280 + 100 * (i - 1));
            bg->addChild(holder);
        }
        return bg;
    }
    Heard heard;
};

TEST_F(SplashTest, WebButtonsStandOnTheBackgroundAndEachReleaseCounts) {
    auto screen = makeScreen();
    auto bg = art();
    screen->loadScreen(bg);
    // Nothing may be reported yet: on this first use the skins are still loading.
    EXPECT_TRUE(heard.take().empty());
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    addBackdrop();
    // The screen places its buttons in the caller's art, so it is the art that goes on stage, not
    // the screen.
    core.launcher->addChild(bg);
    auto play = screen->playButton(), help = screen->instructionsButton();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(play->parent(), bg.get());
    EXPECT_EQ(help->parent(), bg.get());
    EXPECT_EQ((rt::Point{play->x(), play->y()}), (rt::Point{300, 430}));
    // The buttons are 40 high, so this one begins where Play ends: 430 + 40.
    EXPECT_EQ((rt::Point{help->x(), help->y()}), (rt::Point{300, 470}));
    const std::string dump = rt::dumpScene(*bg);
    EXPECT_THAT(dump, ::testing::HasSubstr("x=300 y=430"));
    EXPECT_THAT(dump, ::testing::HasSubstr("x=300 y=470"));
    EXPECT_THAT(dump, ::testing::HasSubstr("text=\"Play\""));
    // The over skin is built but hidden. Its stage position equals the button's because the art
    // stands at the stage's origin.
    EXPECT_THAT(dump, ::testing::HasSubstr("name=skinOver x=0 y=0 w=180 h=40 stage=300,430,180,40 visible=0"));
    // The close button exists but is shown nowhere.
    ASSERT_NE(screen->closeButton(), nullptr);
    EXPECT_EQ(dynamic_cast<rt::DisplayObject*>(screen->closeButton().get())->parent(), nullptr);
    auto* playButton = dynamic_cast<NimboButton*>(play.get());
    EXPECT_EQ(playButton->labelTextField()->text(), "Play");
    EXPECT_EQ(dynamic_cast<NimboButton*>(help.get())->labelTextField()->text(), "Instructions");
    snapshot("splash_web");

    // Pressed twice with the log emptied in between, to show that Play reports every release and
    // not just the first.
    clickAt(centreOf(*playButton->instance()));
    EXPECT_THAT(heard.take(), ElementsAre("playButtonClicked"));
    clickAt(centreOf(*playButton->instance()));
    EXPECT_THAT(heard.take(), ElementsAre("playButtonClicked"));
    clickAt(centreOf(*dynamic_cast<NimboButton*>(help.get())->instance()));
    EXPECT_THAT(heard.take(), ElementsAre("instructionsButtonClicked"));

    // A second screen finds the skins loaded: READY inside loadScreen.
    auto second = makeScreen();
    // The flags ask for the play and the instructions button in that order, so this screen has no
    // instructions button.
    second->loadScreen(art(), true, false);
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    EXPECT_EQ(second->instructionsButton(), nullptr);

    // Ends the screen, takes the caller's art off the stage and the buttons off the art, and
    // removes both from the library. The local pointers keep the objects alive for the checks.
    screen->destroy();
    EXPECT_EQ(bg->parent(), nullptr);
    EXPECT_EQ(play->parent(), nullptr);
    EXPECT_FALSE(library->hasComponent(screen.get()));
    EXPECT_FALSE(library->hasComponent(dynamic_cast<utilityBase::IUtilityObjectBase*>(play.get())));
}

// On a device the web buttons are still made but get no parent; push buttons in the art's three
// holders take their place.
TEST_F(SplashTest, DeviceReplacesTheWebButtonsWithPushButtons) {
    setDevice(true, 640, 1136);
    auto screen = makeScreen();
    auto bg = art();
    screen->loadScreen(bg);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    EXPECT_EQ(screen->playButton()->parent(), nullptr);
    EXPECT_EQ(screen->instructionsButton()->parent(), nullptr);
    // On the stage, inside a parent at half size: as large as the screen
    // allows and never stretched, one side meeting the screen, the other
    // within it.
    const double naturalRatio = bg->width() / bg->height();
    // The half-size parent shows that the fit is calculated on stage and not from the art's own
    // scale. The art is 760 by 640, so at 640 wide it is about 539 high; the width meets the
    // screen, and its own scale must be about 1.68 to make up for the 0.5.
    auto half = std::make_shared<rt::Sprite>();
    half->setScaleX(0.5);
    half->setScaleY(0.5);
    half->addChild(bg);
    core.launcher->addChild(half);
    const rt::Rect box = bg->getBounds(bg->stage());
    EXPECT_NEAR(box.width / box.height, naturalRatio, 0.001);
    EXPECT_LE(box.width, 640.5);
    EXPECT_LE(box.height, 1136.5);
    EXPECT_TRUE(std::abs(box.width - 640) < 0.5 || std::abs(box.height - 1136) < 0.5) << box.width << "x" << box.height;
    EXPECT_NEAR(bg->scaleX(), bg->scaleY(), 1e-9);
    const char* labels[] = {"Play", "Instructions", "Arcade"};
    // Holders are numbered from 1 and push buttons from 0, so button i sits in holder i + 1.
    for (int i = 0; i < 3; ++i) {
        auto* holder = bg->getChildByName("btnHolder" + std::to_string(i + 1))->asContainer();
        ASSERT_EQ(holder->numChildren(), 1);
        auto* push = screen->devicePushButton(i);
        ASSERT_NE(push, nullptr);
        EXPECT_EQ(holder->getChildAt(0), push);
        EXPECT_EQ(push->label(), labels[i]);
        ASSERT_NE(push->skin(), nullptr);
        // Measured inside the button, so the scaling of the art doesn't change these numbers.
        EXPECT_NEAR(push->skin()->width(), 250, 0.01);
        EXPECT_NEAR(push->skin()->height(), 80, 0.01);
    }
    snapshot("splash_device");
    // The art holds only the push buttons, no web button.
    const std::string dump = rt::dumpScene(*bg);
    EXPECT_THAT(dump, ::testing::HasSubstr("PushButton"));
    EXPECT_THAT(dump, ::testing::Not(::testing::HasSubstr("labelText")));
    // Play and Arcade are pressed twice each, then Instructions once. The list below has Play
    // twice but Arcade only once: the second press of Arcade reports nothing.
    for (int twice = 0; twice < 2; ++twice) {
        clickAt(centreOf(*screen->devicePushButton(0)));
        clickAt(centreOf(*screen->devicePushButton(2)));
    }
    clickAt(centreOf(*screen->devicePushButton(1)));
    EXPECT_THAT(heard.take(), ElementsAre("playButtonClicked", "BackToArcadeButtonClicked", "playButtonClicked",
                                          "instructionsButtonClicked"));
}

TEST_F(SplashTest, NoButtonsWantedAndFailuresAndEarlyEnds) {
    setDevice(true, 640, 1136);
    auto screen = makeScreen();
    auto bg = art();
    // Taken before loading, to show that with both buttons switched off the art gets no new
    // children.
    const int children = bg->numChildren();
    screen->loadScreen(bg, false, false);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    EXPECT_EQ(bg->numChildren(), children);
    EXPECT_EQ(bg->width(), 760);  // not stretched
    // The getters answer null for buttons that were not asked for.
    EXPECT_EQ(screen->devicePushButton(0), nullptr);
    EXPECT_EQ(screen->playButton(), nullptr);

    // Destroyed before loadScreen: it only leaves the registry.
    auto unused = makeScreen();
    unused->destroy();
    EXPECT_FALSE(library->hasComponent(unused.get()));

    // The close button's skin file is missing: LOAD_ERROR, never READY.
    restart();  // the skin factory has loaded that file: a new run without it
    // Must come after restart(), which copies the shipped files anew and would bring this one
    // back, and before the screen asks for it.
    removeFile("utilities/assets/closeButton/CloseButton.skin");
    auto broken = makeScreen();
    broken->loadScreen(art());
    settle();
    // The exact list also shows that READY did not follow the error.
    EXPECT_THAT(heard.take(), ElementsAre("loadError"));
}

// Instructions screen tests, starting with the library loaded and the stage in its web size.
class InstructionsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        startReadyLibrary();
        heard.prefix = "InstructionsScreenEvent_";
    }
    // Makes a screen with `cells` numbered cells. Cells and the back button setting are given
    // before loadScreen(), which builds the pages and the layout from them.
    std::shared_ptr<GameInstructionsScreen> makeScreen(int cells, bool back = true) {
        auto s = std::dynamic_pointer_cast<GameInstructionsScreen>(library->gameInstructionsScreen());
        for (const char* t : {InstructionsScreenEvent::READY, InstructionsScreenEvent::CLOSE_BUTTON_CLICKED,
                              InstructionsScreenEvent::BUTTON_CLICKED, InstructionsScreenEvent::LOAD_ERROR})
            s->addEventListener(t, heard.callback);
        for (int i = 0; i < cells; ++i) {
            auto cell = panel(500, 200, 0xFFF6C8, 0xFFD86A);
            // The name is what shown() reads to tell which cells are on the page.
            cell->setName("cell" + std::to_string(i));
            auto text = label("text", "Step " + std::to_string(i + 1) + ": match three atoms", 20, 80, 26);
            text->setTextColor(0x2A0040);
            cell->addChild(text);
            s->addCell(cell);
        }
        s->setHasBackToMenuButton(back);
        return s;
    }
    std::shared_ptr<rt::Sprite> art() {
        auto container = panel(700, 900, 0x2346B8, 0x3A1C71);
        // The tests find this text by its name to check whether it got the glow filters.
        container->addChild(label("instructionsTopText", "HOW TO PLAY", 110, 40, 48));
        container->addChild(label("instructionsBottomText", "Swap neighbours to make lines", 110, 720, 24));
        return container;
    }
    // The names of the cells shown now.
    static std::vector<std::string> shown(const GameInstructionsScreen& s) {
        // Only the current page's cells are children of the cell container, so its child list is
        // the page.
        std::vector<std::string> names;
        for (const auto& c : s.cellContainer()->asContainer()->children()) names.push_back(c->name());
        return names;
    }
    // Next first, previous second. An arrow counts as live when it is visible.
    static std::pair<bool, bool> arrowsLive(const GameInstructionsScreen& s) {
        return {s.nextButton()->visible(), s.previousButton()->visible()};
    }
    void release(const rt::DisplayObject& button) { clickAt(centreOf(button)); }
    Heard heard;
};

TEST_F(InstructionsTest, WebPagesOfTwoCellsTurnedByTheArrows) {
    auto screen = makeScreen(4);
    auto container = art();
    screen->loadScreen(container);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    addBackdrop();
    core.launcher->addChild(container);
    EXPECT_EQ(screen->cellContainer()->x(), 90);
    EXPECT_EQ(screen->cellContainer()->y(), 190);
    EXPECT_THAT(shown(*screen), ElementsAre("cell0", "cell1"));
    // The cells are 200 high, so the second one starts 20 below the end of the first.
    EXPECT_EQ(screen->cellContainer()->asContainer()->getChildAt(1)->y(), 220);
    // On the first page there is only a way forward.
    EXPECT_EQ(arrowsLive(*screen), std::make_pair(true, false));

    // Layout: back button centred low on the screen, arrows at 1.6 beside it,
    // close button 7 % of the screen wide in the top right corner.
    const auto back = screen->backToMenuButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<NimboButton*>(back.get())->labelTextField()->text(), "Back to Main Menu");
    const double bw = back->width(), bh = back->height();
    EXPECT_DOUBLE_EQ(back->x(), 768 / 2.0 - bw / 2);
    // The button's top stands two and a half of its own heights above the bottom edge.
    EXPECT_DOUBLE_EQ(back->y(), 1024 - 2.5 * bh);
    const auto next = screen->nextButton(), previous = screen->previousButton();
    EXPECT_DOUBLE_EQ(next->scaleX(), 1.6);
    // The next arrow's art lies to the left of its origin, so its width is added: the visible edge
    // then starts 20 to the right of the back button.
    EXPECT_DOUBLE_EQ(next->x(), back->x() + bw + next->width() + 20);
    // The origin is at the arrow's lower edge, so half of both heights brings the two centres
    // level.
    EXPECT_DOUBLE_EQ(next->y(), back->y() + (bh + next->height()) / 2);
    EXPECT_DOUBLE_EQ(previous->x(), back->x() - previous->width() - 20);
    // The previous arrow is turned by 180 degrees, so its art lies to the right of its origin and
    // ends 20 before the back button.
    EXPECT_EQ(previous->rotation(), 180);
    const auto close = std::dynamic_pointer_cast<rt::DisplayObject>(screen->closeButton());
    // 7 % of 768 is 53.76, so the x expected below is 764 - 53.76 - 32 = 678.24.
    EXPECT_NEAR(close->width(), 0.07 * 768, 0.01);
    // The container is 764 wide before the close button joins it: the art's
    // 700 and the next arrow, drawn left of its origin, at x 0 then.
    EXPECT_NEAR(close->x(), 764 - close->width() - 32, 0.01);
    EXPECT_EQ(close->y(), 4);
    // The glow is on unless setTextGlow(false) is called; the table test below checks that case.
    EXPECT_EQ(container->getChildByName("instructionsTopText")->filters().size(), 2u);
    snapshot("instructions_web_page1");

    // Pages count from 1. Four cells at two a page make two pages, so one turn reaches the last.
    release(*next);
    EXPECT_THAT(shown(*screen), ElementsAre("cell2", "cell3"));
    EXPECT_EQ(arrowsLive(*screen), std::make_pair(false, true));
    release(*next);  // dead now: nothing turns
    EXPECT_EQ(screen->currentPage(), 2);
    snapshot("instructions_web_page2");
    release(*previous);
    EXPECT_EQ(screen->currentPage(), 1);

    // The back button and the close button send the same event, so a listener can't tell them
    // apart.
    release(*back);
    release(*close);
    EXPECT_THAT(heard.take(), ElementsAre("closeButtonClicked", "closeButtonClicked"));

    screen->destroy();
    EXPECT_EQ(container->parent(), nullptr);
    EXPECT_EQ(screen->cellContainer()->parent(), nullptr);
    EXPECT_FALSE(library->hasComponent(screen.get()));
}

TEST_F(InstructionsTest, WebPageAndArrowTableForFewCells) {
    struct Case {
        int cells;
        int turns;
        std::vector<std::string> shown;
        std::pair<bool, bool> live;
    };
    // Cells, arrow presses, the cells then shown and the live arrows. Three cells make a full page
    // and one with a single cell; with one page or no cells both arrows stay hidden.
    const Case cases[] = {
        {0, 0, {}, {false, false}},
        {1, 0, {"cell0"}, {false, false}},
        {3, 0, {"cell0", "cell1"}, {true, false}},
        {3, 1, {"cell2"}, {false, true}},
    };
    for (const Case& c : cases) {
        // Names the number of cells in a failure message; two rows share the number 3.
        SCOPED_TRACE(c.cells);
        auto screen = makeScreen(c.cells, false);
        screen->setTextGlow(false);
        auto container = art();
        // Here the container is on stage before loadScreen(), in the paging test after it, so both
        // orders are covered.
        core.launcher->addChild(container);
        screen->loadScreen(container);
        settle();
        EXPECT_THAT(heard.take(), ElementsAre("ready"));
        for (int i = 0; i < c.turns; ++i) release(*screen->nextButton());
        EXPECT_EQ(shown(*screen), c.shown);
        EXPECT_EQ(arrowsLive(*screen), c.live);
        // Without the back button on the web the arrows stay unscaled at the origin.
        EXPECT_EQ(screen->nextButton()->x(), 0);
        EXPECT_EQ(screen->nextButton()->scaleX(), 1);
        EXPECT_TRUE(container->getChildByName("instructionsTopText")->filters().empty());
        // Takes the container off the launcher, so the next row starts with an empty one.
        screen->destroy();
    }
}

TEST_F(InstructionsTest, DeviceOnePerPageSwipesAndTheTouchModeComesBack) {
    setDevice(true, 640, 1136);
    // Set to a mode other than the one the screen needs, so that putting it back can be seen at
    // the end.
    rt::Multitouch::setInputMode(rt::MultitouchInputMode::TouchPoint);
    auto screen = makeScreen(4, false);
    // Gestures are switched on as soon as the screen is made, before loadScreen().
    EXPECT_EQ(rt::Multitouch::inputMode(), rt::MultitouchInputMode::Gesture);
    auto container = art();
    screen->loadScreen(container);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    EXPECT_EQ(screen->backToMenuButton(), nullptr);
    EXPECT_EQ(screen->cellContainer()->x(), 0);
    // A device page holds one cell, so four cells make four pages.
    EXPECT_THAT(shown(*screen), ElementsAre("cell0"));

    // Arrows a tenth of the screen wide at the edges, at 87 % of its height.
    const auto next = screen->nextButton(), previous = screen->previousButton();
    EXPECT_NEAR(next->width(), 64, 0.01);
    // The art lies to the left of the origin, so x 640 puts the arrow flush with the right edge.
    EXPECT_EQ(next->x(), 640);
    // This is 988.32, the lower edge of both arrows: the turned previous arrow is drawn downwards
    // from its origin, which is why it stands one height higher.
    EXPECT_NEAR(next->y(), 0.87 * 1136, 0.01);
    EXPECT_EQ(previous->x(), 0);
    EXPECT_NEAR(previous->y(), next->y() - previous->height(), 0.01);
    const auto close = std::dynamic_pointer_cast<rt::DisplayObject>(screen->closeButton());
    // The margin of 6.4 is 1 % of the screen's width, used at the side and at the top.
    EXPECT_NEAR(close->x(), 640 - close->width() - 6.4, 0.01);
    EXPECT_NEAR(close->y(), 6.4, 0.01);
    core.launcher->addChild(container);
    addBackdrop();
    snapshot("instructions_device");

    // Sends a swipe straight to the cell container and returns the page afterwards, so no touch
    // hardware is needed. A negative offset goes forward, a positive one back.
    auto swipe = [&](double offset) {
        rt::TransformGestureEvent event(rt::TransformGestureEvent::GESTURE_SWIPE);
        event.offsetX = offset;
        screen->cellContainer()->dispatchEvent(event);
        return screen->currentPage();
    };
    EXPECT_EQ(swipe(1), 1);  // right on page 1: nothing
    EXPECT_EQ(swipe(-1), 2);
    EXPECT_EQ(swipe(-1), 3);
    EXPECT_EQ(swipe(-1), 4);
    EXPECT_THAT(shown(*screen), ElementsAre("cell3"));
    EXPECT_EQ(arrowsLive(*screen), std::make_pair(false, true));
    EXPECT_EQ(swipe(-1), 4);  // left on the last page: nothing
    // An offset of 0 turns the page neither way.
    EXPECT_EQ(swipe(0), 4);
    EXPECT_EQ(swipe(1), 3);

    // A second screen made and ended meanwhile does not turn gestures off
    // under the first; the last one ended puts back the mode found first.
    auto other = makeScreen(1);
    other->destroy();
    EXPECT_EQ(rt::Multitouch::inputMode(), rt::MultitouchInputMode::Gesture);
    screen->destroy();
    EXPECT_EQ(rt::Multitouch::inputMode(), rt::MultitouchInputMode::TouchPoint);
}

TEST_F(InstructionsTest, DeviceWithBackButtonScalesByTheAppScale) {
    setDevice(true, 640, 1136);
    auto screen = makeScreen(2);
    auto container = art();
    screen->loadScreen(container);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("ready"));
    EXPECT_EQ(screen->appScale(), 2);
    const auto back = screen->backToMenuButton();
    EXPECT_EQ(back->scaleX(), 2);
    EXPECT_EQ(screen->nextButton()->scaleX(), 2);
    // The height is the scaled one, so the web rule of two and a half heights holds here too.
    EXPECT_DOUBLE_EQ(back->y(), 1136 - 2.5 * back->height());
    // The arrows were placed with their sizes at scale 1 (64 x 53).
    EXPECT_NEAR(screen->nextButton()->x(), back->x() + back->width() + 64 + 40, 0.5);
    EXPECT_NEAR(screen->nextButton()->y(), back->y() + 53 * 2, 0.5);
    // The gap of 20 grows with the scale to 40, while the arrow's width counts as 64 and is not
    // doubled.
    EXPECT_NEAR(screen->previousButton()->x(), back->x() - 64 - 40, 0.5);
    screen->destroy();
}

TEST_F(InstructionsTest, FailureAndEarlyEnd) {
    // Removed before the screen asks for it; starting the library has not loaded this skin.
    removeFile("utilities/assets/nextPreviousButton/NextPreviousButton.skin");
    auto screen = makeScreen(2);
    auto container = art();
    screen->loadScreen(container);
    settle();
    EXPECT_THAT(heard.take(), ElementsAre("loadError"));
    screen->destroy();  // before the build finished, container without a parent
    EXPECT_FALSE(library->hasComponent(screen.get()));
    // Neither cells nor loadScreen(): destroy() must still take the screen out of the library.
    auto never = makeScreen(0);
    never->destroy();
    EXPECT_FALSE(library->hasComponent(never.get()));
}

} // namespace
} // namespace ncltest
