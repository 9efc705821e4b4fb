// The simple and stretch buttons driven by real pointer input on a stage:
// the state transitions and their frames and events, disabling, the label
// fit and the default scheme on the shipped "GenericButton" art.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/display/MovieClip.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/skins/SymbolLibrary.hpp"
#include "runtime/text/TextField.hpp"
#include "services/systemDialogueService/stretchButton/SimpleButton.hpp"
#include "services/systemDialogueService/stretchButton/StretchButton.hpp"
#include "services/systemDialogueService/stretchButton/events/SimpleButtonEvent.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using services::systemDialogueService::stretchButton::SimpleButton;
using services::systemDialogueService::stretchButton::StretchButton;
using services::systemDialogueService::stretchButton::events::SimpleButtonEvent;

// A 100 x 40 clip at (100, 100) with the four state frames.
std::shared_ptr<rt::MovieClip> stateClip() {
    auto clip = std::make_shared<rt::MovieClip>();
    clip->setTotalFrames(4);
    const char* labels[] = {"up", "over", "down", "disabled"};
    // Frames count from 1, so "up" is frame 1 and "disabled" frame 4. The button picks its state
    // frame by these labels, and the tests read them back.
    for (int i = 0; i < 4; ++i) clip->addFrameLabel(labels[i], i + 1);
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0xFFCC00);
    face->graphics().drawRect(0, 0, 100, 40);
    face->graphics().endFill();
    // One face spans frames 1 to 4, so the clip keeps the same 100 x 40 hit area whatever state it
    // shows. Without that, changing the frame could itself move the pointer on or off the button.
    clip->placeChild(face, 1, 4);
    // Stopped so that the frame changes when the button moves it and not through playback, which
    // would make the recorded labels depend on time.
    clip->stop();
    clip->setX(100);
    clip->setY(100);
    return clip;
}

// Logs the type of each button event in order of arrival. The callback holds this object's
// address, so a Recorder has to stay in place, neither copied nor moved, while a button can still
// raise events to it.
struct Recorder {
    std::vector<std::string> events;
    rt::Callback callback = rt::Callback::fromFunction([this](rt::Event& e) { events.push_back(e.type()); });
    void listen(SimpleButton& button) {
        // An event type left out of this list would go unseen, and the exact-sequence checks would
        // pass without it. Add any new SimpleButtonEvent here too.
        for (const char* type : {SimpleButtonEvent::READY, SimpleButtonEvent::RELEASE_INSIDE,
                                 SimpleButtonEvent::RELEASE_OUTSIDE, SimpleButtonEvent::MOUSE_DOWN,
                                 SimpleButtonEvent::ROLL_OUT, SimpleButtonEvent::ROLL_IN, SimpleButtonEvent::DRAG_IN,
                                 SimpleButtonEvent::DRAG_OUT})
            button.addEventListener(type, callback);
    }
};

class SimpleButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button = std::make_unique<SimpleButton>(clip, [] {});
        // Listening comes before addChild because READY is raised when the clip reaches the stage.
        // A recorder attached afterwards would miss it.
        recorder.listen(*button);
        stage->addChild(clip);
    }
    // 'i' moves the pointer over the button, 'o' off it, 'd' presses, 'u' releases.
    void run(const std::string& script) {
        // The clip covers x 100 to 200 and y 100 to 140, so (150, 120) is its centre and (20, 20)
        // lies clear of it. Presses and releases happen wherever the last move left the pointer:
        // in "od" the press lands outside. One frame label is stored per character, after that
        // step has taken effect.
        for (char step : script) {
            if (step == 'i') stage->pointerMove(150, 120);
            if (step == 'o') stage->pointerMove(20, 20);
            if (step == 'd') stage->pointerDown(stage->mouseX(), stage->mouseY());
            if (step == 'u') stage->pointerUp(stage->mouseX(), stage->mouseY());
            frames.push_back(clip->currentFrameLabel());
        }
    }
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(400, 300);
    std::shared_ptr<rt::MovieClip> clip = stateClip();
    std::unique_ptr<SimpleButton> button;
    Recorder recorder;
    std::vector<std::string> frames;
};

