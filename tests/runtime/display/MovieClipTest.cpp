/*
 * Checks the frame timeline of MovieClip, the delivery of ENTER_FRAME by a Stage, and the text
 * made by dumpScene and shortNumber. Timeline tests place children over ranges of frames, move the
 * playhead and compare the names joined by shown(). Stage tests move time by hand with
 * advanceFrame(), which steps playing clips, runs frame scripts and notifies listeners. The dump
 * tests build small scenes and compare exact text, so the order of fields, the rounding and the
 * leaving out of optional fields are all fixed by them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Stage.hpp"

namespace {

using rt::MovieClip;

// Makes a named Sprite without any drawing, so it measures 0 by 0 in a dump until the caller draws
// into it.
std::shared_ptr<rt::Sprite> part(const std::string& name) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    return s;
}

// Joins the child names in list order, lowest first, so a single string comparison checks both
// which children are present and how they stack.
std::string shown(const MovieClip& clip) {
    std::string out;
    for (const auto& c : clip.children()) out += (out.empty() ? "" : ",") + c->name();
    return out;
}

// A four-state button clip: frames up(1) over(2) down(3) disabled(4); a
// background spans every frame, each state has a face of its own, and a
// glow spans over and down.
struct ButtonClip {
    std::shared_ptr<MovieClip> clip = std::make_shared<MovieClip>();
    // Kept as members so that tests can still look at these sprites after the clip has dropped
    // them, as when glow's parent becomes null.
    std::shared_ptr<rt::Sprite> background = part("bg"), glow = part("glow");
    ButtonClip() {
        clip->setTotalFrames(4);
        const char* labels[] = {"up", "over", "down", "disabled"};
        // Both bounds are inclusive and frames count from 1. The order of the placeChild calls
        // decides the stacking: background lowest, then the face of the current state, then glow.
        clip->placeChild(background, 1, 4);
        for (int f = 1; f <= 4; ++f) {
            clip->addFrameLabel(labels[f - 1], f);
            clip->placeChild(part(std::string("face-") + labels[f - 1]), f, f);
        }
        clip->placeChild(glow, 2, 3);
        // Clips play from the start, so without this call a stage would move the button through
        // its states by itself.
        clip->stop();
    }
};

TEST(MovieClip, LabelledFramesChangeTheChildren) {
    ButtonClip b;
    MovieClip& clip = *b.clip;
    EXPECT_EQ(clip.totalFrames(), 4);
    EXPECT_EQ(shown(clip), "bg,face-up");
    EXPECT_EQ(clip.currentLabels(), (std::vector<rt::FrameLabel>{{"up", 1}, {"over", 2}, {"down", 3}, {"disabled", 4}}));

    auto* bgBefore = clip.getChildByName("bg");
    EXPECT_TRUE(clip.gotoAndStop("over"));
    EXPECT_EQ(shown(clip), "bg,face-over,glow");
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_EQ(clip.currentFrameLabel(), "over");
    EXPECT_EQ(clip.getChildByName("bg"), bgBefore);  // spanning child stays the same object
    auto* glowBefore = clip.getChildByName("glow");
    clip.gotoAndStop(3);
    EXPECT_EQ(shown(clip), "bg,face-down,glow");
    EXPECT_EQ(clip.getChildByName("glow"), glowBefore);
    EXPECT_EQ(b.glow->parent(), &clip);

    // Unknown labels change nothing; numbers clamp.
    EXPECT_FALSE(clip.gotoAndStop("pressed"));
    EXPECT_EQ(clip.currentFrame(), 3);
    // 99 lies past the end, so the playhead lands on frame 4, labelled disabled. That is outside
    // glow's range of 2 to 3, so glow is taken off and loses its parent.
    clip.gotoAndStop(99);
    EXPECT_EQ(clip.currentLabel(), "disabled");
    EXPECT_EQ(shown(clip), "bg,face-disabled");
    EXPECT_EQ(b.glow->parent(), nullptr);
    // Frame 4 is only three steps from frame 1; the fourth call finds nothing earlier and must
    // stay on 1.
    clip.prevFrame();
    clip.prevFrame();
    clip.prevFrame();
    clip.prevFrame();
    EXPECT_EQ(clip.currentFrame(), 1);
}

TEST(MovieClip, CodeAddedChildrenStayAboveAcrossFrames) {
    ButtonClip b;
    // This child has no frame range, so jumps neither remove it nor bury it: glow, entering on
    // frame 2, is inserted below it and not at the top of the list.
    auto label = b.clip->addChild(part("label"));
    b.clip->gotoAndStop("over");
    EXPECT_EQ(shown(*b.clip), "bg,face-over,glow,label");
    b.clip->gotoAndStop("up");
    EXPECT_EQ(shown(*b.clip), "bg,face-up,label");
}

TEST(MovieClip, CurrentLabelIsTheLatestLabelAtOrBeforeTheFrame) {
    MovieClip clip;
    clip.setTotalFrames(10);
    clip.addFrameLabel("intro", 1);
    clip.addFrameLabel("loop", 5);
    clip.stop();
    // Frame 4 lies between the labels at 1 and 5. currentLabel looks back and finds intro, while
    // currentFrameLabel considers this one frame and is therefore empty.
    clip.gotoAndStop(4);
    EXPECT_EQ(clip.currentLabel(), "intro");
    EXPECT_EQ(clip.currentFrameLabel(), "");
    clip.gotoAndStop(7);
    EXPECT_EQ(clip.currentLabel(), "loop");
}

TEST(MovieClip, PlayingClipsAdvanceOnStageFramesAndWrap) {
    rt::Stage stage;
    auto clip = std::make_shared<MovieClip>();
    clip->setTotalFrames(3);
    std::vector<int> entered;
    clip->addFrameScript(1, [&] { entered.push_back(1); });
    clip->addFrameScript(3, [&] { entered.push_back(3); });
    stage.addChild(clip);
    EXPECT_TRUE(clip->isPlaying());  // clips play from the start

    std::vector<int> framesSeenByListener;
    clip->addEventListener(rt::Event::ENTER_FRAME,
                           rt::Callback::fromFunction([&](rt::Event&) { framesSeenByListener.push_back(clip->currentFrame()); }));
    // Starting on frame 1, four advances visit 2, 3, 1 and 2. The listener records those numbers,
    // so the playhead has already moved when ENTER_FRAME is sent. The scripts record 3 and then 1:
    // they run on arrival, and the starting position on frame 1 did not count as one.
    for (int i = 0; i < 4; ++i) stage.advanceFrame();
    EXPECT_EQ(framesSeenByListener, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(entered, (std::vector<int>{3, 1}));

    clip->stop();
    stage.advanceFrame();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->gotoAndPlay("missing") == false);
    // gotoAndPlay also restarts the stopped clip, so the next advance wraps from the last frame,
    // 3, to 1.
    clip->gotoAndPlay(3);
    stage.advanceFrame();
    EXPECT_EQ(clip->currentFrame(), 1);

    // A frame script may stop the clip on its own frame.
    clip->addFrameScript(2, [&] { clip->stop(); });
    // The clip is on frame 1. The first advance enters 2, where the script stops it, and the
    // second must then leave it there.
    stage.advanceFrame();
    stage.advanceFrame();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
}

TEST(MovieClip, EnterFrameReachesListenersOnAndOffTheStage) {
    rt::Stage stage;
    std::vector<std::string> order;
    auto listen = [&](rt::DisplayObject& o) {
        o.addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([&order, &o](rt::Event& e) {
                               // AtTarget shows that the event was sent to this very object and
                               // did not pass through it on the way to or from another.
                               EXPECT_EQ(e.eventPhase(), rt::EventPhase::AtTarget);
                               order.push_back(o.name());
                           }));
    };
    auto a = stage.addChild(part("a"));
    auto b = a->addChild(part("b"));
    auto offStage = part("off");
    // Registration runs b, off, a, but delivery is expected as a, b, off: a parent before its
    // child on the stage, then the objects off it. Registering in another order is what tells the
    // two apart.
    listen(*b);
    listen(*offStage);
    listen(*a);
    stage.advanceFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "off"}));
}

TEST(MovieClip, EnterFrameFollowsListenersAsTheyComeAndGo) {
    rt::Stage stage;
    std::vector<std::string> heard;
    auto listen = [&](rt::DisplayObject& o) {
        rt::Callback cb = rt::Callback::fromFunction([&heard, &o](rt::Event&) { heard.push_back(o.name()); });
        o.addEventListener(rt::Event::ENTER_FRAME, cb);
        // Handing the callback back lets the test add the same pair twice and later remove exactly
        // that listener.
        return cb;
    };
    // Off the stage, listeners hear it in the order the objects were made,
    // whatever the order they started listening in.
    auto first = part("first");
    auto second = part("second");
    auto third = part("third");
    listen(*third);
    const rt::Callback secondCb = listen(*second);
    second->addEventListener(rt::Event::ENTER_FRAME, secondCb);  // the same pair again: ignored
    listen(*first);
    // A listener for a different event type must not change when, or how often, this object hears
    // ENTER_FRAME.
    first->addEventListener(rt::Event::ADDED, rt::Callback::fromFunction([](rt::Event&) {}));
    stage.advanceFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));

    heard.clear();
    // Three ways of dropping out are tried at once: removing one listener, removing them all, and
    // releasing the object itself. The callback on third holds a plain reference to it, so running
    // it after the reset would touch a destroyed object.
    second->removeEventListener(rt::Event::ENTER_FRAME, secondCb);
    first->removeAllEventListeners();
    third.reset();  // gone objects are not reached
    stage.advanceFrame();
    EXPECT_EQ(heard, std::vector<std::string>{});

    // Listening again, and on the stage, where the display order rules.
    listen(*first);
    stage.addChild(second);
    listen(*second);
    stage.advanceFrame();
    // first began listening earlier, but it is off the stage, and objects on the stage are served
    // before those.
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(first->listensToEnterFrame());
    first->removeAllEventListeners();
    EXPECT_FALSE(first->listensToEnterFrame());
}

TEST(MovieClip, AStageWantsFramesOnlyWhileAFrameCanChangeSomething) {
    struct Case {
        const char* what;
        // The second argument keeps objects that no stage owns alive until the check; without it
        // an off-stage clip or listener would be gone before the frame runs.
        std::function<void(rt::Stage&, std::vector<std::shared_ptr<rt::DisplayObject>>&)> build;
        bool wanted;
    };
    auto clip = [](int frames, bool playing) {
        auto c = std::make_shared<MovieClip>();
        c->setTotalFrames(frames);
        if (!playing) c->stop();
        return c;
    };
    auto listener = [](rt::DisplayObject& o) {
        o.addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([](rt::Event&) {}));
    };
    // A playing clip counts only with more than one frame and a place on the stage, since
    // otherwise advancing shows nothing new. An ENTER_FRAME listener counts in either place,
    // because listeners off the stage are called too.
    const Case cases[] = {
        {"an empty stage", [](auto&, auto&) {}, false},
        {"a stopped clip", [&](rt::Stage& s, auto&) { s.addChild(part("a"))->addChild(clip(3, false)); }, false},
        {"a playing clip of one frame", [&](rt::Stage& s, auto&) { s.addChild(clip(1, true)); }, false},
        {"a playing clip deep down", [&](rt::Stage& s, auto&) { s.addChild(part("a"))->addChild(clip(2, true)); },
         true},
        {"a playing clip off the stage", [&](rt::Stage&, auto& keep) { keep.push_back(clip(2, true)); }, false},
        {"a frame listener on the stage", [&](rt::Stage& s, auto&) { listener(*s.addChild(part("a"))); }, true},
        {"a frame listener off the stage",
         [&](rt::Stage&, auto& keep) {
             keep.push_back(part("off"));
             listener(*keep.back());
         },
         true},
    };
    for (const auto& c : cases) {
        rt::Stage stage;
        std::vector<std::shared_ptr<rt::DisplayObject>> keep;
        c.build(stage, keep);
        // The question is put after one frame has run, so the answer describes the settled scene
        // and not the act of building it.
        stage.advanceFrame();
        EXPECT_EQ(stage.wantsFrames(), c.wanted) << c.what;
    }

    // The scene moves under a still pointer: the frame that notices sends
    // the pointer's events, whose listeners may change the scene again, so
    // one more frame is wanted; then none.
    rt::Stage stage;
    auto target = part("target");
    target->graphics().beginFill(0xFF0000);
    target->graphics().drawRect(0, 0, 10, 10);
    stage.addChild(target);
    stage.pointerMove(50, 50);
    stage.advanceFrame();
    EXPECT_FALSE(stage.wantsFrames());
    // The square now covers 45 to 55 on both axes and so lies under the pointer at 50, 50, though
    // no pointer call was made. Only advanceFrame() can discover this.
    target->setX(45);
    target->setY(45);
    stage.advanceFrame();
    EXPECT_EQ(stage.pointerOver(), target.get());
    EXPECT_TRUE(stage.wantsFrames());
    stage.advanceFrame();
    EXPECT_FALSE(stage.wantsFrames());
}

TEST(SceneDump, OneLinePerObjectWithShortNumbers) {
    rt::Stage stage(320, 240);
    auto board = stage.addChild(part("board"));
    board->setX(10.5);
    // Rounded to two decimals this is zero, and it must print as 0 without a minus sign.
    board->setY(-0.001);
    board->graphics().beginFill(0);
    board->graphics().drawRect(0, 0, 100.125, 50);
    ButtonClip b;
    b.clip->setName("button");
    b.clip->gotoAndStop("over");
    b.clip->setAlpha(0.5);
    board->addChild(b.clip);
    // An empty name leaves the name field out of the line. Likewise visible=0 is written for this
    // sprite, while the visible ones carry no such field.
    auto hidden = board->addChild(part(""));
    hidden->setVisible(false);
    // The stage's w and h come from its content, here the 100.125 by 50 rectangle, and not from
    // the 320 by 240 it was made with.
    EXPECT_EQ(rt::dumpScene(stage),
              "Stage x=0 y=0 w=100.13 h=50 stage=10.5,0,100.13,50\n"
              "  Sprite name=board x=10.5 y=0 w=100.13 h=50 stage=10.5,0,100.13,50\n"
              "    MovieClip name=button x=0 y=0 w=0 h=0 stage=10.5,0,0,0 alpha=0.5 label=over\n"
              "      Sprite name=bg x=0 y=0 w=0 h=0 stage=10.5,0,0,0\n"
              "      Sprite name=face-over x=0 y=0 w=0 h=0 stage=10.5,0,0,0\n"
              "      Sprite name=glow x=0 y=0 w=0 h=0 stage=10.5,0,0,0\n"
              "    Sprite x=0 y=0 w=0 h=0 stage=10.5,0,0,0 visible=0\n");
}

// What an outside tool needs to press a button: its bounds on the stage
// through scaled and rotated parents, and which objects pointer input
// reaches.
TEST(SceneDump, StageBoundsTransformsAndPointerMarks) {
    rt::Stage stage(400, 300);
    auto panel = stage.addChild(part("panel"));
    panel->setX(100);
    panel->setY(50);
    panel->setScaleX(2);
    panel->setScaleY(2);
    auto button = panel->addChild(part("ok"));
    button->graphics().beginFill(0);
    button->graphics().drawRect(0, 0, 40, 10);
    button->setX(5);
    button->setY(10);
    button->addEventListener(rt::MouseEvent::CLICK, rt::Callback::fromFunction([](rt::Event&) {}));
    auto turned = panel->addChild(part("turned"));
    turned->graphics().beginFill(0);
    turned->graphics().drawRect(0, 0, 10, 20);
    turned->setRotation(90);
    auto deaf = panel->addChild(part("deaf"));
    // With the mouse switched off the line gets mouse=0 and no pointer=1, in spite of the CLICK
    // listener added next.
    deaf->setMouseEnabled(false);
    deaf->addEventListener(rt::MouseEvent::CLICK, rt::Callback::fromFunction([](rt::Event&) {}));
    auto closed = stage.addChild(part("closed"));
    closed->setMouseChildren(false);
    auto inner = closed->addChild(part("inner"));
    inner->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback::fromFunction([](rt::Event&) {}));

    const std::string dump = rt::dumpScene(stage);
    // Searching for the name with the field prefix and a trailing space avoids matching part of a
    // longer name. For a match on the first line, rfind returns npos and adding 1 wraps to 0, the
    // start of the text. An unknown name gives an empty string, which fails the comparison.
    auto lineOf = [&](const std::string& name) {
        const auto at = dump.find(" name=" + name + " ");
        if (at == std::string::npos) return std::string();
        const auto start = dump.rfind('\n', at) + 1;
        return dump.substr(start, dump.find('\n', at) - start);
    };
    // In the panel's own space, ok covers x 5 to 45 and y 10 to 20, while turned, rotated by 90
    // degrees, covers x -20 to 0 and y 0 to 10. Together that is 65 by 20, doubled by the scale to
    // 130 by 40, with the left edge at 100 - 20 * 2 = 60.
    EXPECT_EQ(lineOf("panel"), "  Sprite name=panel x=100 y=50 w=130 h=40 stage=60,50,130,40 scale=2,2");
    // The stage position adds the scaled offset: 100 + 5 * 2 = 110 and 50 + 10 * 2 = 70. The w and
    // h fields stay in the parent's units, so they read 40 by 10 beside 80 by 20 on the stage.
    EXPECT_EQ(lineOf("ok"), "    Sprite name=ok x=5 y=10 w=40 h=10 stage=110,70,80,20 pointer=1");
    EXPECT_EQ(lineOf("turned"), "    Sprite name=turned x=0 y=0 w=20 h=10 stage=60,50,40,20 rotation=90");
    EXPECT_EQ(lineOf("deaf"), "    Sprite name=deaf x=0 y=0 w=0 h=0 stage=100,50,0,0 mouse=0");
    EXPECT_EQ(lineOf("inner"), "    Sprite name=inner x=0 y=0 w=0 h=0 stage=0,0,0,0") << "its parent keeps the pointer";
    // Off a stage the topmost object gives the space.
    auto loose = part("loose");
    auto child = loose->addChild(part("child"));
    child->setX(7);
    EXPECT_NE(rt::dumpScene(*child).find(" stage=7,0,0,0"), std::string::npos) << rt::dumpScene(*child);
}

TEST(SceneDump, NumberFormat) {
    // 100.125 is exact in binary, so it is a true tie: it goes to 100.13, where rounding half to
    // even would give 100.12. The powers of two check that large whole values keep every digit.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"}, {-0.0, "0"}, {-0.004, "0"}, {1.5, "1.5"}, {2.0, "2"}, {100.125, "100.13"},
        {-3.25, "-3.25"}, {1e6, "1000000"}, {0.1 + 0.2, "0.3"}, {1e22, "10000000000000000000000"},
        {0x1p70, "1180591620717411303424"}, {-0x1p60, "-1152921504606846976"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(rt::shortNumber(v), text) << v;
    // Huge sizes are written out whole: every digit, no stray bytes.
    for (double v : {1e61, 1e100, -1e200, 1.7976931348623157e308}) {
        const std::string s = rt::shortNumber(v);
        EXPECT_EQ(s.find_first_not_of("-0123456789"), std::string::npos) << s;
        // Reading the text back must give the same double, so no digit may be lost. The nearest
        // double to 1e61, the smallest value here, already needs at least 61 digits, which the
        // size check uses to catch truncated output.
        EXPECT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
        EXPECT_GE(s.size(), 61u) << s;
    }
}

} // namespace
