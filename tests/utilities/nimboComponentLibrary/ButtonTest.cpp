// The four-state button on the shipped skins, driven by real pointer input:
// skin files and classes per path, the state machine and its event order,
// enabling, labels and their READY events, and the waits that end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/skins/SymbolBuilder.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/data/StaticColorData.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"

namespace ncltest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using utilities::nimboComponentLibrary::INimboButton;
using utilities::nimboComponentLibrary::events::NimboButtonEvent;

struct ButtonLog {
    std::vector<std::string> ids;
    std::vector<int> deltas;
    rt::Callback callback = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* event = dynamic_cast<NimboButtonEvent*>(&e);
        ASSERT_NE(event, nullptr);
        ids.push_back(std::string(event->eventIdentifier()).substr(std::string("NimboButtonEvent_").size()));
        deltas.push_back(event->delta);
    });
    void listen(INimboButton& b) {
        for (const char* t : {NimboButtonEvent::READY, NimboButtonEvent::CLICKED, NimboButtonEvent::MOUSE_DOWN,
                              NimboButtonEvent::MOUSE_OVER, NimboButtonEvent::MOUSE_UP, NimboButtonEvent::MOUSE_OUT,
                              NimboButtonEvent::MOUSE_WHEEL, NimboButtonEvent::LOAD_ERROR})
            b.addEventListener(t, callback);
    }
    std::vector<std::string> take() {
        auto out = std::move(ids);
        ids.clear();
        return out;
    }
};

class ButtonTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        startReadyLibrary();
    }
    std::shared_ptr<NimboButton> button(const std::string& path) {
        auto b = std::dynamic_pointer_cast<NimboButton>(library->nimboButton());
        if (!path.empty()) b->setAssetPath(path);
        log.listen(*b);
        return b;
    }
    ButtonLog log;
};

TEST_F(ButtonTest, SkinClassFollowsThePath) {
    auto probe = button("");
    struct Case {
        std::string path;
        std::string symbol;
    };
    const Case cases[] = {
        {"", "Skin"},  // the default file's class "Skin"
        {"utilities/assets/StandardUIButtons.skin", "StandardUIButtons.Skin"},
        {probe->CLOSE_BUTTON(), "CloseButton.Skin"},
        {probe->STANDARD_BUTTON(), "StandardButton.Skin"},
        {probe->NEXT_PREVIOUS_BUTTON(), "Skin"},
    };
    for (const Case& c : cases) {
        auto b = button(c.path);
        b->addButton();
        settle();
        ASSERT_NE(b->instance(), nullptr) << c.path;
        EXPECT_EQ(rt::skins::symbolNameOf(*b->instance()).value_or("?"), c.symbol) << c.path;
        EXPECT_EQ(b->instance()->parent(), b.get());
    }
    EXPECT_EQ(probe->CLOSE_BUTTON(), "./utilities/assets/closeButton/CloseButton.skin");
}

TEST_F(ButtonTest, FilesWithTheSameClassNameKeepTheirOwnSkins) {
    // The arrow file and the sound button file both name their class "Skin".
    auto arrow = button(button("")->NEXT_PREVIOUS_BUTTON());
    arrow->addButton();
    settle();
    auto sound = button(arrow->SOUND_BUTTON());
    sound->addButton();
    settle();
    auto secondArrow = button(arrow->NEXT_PREVIOUS_BUTTON());
    secondArrow->addButton();
    ASSERT_TRUE(secondArrow->ready());
    // The arrow lies above and left of its origin; the sound button does not.
    EXPECT_LT(secondArrow->instance()->getBounds(secondArrow->instance().get()).x, -50);
    EXPECT_GE(sound->instance()->getBounds(sound->instance().get()).x, 0);
}