// Runs every script against one button, so state carries over from case to case. Each script ends
// in 'u' to leave the button released, and a new case has to do the same.
TEST_F(SimpleButtonTest, StateTransitionsAndFrames) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> events;
        std::vector<std::string> frames;
    };
    // In "idoiou" each step raises one event: ROLL_IN, MOUSE_DOWN, DRAG_OUT, DRAG_IN, DRAG_OUT,
    // RELEASE_OUTSIDE. Leaving with the button held shows "over", not "up"; "up" returns with the
    // release outside. In "odiu" the press began elsewhere, yet the release over the button still
    // counts as RELEASE_INSIDE.
    const Case cases[] = {
        {"a press outside then a release over it: the release alone decides", "odiu",
         {"ROLL_OUT", "ROLL_IN", "RELEASE_INSIDE"}, {"up", "up", "over", "over"}},
        {"press, drag out and in, out again and release there", "idoiou",
         {"ROLL_IN", "MOUSE_DOWN", "DRAG_OUT", "DRAG_IN", "DRAG_OUT", "RELEASE_OUTSIDE"},
         {"over", "down", "over", "down", "over", "up"}},
        {"every press and release outside", "oduodu",
         {"ROLL_OUT", "RELEASE_OUTSIDE", "ROLL_OUT", "RELEASE_OUTSIDE"}, {"up", "up", "up", "up", "up", "up"}},
        {"a click", "idu", {"ROLL_IN", "MOUSE_DOWN", "RELEASE_INSIDE"}, {"over", "down", "over"}},
    };
    EXPECT_THAT(recorder.events, ElementsAre("READY"));  // on the clip's first arrival on the stage
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This move can raise an event of its own, since the case before may have ended over the
        // button. It therefore comes before the two clears.
        stage->pointerMove(20, 20);  // start off the button, unpressed
        recorder.events.clear();
        // After this the list gains one label per script step. The check below counts back from
        // its end, so a case must not expect more frames than its script has characters.
        frames.clear();
        run(c.script);
        EXPECT_THAT(recorder.events, ElementsAreArray(c.events));
        // The first frame of the script is where the pointer starts.
        EXPECT_THAT(std::vector<std::string>(frames.end() - c.frames.size(), frames.end()), ElementsAreArray(c.frames));
    }
}

TEST_F(SimpleButtonTest, ADisabledButtonShowsItsFrameAndRaisesNothing) {
    // Leaves the button held down with the pointer over it. That is the state enable() has to
    // bring back at the end.
    run("id");
    button->disable();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(clip->currentFrameLabel(), "disabled");
    // Cleared after disable(), so the empty check covers the pointer input alone. The list then
    // stays empty until enable(), which makes the final MOUSE_DOWN the one event enabling raises.
    recorder.events.clear();
    // Releases, leaves, returns and presses again, so the pointer ends as it was when the button
    // was disabled: pressed and over it. "down" is then the right frame for the earlier state and
    // for the present one.
    run("uoid");
    EXPECT_THAT(recorder.events, ::testing::IsEmpty());
    EXPECT_EQ(clip->currentFrameLabel(), "disabled");
    // Enabled again: the last state's frame and event come back once.
    button->enable();
    EXPECT_EQ(clip->currentFrameLabel(), "down");
    EXPECT_THAT(recorder.events, ElementsAre("MOUSE_DOWN"));
}

TEST_F(SimpleButtonTest, DestructStopsTheButtonAndTakesItsClipOff) {
    button->destruct();
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_FALSE(button->isEnabled());
    recorder.events.clear();
    // destruct() took the clip off the stage, so it is put back by hand to let the pointer reach
    // it again. A listener still attached would now answer the click, or raise READY on arrival.
    stage->addChild(clip);
    run("idu");
    EXPECT_THAT(recorder.events, ::testing::IsEmpty());
}

// --- the stretch button on the shipped art --------------------------------------------

class StretchButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto file = std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/utilities/assets/PiecedPopup.skin";
        // The app folder is shared by the whole process. It is saved before anything here can
        // fail, because TearDown also runs after a fatal failure in SetUp and would otherwise
        // restore an empty path.
        savedAppFolder = rt::fs::appFolder();
        rt::fs::setAppFolder(file.parent_path());
        auto loaded = rt::skins::SymbolLibrary::loadFile(file);
        // A fatal failure here leaves SetUp before value() is read and skips the test body, so the
        // tests can rely on a loaded library.
        ASSERT_TRUE(loaded) << loaded.error().describe();
        library = loaded.value();
    }
    void TearDown() override { rt::fs::setAppFolder(savedAppFolder); }

    // Dots in the path step into nested children, as in "mcPanelLeft.mcPanel.fill". The pointer is
    // borrowed from the skin and valid while the skin keeps that child. Callers use it directly,
    // so the path has to exist.
    rt::DisplayObject* part(const std::shared_ptr<rt::Sprite>& skin, const std::string& path) {
        return skin->findByPath(path);
    }
    std::filesystem::path savedAppFolder;
    rt::skins::SymbolLibrary::Ptr library;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(400, 300);
};

