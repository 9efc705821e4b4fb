// The arcade screens: their default plates without skins, the localized
// text rules, the instruction cell drawn without a skin, the won and end
// screens on showing and again, taking proxies down, and the award plate
// with its decoded text. Renders the framework's own components to PNG
// snapshots (tests/snapshots/gameBase/) for looking at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/DebugOutput.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/AwardController.hpp"
#include "gameBase/components/GameEndScreen.hpp"
#include "gameBase/components/GamePlate.hpp"
#include "gameBase/components/GameScreenEvents.hpp"
#include "gameBase/components/GameWonScreen.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/screens/DefaultCell.hpp"
#include "gameBase/screens/EndScreenProxy.hpp"
#include "gameBase/screens/ScreenProxy.hpp"
#include "gameBase/screens/WonScreenProxy.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/text/TextField.hpp"

using namespace gameBase;

namespace {

// Looks among the direct children of the container and returns null both when no child has that
// name and when the child found is not a text field, because a dynamic_cast of either gives null.
rt::TextField* field(rt::DisplayObjectContainer& in, const char* name) {
    return dynamic_cast<rt::TextField*>(in.getChildByName(name));
}

// Draws the object over a dark blue background of w by h and saves the picture as a PNG. The
// object must be owned by a shared_ptr, since shared_from_this is called on it. Adding it to the
// temporary stage takes it away from the parent it had, and it is left with no parent afterwards,
// so a test that needs it back in the UI container has to add it again.
void snapshot(rt::DisplayObject& shown, int w, int h, const std::string& file) {
    auto stage = std::make_shared<rt::Stage>(w, h);
    auto holder = std::make_shared<rt::Sprite>();
    holder->graphics().beginFill(0x0B1A4A);
    holder->graphics().drawRect(0, 0, w, h);
    holder->graphics().endFill();
    // The background goes in first so that it lies behind the object.
    stage->addChild(holder);
    stage->addChild(shown.shared_from_this());
    rt::SurfacePtr surface = rt::makeImageSurface(w, h);
    rt::Renderer().renderStage(*stage, surface.get());
    auto bitmap = rt::BitmapData::fromSurface(surface.get(), false);
    const auto folder = std::filesystem::path(DORVEL_BINARY_DIR) / "tests/snapshots/gameBase";
    std::filesystem::create_directories(folder);
    // The picture is not compared with a stored one; a snapshot fails the test when the file
    // cannot be written.
    const auto saved = rt::savePng(*bitmap, (folder / file).string());
    EXPECT_TRUE(saved) << saved.error().describe();
    // Detached before the local stage goes away, so the object can be shown elsewhere afterwards.
    stage->removeChild(&shown);
}

// Fixture that gives each test its own event loop, reward data, UI container and list of forwarded
// events. The loop is a member that is already built when the constructor body installs it.
class Screens : public ::testing::Test {
protected:
    Screens() { rt::EventLoop::install(&loop); }
    ~Screens() override {
        // Work still queued runs here, while the loop is installed and the members it may use
        // exist. Uninstalling comes next because the loop is destroyed with the fixture, and the
        // installed pointer must not outlive it.
        loop.drain();
        rt::EventLoop::install(nullptr);
    }
    // Prepares a proxy for loadComponent: it gets the shared data and the UI container, and a
    // handler that appends the type of each event it forwards to received. The handler captures
    // the fixture, so the proxy must not outlive it; the tests keep their proxies as locals.
    template <class P>
    void start(P& proxy) {
        proxy.initialize(nullptr, config, aggregation, nullptr, ui);
        proxy.setHandler([this](rt::Event& e) { received.push_back(e.type()); });
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<GameFrameworkConfig> config = std::make_shared<GameFrameworkConfig>();
    std::shared_ptr<RewardData> reward = std::make_shared<RewardData>();
    // Built from reward, which therefore has to be declared before it. Tests change the score
    // through reward and the proxies see it through this object.
    std::shared_ptr<ServiceAggregation> aggregation = std::make_shared<ServiceAggregation>(nullptr, reward);
    std::shared_ptr<rt::Sprite> ui = std::make_shared<rt::Sprite>();
    std::vector<std::string> received;
};

TEST_F(Screens, WithoutASkinAScreenIsTheDefaultPlateWithItsMissingHeader) {
    auto plate = ScreenProxy::getDefaultScreenContainer("Missing Splash Screen");
    EXPECT_DOUBLE_EQ(plate->width(), 800);
    EXPECT_DOUBLE_EQ(plate->height(), 600);
    auto* header = field(*plate, ScreenProxy::HEADER_FIELD_NAME);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Missing Splash Screen");
    EXPECT_DOUBLE_EQ(header->x(), 200);
    EXPECT_DOUBLE_EQ(header->y(), 10);
    // The header sits at a quarter of the plate's width: x is 200 on the default plate of 800 and
    // 100 on this one of 400.
    auto small = ScreenProxy::getDefaultScreenContainer("", 400, 300);
    EXPECT_DOUBLE_EQ(field(*small, ScreenProxy::HEADER_FIELD_NAME)->x(), 100);

    // The won screen without a skin: the plate with its header, the
    // framework's won screen on it, in the UI container; continue is
    // forwarded and then hides the screen.
    WonScreenProxy won;
    start(won);
    // A false result does not stop the screen: loadComponent below still ends with a container to
    // show.
    EXPECT_FALSE(won.setScreenContainer("gameWonScreen", WonScreenProxy::MISSING_HEADER)) << "no asset group";
    won.loadComponent();
    ASSERT_TRUE(won.screenContainer());
    EXPECT_EQ(won.screenContainer()->parent(), ui.get());
    EXPECT_EQ(field(*won.screenContainer(), ScreenProxy::HEADER_FIELD_NAME)->text(), "Missing Won Screen");
    ASSERT_TRUE(won.component());
    ASSERT_TRUE(won.message());
    EXPECT_DOUBLE_EQ(won.message()->x(), 50);
    EXPECT_DOUBLE_EQ(won.message()->y(), 200);
    EXPECT_EQ(won.message()->text(), "") << "without texts the message is set directly, with no notice";
    rt::MouseEvent click(rt::MouseEvent::CLICK);
    won.component()->continueButton()->dispatchEvent(click);
    // The whole list is compared, so a second or an extra forwarded event would fail as well.
    EXPECT_EQ(received, std::vector<std::string>{GameWonScreenEvent::CONTINUE});
    EXPECT_EQ(won.screenContainer()->parent(), nullptr) << "continue hides the screen";

    // A later showing puts the kept container back and clears the trophy flag.
    won.setTrophyWasWon(true);
    won.loadComponent();
    EXPECT_EQ(won.screenContainer()->parent(), ui.get());
    EXPECT_FALSE(won.trophyWasWon());
    snapshot(*won.screenContainer(), 800, 600, "won-screen-default-plate.png");
    // The snapshot has already taken the container out of ui, so destroy works here on a detached
    // container.
    won.destroy();
    EXPECT_FALSE(won.component());
    EXPECT_EQ(ui->numChildren(), 0);
}

TEST_F(Screens, LocalizedTextsFallBackToANoticeOrTheKey) {
    rt::TextField f;
    // The notice quotes the field's own name, so the name is set before the first call.
    f.setName("cellText");
    // No text object at all: the notice names the field, the asset and the key.
    ScreenProxy::setL10nField(f, nullptr, "translationText", "instructions_0");
    EXPECT_EQ(f.text(), "Text is missing in L10N xml for field: cellText (l10n_assetName: translationText, "
                        "instructions_0)");
    // The last argument turns the notice off; the field then shows the key, so it is not left
    // blank.
    ScreenProxy::setL10nField(f, nullptr, "translationText", "extraCell", {}, false);
    EXPECT_EQ(f.text(), "extraCell") << "warnings off: the key itself";

    ScreenProxy proxy;
    auto plate = ScreenProxy::getDefaultScreenContainer();
    // The new field goes onto the plate passed in, not onto the proxy. No width is given, so the
    // 600 checked below is the default.
    auto made = proxy.addTextFieldToScreen("instructionsTopText", 10, 50, ScreenProxy::DEFAULT_FIELD_TEXT, plate.get());
    EXPECT_EQ(made->parent(), plate.get());
    EXPECT_EQ(made->text(), "Text is not assigned.");
    EXPECT_DOUBLE_EQ(made->width(), 600);
    EXPECT_FALSE(made->selectable());
}

TEST_F(Screens, TheDefaultInstructionCell) {
    // Held by a shared_ptr because snapshot calls shared_from_this; the second cell below is not
    // drawn to a file and can live on the stack.
    auto shown = std::make_shared<DefaultCell>();
    DefaultCell& cell = *shown;
    EXPECT_DOUBLE_EQ(cell.width(), 560);
    EXPECT_DOUBLE_EQ(cell.height(), 150);
    auto text = cell.addTextFieldToScreen("cellText");
    EXPECT_EQ(text->parent(), &cell);
    EXPECT_EQ(text->name(), "cellText");
    EXPECT_DOUBLE_EQ(text->x(), 196);
    EXPECT_DOUBLE_EQ(text->y(), 8);
    // The text keeps a margin of 8 inside the cell: 196 + 356 = 552 of 560 across, and 8 + 134 =
    // 142 of 150 down.
    EXPECT_DOUBLE_EQ(text->width(), 356);
    EXPECT_DOUBLE_EQ(text->height(), 134);
    EXPECT_TRUE(text->wordWrap());
    // An unset size reads as 0 here and fails the comparison.
    EXPECT_DOUBLE_EQ(text->defaultTextFormat().size.value_or(0), 16);
    text->setText("A cell of the instructions that the skin did not draw.");
    snapshot(cell, 560, 150, "default-cell.png");
    DefaultCell other("OTHER_TYPE");
    EXPECT_DOUBLE_EQ(other.width(), 0) << "only the default type is drawn";
}

// Loads the same proxy twice with different scores, so that fields left from the first showing
// would be noticed by number and by text.
TEST_F(Screens, TheEndScreenShowsOnlyTheNewResultAtEachShowing) {
    EndScreenProxy end;
    start(end);
    reward->setQuibcashRatio(0.01);
    reward->setScore(4200);
    end.loadComponent();
    ASSERT_TRUE(end.component());
    EXPECT_EQ(end.component()->parent(), ui.get());
    EXPECT_EQ(field(*end.component(), "scoreText")->text(), "4200");
    // The currency is the score times the ratio: 4200 * 0.01 = 42.
    EXPECT_EQ(field(*end.component(), "currencyText")->text(), "42");
    // Kept as the baseline for the second showing; fields added again without removing the old
    // ones would raise it.
    const int children = end.component()->numChildren();
    snapshot(*end.component(), 800, 600, "end-screen.png");
    // The snapshot took the component out of ui. Without putting it back, the check that replay
    // hides the screen would pass whatever replay did.
    ui->addChild(end.component());

    rt::MouseEvent click(rt::MouseEvent::CLICK);
    end.component()->replayButton()->dispatchEvent(click);
    EXPECT_EQ(received, std::vector<std::string>{GameEndScreenEvent::REPLAY});
    EXPECT_EQ(end.component()->parent(), nullptr) << "replay hides the end screen";

    reward->setScore(70);
    end.loadComponent();
    EXPECT_EQ(end.component()->numChildren(), children) << "nothing left of the first showing";
    EXPECT_EQ(field(*end.component(), "scoreText")->text(), "70");
    // 70 * 0.01 = 0.7 is shown as 0, so the fraction is dropped, not rounded up to 1.
    EXPECT_EQ(field(*end.component(), "currencyText")->text(), "0");
    end.component()->arcadeButton()->dispatchEvent(click);
    // The list still holds the replay event from before, so just the newest entry is checked.
    EXPECT_EQ(received.back(), GameEndScreenEvent::ARCADE);

    // Shown and hidden, then destroyed: the component goes without error.
    end.destroy();
    EXPECT_FALSE(end.component());
    EndScreenProxy never;
    start(never);
    // Destroying a proxy that was not loaded has to work too, with no component to take down.
    never.destroy();
    EXPECT_FALSE(never.component());
}

// A controller that shows texts on the framework's plate on request.
class PlateShowing : public AwardController {
public:
    using AwardController::showOnPlate;
};

TEST_F(Screens, TheAwardPlateShowsItsTextDecoded) {
    PlateShowing awards;
    awards.showOnPlate("You+got+the+%22Atom+Catcher%22+badge%21+%u2605+100%25");
    ASSERT_EQ(awards.numChildren(), 1);
    auto* plate = dynamic_cast<GamePlate*>(awards.getChildAt(0));
    ASSERT_TRUE(plate);
    // Each plus sign becomes a space, %22 a double quote, %21 an exclamation mark and %25 a
    // percent sign. %u2605 is one character beyond ASCII and comes out as the three UTF-8 bytes e2
    // 98 85.
    EXPECT_EQ(plate->label(), "You got the \"Atom Catcher\" badge! \xe2\x98\x85 100%");
    ASSERT_TRUE(plate->textField());
    EXPECT_EQ(plate->textField()->text(), plate->label());
    EXPECT_DOUBLE_EQ(plate->textField()->defaultTextFormat().size.value_or(0), 12);
    EXPECT_DOUBLE_EQ(plate->x(), -100);
    EXPECT_DOUBLE_EQ(plate->y(), 125);
    // A second text reuses the plate, on top.
    awards.showOnPlate("Second%20award");
    EXPECT_EQ(awards.numChildren(), 1);
    // The pointer taken after the first text still leads to the plate on show, since the plate is
    // reused.
    EXPECT_EQ(plate->label(), "Second award");
    awards.showOnPlate("You+got+the+%22Atom+Catcher%22+badge%21");
    // At its own place, x -100 and y 125, the plate would start below the 60 pixel high picture,
    // so it is moved to the origin first.
    plate->setX(0);
    plate->setY(0);
    snapshot(*plate, 320, 60, "award-plate.png");
    awards.cleanup();
    EXPECT_EQ(awards.numChildren(), 0);
}

TEST_F(Screens, TheWonScreenComponentRaisesReadyAndContinue) {
    GameWonScreen won;
    std::vector<std::string> events;
    // The listener has to be in place before loadScreen, because ready is raised inside that call
    // and a later listener would miss it.
    won.addEventListener(GameWonScreenEvent::READY, rt::Callback::fromFunction([&](rt::Event& e) {
                             events.push_back(e.type());
                         }));
    auto container = ScreenProxy::getDefaultScreenContainer("Missing Won Screen");
    won.loadScreen(container, false, true);
    EXPECT_EQ(events, std::vector<std::string>{GameWonScreenEvent::READY}) << "ready before loadScreen returns";
    // The button is placed on the container passed in, so destroy has to take it out of there; the
    // button itself can still be reached afterwards.
    EXPECT_EQ(won.continueButton()->parent(), container.get());
    EXPECT_EQ(won.congratulationsText()->text(), "YOU WON!");
    won.destroy();
    EXPECT_EQ(won.continueButton()->parent(), nullptr);
}

} // namespace