TEST_F(ButtonTest, ButtonsOfOnePathShareOneLoadAndGetTheirOwnSkins) {
    auto a = button(button("")->STANDARD_BUTTON());
    auto b = button(a->STANDARD_BUTTON());
    a->addButton();
    b->addButton();
    EXPECT_FALSE(a->ready());
    settle();
    EXPECT_TRUE(a->ready());
    EXPECT_TRUE(b->ready());
    EXPECT_NE(a->instance(), b->instance());
    // Loaded now: a third button is built inside addButton.
    auto c = button(a->STANDARD_BUTTON());
    c->addButton();
    EXPECT_TRUE(c->ready());
    EXPECT_EQ(library->skinFactory()->getComponentSkin(a->STANDARD_BUTTON()),
              library->skinFactory()->getComponentSkin(c->STANDARD_BUTTON()));
}

TEST_F(ButtonTest, PointerSequencesGiveStatesAndEventsInOrder) {
    auto b = button(button("")->STANDARD_BUTTON());
    b->addButton();
    settle();
    core.launcher->addChild(b);
    b->setX(100);
    b->setY(100);
    const rt::Point in = centreOf(*b->instance()), out{20, 20};
    log.take();
    struct Step {
        char action;  // i: move in, o: move out, d: press, u: release, w: wheel 3
        std::vector<std::string> events;
        const char* state;
    };
    const Step steps[] = {
        {'i', {"mouseOver"}, "skinOver"},
        {'d', {"mouseDown"}, "skinDown"},
        {'u', {"mouseUp", "clicked"}, "skinOver"},
        {'w', {"mouseWheel"}, "skinOver"},
        {'o', {"mouseOut"}, "skinOff"},
        // Pressed inside, released outside: off when it leaves, and no over
        // on re-entry until a release on the skin.
        {'i', {"mouseOver"}, "skinOver"},
        {'d', {"mouseDown"}, "skinDown"},
        {'o', {"mouseOut"}, "skinOff"},
        {'u', {}, "skinOff"},
        {'i', {}, "skinOff"},
        {'d', {"mouseDown"}, "skinDown"},
        {'u', {"mouseUp", "clicked"}, "skinOver"},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.action == 'i') stage->pointerMove(in.x, in.y);
        if (s.action == 'o') stage->pointerMove(out.x, out.y);
        if (s.action == 'd') stage->pointerDown(stage->mouseX(), stage->mouseY());
        if (s.action == 'u') stage->pointerUp(stage->mouseX(), stage->mouseY());
        if (s.action == 'w') stage->wheel(in.x, in.y, 3);
        EXPECT_THAT(log.take(), ElementsAreArray(s.events));
        EXPECT_EQ(b->shownState(), s.state);
    }
    EXPECT_EQ(log.deltas.back(), 0);
    EXPECT_TRUE(std::find(log.deltas.begin(), log.deltas.end(), 3) != log.deltas.end());
}