TEST_F(StretchButtonTest, FitsItsLabelAndTakesTheDefaultSchemeWhenFirstShown) {
    auto skin = library->instantiate("GenericButton");
    ASSERT_NE(skin, nullptr);
    // With nullptr as the last argument the button falls back on the default scheme, whose label
    // and panel colours are checked below.
    StretchButton button(skin, "Let's go", [] {}, nullptr);
    Recorder recorder;
    recorder.listen(button);
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part(skin, "tfLabel"))->text(), "");  // nothing before the stage
    stage->addChild(skin);
    EXPECT_THAT(recorder.events, ElementsAre("READY"));

    auto* label = dynamic_cast<rt::TextField*>(part(skin, "tfLabel"));
    EXPECT_EQ(label->text(), "Let's go");
    EXPECT_EQ(label->textColor(), 0x000099u);
    rt::DisplayObject* stretch = part(skin, "mcPanelStretch");
    // The middle piece is the label's width plus 2, and the right piece starts where it ends. With
    // a label 60 wide and the middle piece at x 20, the middle would be 62 wide and the right
    // piece would sit at 82.
    EXPECT_DOUBLE_EQ(stretch->width(), label->width() + 2);
    EXPECT_DOUBLE_EQ(part(skin, "mcPanelRight")->x(), stretch->x() + stretch->width());
    // All three pieces need the same four colours, since together they form one panel and a missed
    // piece would show as a seam.
    for (const char* piece : {"mcPanelLeft", "mcPanelStretch", "mcPanelRight"}) {
        SCOPED_TRACE(piece);
        const std::string panel = std::string(piece) + ".mcPanel.";
        EXPECT_EQ(part(skin, panel + "fill")->colorTransform().color(), 0xFFCC00u);
        EXPECT_EQ(part(skin, panel + "bevelLight")->colorTransform().color(), 0xFFFF00u);
        EXPECT_EQ(part(skin, panel + "bevelDark")->colorTransform().color(), 0xFF7700u);
        EXPECT_EQ(part(skin, panel + "outline")->colorTransform().color(), 0x660000u);
    }
    // A longer label refits the skin.
    const double before = stretch->width();
    // The earlier width had to be copied first, because stretch points at the live piece and this
    // call resizes it in place.
    button.setTextFieldAndResize("Let's go to the lab");
    EXPECT_GT(stretch->width(), before);
    EXPECT_DOUBLE_EQ(part(skin, "mcPanelRight")->x(), stretch->x() + stretch->width());
}

TEST_F(StretchButtonTest, EachPieceMovesToTheStateFrameItHas) {
    // A skin whose right piece has no "over" frame.
    auto parsed = rt::skins::SymbolLibrary::load(R"({"version": 1, "symbols": {"Button": {"type": "sprite", "children": [
        {"type": "clip", "name": "mcPanelLeft", "frames": [{"label": "up", "children": [{"type": "shape", "draw": [{"rect": [0, 0, 20, 40], "fill": "#FFCC00"}]}]},
                                                           {"label": "over", "children": []}, {"label": "down", "children": []}]},
        {"type": "clip", "name": "mcPanelStretch", "x": 20, "frames": [{"label": "up", "children": [{"type": "shape", "draw": [{"rect": [0, 0, 10, 40], "fill": "#FFCC00"}]}]},
                                                                       {"label": "over", "children": []}, {"label": "down", "children": []}]},
        {"type": "clip", "name": "mcPanelRight", "x": 30, "frames": [{"label": "up", "children": [{"type": "shape", "draw": [{"rect": [0, 0, 20, 40], "fill": "#FFCC00"}]}]},
                                                                     {"label": "down", "children": []}]},
        {"type": "text", "name": "tfLabel", "x": 19, "y": 6}]}}})",
                                                 rt::fs::appFolder(), "fixture");
    ASSERT_TRUE(parsed) << parsed.error().describe();
    auto skin = parsed.value()->instantiate("Button");
    StretchButton button(skin, "Go", [] {}, nullptr);
    stage->addChild(skin);
    // The cast needs each named piece to be a MovieClip, which the fixture ensures by declaring
    // all three as "clip".
    auto frame = [&](const char* piece) { return dynamic_cast<rt::MovieClip*>(part(skin, piece))->currentFrameLabel(); };
    // The left piece covers x 0 to 20 and the middle one starts at 20, so (25, 20) falls on the
    // middle. All three pieces are still expected to react, as they form one button.
    stage->pointerMove(25, 20);  // over: the right piece has no such frame
    EXPECT_EQ(frame("mcPanelLeft"), "over");
    EXPECT_EQ(frame("mcPanelStretch"), "over");
    // A piece that lacks the wanted frame stays on the one it shows, here "up", and does not hold
    // back the others.
    EXPECT_EQ(frame("mcPanelRight"), "up");
    stage->pointerDown(25, 20);
    // The missing "over" does no lasting harm: the right piece goes straight from "up" to "down".
    EXPECT_EQ(frame("mcPanelRight"), "down");
    EXPECT_EQ(frame("mcPanelLeft"), "down");
}

} // namespace