TEST_F(ButtonTest, DisabledBeforeBuildAndEnabledAfter) {
    auto b = button(button("")->CLOSE_BUTTON());
    b->setEnableButton(false);
    b->addButton();
    settle();
    core.launcher->addChild(b);
    EXPECT_EQ(b->shownState(), "skinDisabled");
    EXPECT_FALSE(b->instance()->wantsHandCursor());
    log.take();
    clickAt(centreOf(*b->instance()));
    EXPECT_TRUE(log.take().empty());
    stage->pointerMove(0, 0);
    b->setEnableButton(true);
    EXPECT_EQ(b->shownState(), "skinOff");
    EXPECT_TRUE(b->instance()->wantsHandCursor());
    clickAt(centreOf(*b->instance()));
    EXPECT_THAT(log.take(), ElementsAre("mouseOver", "mouseDown", "mouseUp", "clicked"));
    // Events off keeps the enabled flag.
    b->setEnableEvents(false);
    EXPECT_TRUE(b->enableButton());
    stage->pointerMove(0, 0);
    clickAt(centreOf(*b->instance()));
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ButtonTest, LabelsAndTheirReadyEvents) {
    // Label before addButton: one READY; a new label on a built button: another.
    auto b = button(button("")->STANDARD_BUTTON());
    b->setLocalizationObject(library->localizationObject());
    b->setLabel("PLAY");
    b->setFontSize(22);
    b->addButton();
    settle();
    EXPECT_THAT(log.take(), ElementsAre("ready"));
    ASSERT_NE(b->labelTextField(), nullptr);
    EXPECT_EQ(b->labelTextField()->text(), "Play");
    EXPECT_EQ(b->labelTextField()->getTextFormat().size.value_or(0), 22);
    b->setLabel("INSTRUCTIONS");
    EXPECT_THAT(log.take(), ElementsAre("ready"));
    EXPECT_EQ(b->labelTextField()->text(), "Instructions");

    // Without a localization object the label is the text itself.
    auto plain = button(b->STANDARD_BUTTON());
    plain->setLabel("PLAY");
    plain->addButton();
    EXPECT_EQ(plain->labelTextField()->text(), "PLAY");

    // A given sprite: READY inside addButton, the size known at once; a
    // label set before addButton gives READY twice.
    auto given = button("");
    auto skin = std::make_shared<rt::Sprite>();
    skin->graphics().beginFill(0xFFCC00);
    skin->graphics().drawRect(0, 0, 120, 30);
    skin->graphics().endFill();
    given->setLoadedAsset(skin);
    given->setLabel("Go");
    log.take();
    given->addButton();
    EXPECT_THAT(log.take(), ElementsAre("ready"));
    EXPECT_EQ(given->width(), 120);
    EXPECT_EQ(given->labelTextField(), nullptr);
    // Without state children each state change reports four missing parts.
    const int before = errors->count("SEV_4_ERROR");
    given->setEnableButton(false);
    EXPECT_EQ(errors->count("SEV_4_ERROR") - before, 4);
    EXPECT_THAT(errors->reports.back().second, ::testing::HasSubstr("does not exist in toggleButton() method"));
}

TEST_F(ButtonTest, WaitsEndInAFailureOrOnDestroy) {
    // A skin file that does not exist: LOAD_ERROR, never READY.
    auto broken = button("./utilities/assets/missing/Missing.skin");
    broken->addButton();
    settle();
    EXPECT_THAT(log.take(), ElementsAre("loadError"));
    EXPECT_EQ(broken->instance(), nullptr);
    // A second button on the failed path asks again and hears the failure too.
    auto again = button("./utilities/assets/missing/Missing.skin");
    again->addButton();
    settle();
    EXPECT_THAT(log.take(), ElementsAre("loadError"));

    // Destroyed while its skin loads: no READY when the file arrives.
    auto waiting = button(broken->SOUND_BUTTON());
    core.launcher->addChild(waiting);
    waiting->addButton();
    waiting->destroy();
    EXPECT_EQ(waiting->parent(), nullptr);
    EXPECT_FALSE(library->hasComponent(waiting.get()));
    settle();
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(waiting->ready());
}

TEST_F(ButtonTest, StyleServiceRecoloursTheFourStates) {
    auto b = button(button("")->STANDARD_BUTTON());
    b->setLabel("Play");
    b->addButton();
    settle();
    addBackdrop();
    core.launcher->addChild(b);
    b->setX(60);
    b->setY(40);
    const auto scheme = services::styleService::data::StaticColorData::DELUXE_CLASSIC_PURPLE();
    style->colorStyler()->colorizeButton(b->instance().get(), scheme);
    for (const char* state : NimboButton::STATES) {
        auto* parts = b->instance()->getChildByName(state)->asContainer();
        ASSERT_NE(parts, nullptr) << state;
        for (const char* part : {"fill", "bevelLight", "bevelDark", "outline"})
            ASSERT_NE(parts->getChildByName(part), nullptr) << state << "." << part;
    }
    const auto* fill = b->instance()->getChildByName("skinOff")->asContainer()->getChildByName("fill");
    EXPECT_EQ(fill->colorTransform(), rt::ColorTransform::tint(scheme->fillColor()));
    snapshot("button_recoloured");
}

} // namespace
} // namespace ncltest
