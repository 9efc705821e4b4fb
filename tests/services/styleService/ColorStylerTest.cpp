/*
 * Runs the colour styler on small drawn skins and reads the outcome back as pixels, label formats,
 * trace lines and events. The helpers draw grey squares named after the parts of a panel on a
 * fixed grid, and later find each part again by its state and part number. The fixture starts a
 * style service with a listener on it and takes the styler from that service, so what the styler
 * sends lands in one list, which tests clear between steps. The first tests cover tinting; the
 * later ones cover the stored background and foreground schemes with their previews, confirm and
 * cancel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/Report.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/ColorStyler.hpp"
#include "services/styleService/data/StaticColorData.hpp"
#include "StyleTestSupport.hpp"

namespace {

using services::styleService::interfaces::ColorSchemePtr;
using services::styleService::interfaces::IColorStyler;
using styletest::near;
using styletest::pixel;
using styletest::renderAlone;
using Data = services::styleService::data::StaticColorData;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The colour before tinting. A part that the styler misses keeps this grey and so fails the pixel
// checks.
constexpr std::uint32_t kGrey = 0x808080;
// Full alpha in the top byte. Scheme colours have only 24 bits, so they are combined with this
// before being compared with a pixel.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Parts of a panel as 10 x 10 grey squares in a 20 x 20 state skin, in
// the order fill, bevelLight, bevelDark, outline.
constexpr std::array<const char*, 4> kParts = {"fill", "bevelLight", "bevelDark", "outline"};
// Runs parallel to kParts: the same number gives the name of a part and its top left corner.
// Changing the order of one means changing the other, and the expected colours too.
constexpr std::array<std::pair<int, int>, 4> kPartOrigin = {{{0, 0}, {10, 0}, {0, 10}, {10, 10}}};
// The position in this list is the state number, which sets the place of the state in the strip
// and its row in the expected colours.
constexpr std::array<const char*, 4> kStates = {"skinOff", "skinOver", "skinDown", "skinDisabled"};

// Draws one named 10 x 10 square and hands it back, so that a test can still change its alpha or
// its colour transform. `fillAlpha` thins the paint itself, which is not the same as the alpha of
// the object.
std::shared_ptr<rt::Sprite> square(rt::DisplayObjectContainer& parent, const std::string& name, int x, int y,
                                   double fillAlpha = 1) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    s->graphics().beginFill(kGrey, fillAlpha);
    s->graphics().drawRect(0, 0, 10, 10);
    s->setX(x);
    s->setY(y);
    parent.addChild(s);
    return s;
}

// `skipPart` names a part to leave out. The others keep their places, so the gap renders as 0 and
// does not move its neighbours.
std::shared_ptr<rt::Sprite> panel(const std::string& name, const std::string& skipPart = "") {
    auto p = std::make_shared<rt::Sprite>();
    p->setName(name);
    for (std::size_t i = 0; i < kParts.size(); ++i)
        if (kParts[i] != skipPart) square(*p, kParts[i], kPartOrigin[i].first, kPartOrigin[i].second);
    return p;
}

// A button skin as the art builds it: the four state skins side by side
// (state i at x = 20 i), and the shared label field.
struct ButtonSkin {
    // The root that tests pass to the styler; it holds the state skins and the label as children.
    std::shared_ptr<rt::Sprite> instance = std::make_shared<rt::Sprite>();
    // Also kept here, so that tests can read its format without searching the skin.
    std::shared_ptr<rt::TextField> label = std::make_shared<rt::TextField>();

    // skip: "state" or "state.part" left out of the skin.
    explicit ButtonSkin(const std::string& skip = "") {
        for (int i = 0; i < 4; ++i) {
            const std::string state = kStates[i];
            // Drops the whole state. The later ones keep their x, because that comes from the
            // number i and not from how many were added.
            if (skip == state) continue;
            const std::string prefix = state + ".";
            // A test for a leading prefix: with "skinOver.outline", only the state skinOver
            // matches "skinOver." and is built without "outline"; the other states stay whole.
            const std::string skipPart = skip.rfind(prefix, 0) == 0 ? skip.substr(prefix.size()) : "";
            auto p = panel(state, skipPart);
            p->setX(20 * i);
            instance->addChild(p);
        }
        label->setName("labelText");
        rt::TextFormat f;
        f.font = "Arial";
        f.size = 18;
        // Starts black, so that a label which nobody coloured can be told apart later.
        f.color = 0x000000;
        label->setDefaultTextFormat(f);
        label->setText("Play");
        label->setY(40);  // below the rendered strip
        instance->addChild(label);
    }
    // Hides the other states without removing them, as the label colour depends on what is
    // visible. A state left out of the skin is passed over.
    void showOnly(const std::string& state) {
        for (const char* s : kStates)
            if (auto* child = instance->getChildByName(s)) child->setVisible(state == s);
    }
};

// The rendered colour of one part of one state (0 where nothing is drawn).
std::uint32_t partPixel(cairo_surface_t* s, int state, int part) {
    // Reads the middle of the square, away from its blended edges. State 2, part 3 gives x = 40 +
    // 10 + 5 = 55 and y = 10 + 5 = 15.
    return pixel(s, 20 * state + kPartOrigin[part].first + 5, kPartOrigin[part].second + 5);
}

// Keeps the events of the start apart from those that a test causes, so each test begins with an
// empty `heard`.
class ColorStylerTest : public styletest::StyleServiceFixture {
protected:
    void SetUp() override {
        StyleServiceFixture::SetUp();
        // Has to come before start(), because the styler sets its default schemes during the start
        // and those events would otherwise be lost.
        listenOnService();
        start();
        styler = service->colorStyler();
        startEvents = std::move(heard);
        // A moved-from vector may hold anything, so it is emptied explicitly.
        heard.clear();
    }

    // A shared owner of its own, which lets a test drop the service and go on using the styler.
    std::shared_ptr<IColorStyler> styler;
    std::vector<styletest::Heard> startEvents;
};

TEST_F(ColorStylerTest, ButtonMatrixPerStateAndPartOnPixels) {
    const ColorSchemePtr& s = Data::DELUXE_BLUE_LIGHT();
    const ColorSchemePtr& d = Data::DELUXE_RED();
    struct Case {
        const char* name;
        ColorSchemePtr disabled;
        std::array<std::array<std::uint32_t, 4>, 4> want;  // [state][part]
    };
    // In the over state the fill takes the bevel light colour. In the disabled state the fill and
    // both bevels turn flat in the fill colour and the outline takes bevel light, from the
    // disabled scheme if one is given and otherwise from the main one.
    const std::vector<Case> cases = {
        {"with a disabled scheme", d,
         {{{s->fillColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {s->bevelLightColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {s->fillColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {d->fillColor(), d->fillColor(), d->fillColor(), d->bevelLightColor()}}}},
        {"without one", nullptr,
         {{{s->fillColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {s->bevelLightColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {s->fillColor(), s->bevelLightColor(), s->bevelDarkColor(), s->outlineColor()},
           {s->fillColor(), s->fillColor(), s->fillColor(), s->bevelLightColor()}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new skin for each case, so that no tint of the case before can pass for a result.
        ButtonSkin skin;
        styler->colorizeButton(skin.instance.get(), s, c.disabled);
        // Four states of 20 pixels make 80. The height of 20 leaves out the label, which sits at y
        // = 40.
        const auto fb = renderAlone(*skin.instance, 80, 20);
        for (int state = 0; state < 4; ++state)
            for (int part = 0; part < 4; ++part)
                EXPECT_EQ(partPixel(fb.get(), state, part), kOpaque | c.want[state][part])
                    << kStates[state] << "." << kParts[part];
    }
    EXPECT_THAT(heard, IsEmpty());  // colouring sends nothing
}

TEST_F(ColorStylerTest, ButtonPartsThatTheSkinLacksAreSkippedSilently) {
    std::vector<std::string> traces;
    // Catches the styler's trace lines. A button must stay silent about missing parts, while
    // colorizeSkin traces them.
    base::Report::SET_TRACE_FUNCTION(*styler, [&](const std::string& t) { traces.push_back(t); });
    const ColorSchemePtr& s = Data::DELUXE_GREEN_MID();
    for (const std::string skip : {"skinOver.outline", "skinOver"}) {
        SCOPED_TRACE(skip);
        ButtonSkin skin(skip);
        styler->colorizeButton(skin.instance.get(), s);
        const auto fb = renderAlone(*skin.instance, 80, 20);
        EXPECT_EQ(partPixel(fb.get(), 0, 0), kOpaque | s->fillColor());
        // With the whole state gone nothing is drawn at this spot; with only its outline gone, the
        // fill is still there and tinted.
        EXPECT_EQ(partPixel(fb.get(), 1, 0), skip == "skinOver" ? 0u : kOpaque | s->bevelLightColor());
        EXPECT_EQ(partPixel(fb.get(), 1, 3), 0u);  // nothing there to colour
        // The states after the gap are still coloured, so a missing part does not end the work
        // early.
        EXPECT_EQ(partPixel(fb.get(), 2, 3), kOpaque | s->outlineColor());
        EXPECT_EQ(partPixel(fb.get(), 3, 3), kOpaque | s->bevelLightColor());
        EXPECT_EQ(skin.label->textColor(), s->textColor());
    }
    EXPECT_THAT(traces, IsEmpty());
    EXPECT_THAT(heard, IsEmpty());

    // No skin at all, or a skin that is no container: nothing happens.
    styler->colorizeButton(nullptr, s);
    // A shape cannot hold children, so there are no parts to find. Its transform stays the
    // identity, which shows that it was not tinted itself either.
    rt::Shape flat;
    styler->colorizeButton(&flat, s);
    EXPECT_TRUE(flat.colorTransform().isIdentity());
}

TEST_F(ColorStylerTest, ButtonLabelTakesTheColourOfTheShownState) {
    const ColorSchemePtr& s = Data::DELUXE_CLASSIC_ORANGE();
    const ColorSchemePtr& d = Data::DELUXE_BLUE_DARK();
    struct Case {
        const char* shown;  // "" leaves every state visible
        ColorSchemePtr disabled;
        std::uint32_t want;
    };
    // With every state visible the disabled one is visible too, yet the label takes the normal
    // text colour. Only when skinDisabled is shown alone does the disabled text colour apply,
    // taken from the main scheme if no disabled scheme is given.
    const std::vector<Case> cases = {
        {"", d, s->textColor()},
        {"skinOver", d, s->textColor()},
        {"skinDisabled", d, d->disabledText_color()},
        {"skinDisabled", nullptr, s->disabledText_color()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("shown: ") + c.shown);
        ButtonSkin skin;
        // Looks at the first character: an empty name means that all states stay visible.
        if (*c.shown) skin.showOnly(c.shown);
        styler->colorizeButton(skin.instance.get(), s, c.disabled);
        const rt::TextFormat f = skin.label->getTextFormat();
        EXPECT_EQ(f.color, c.want);
        // The default format is checked as well, so that text set later would have the same
        // colour.
        EXPECT_EQ(skin.label->defaultTextFormat().color, c.want);
        // The label keeps its own font and size; it goes through the text
        // styler, which sets embedding by language (not Latin here).
        EXPECT_EQ(f.font, "Arial");
        EXPECT_EQ(f.size, 18);
        EXPECT_FALSE(skin.label->embedFonts());
    }
}

TEST_F(ColorStylerTest, StylerThatOutlivesItsServiceStillTints) {
    // The accessor, the core and the fixture each hold the service. All three have to let go
    // before the styler is really on its own.
    services::styleService::ServiceUtilityAccessor::STYLE_SERVICE.reset();
    core.services.erase("StyleService");
    service.reset();
    ButtonSkin skin;
    styler->colorizeButton(skin.instance.get(), Data::DELUXE_RED());
    const auto fb = renderAlone(*skin.instance, 80, 20);
    // Tinting needs only the skin and the scheme, so it works without the service.
    EXPECT_EQ(partPixel(fb.get(), 0, 0), kOpaque | Data::DELUXE_RED()->fillColor());
    EXPECT_EQ(skin.label->textColor(), 0x000000u);  // no text styler left to colour it
}

TEST_F(ColorStylerTest, SkinTintsItsFourPartsAndTracesEachMissingOne) {
    std::vector<std::string> traces;
    base::Report::SET_TRACE_FUNCTION(*styler, [&](const std::string& t) { traces.push_back(t); });
    const ColorSchemePtr& s = Data::DELUXE_PINK_VIOLET();

    // A panel without bevelDark: the other three parts must be tinted, and exactly one trace line
    // must name the missing one.
    auto p = panel("panel", "bevelDark");
    styler->colorizeSkin(p.get(), s);
    const auto fb = renderAlone(*p, 20, 20);
    EXPECT_EQ(partPixel(fb.get(), 0, 0), kOpaque | s->fillColor());
    EXPECT_EQ(partPixel(fb.get(), 0, 1), kOpaque | s->bevelLightColor());
    EXPECT_EQ(partPixel(fb.get(), 0, 2), 0u);
    EXPECT_EQ(partPixel(fb.get(), 0, 3), kOpaque | s->outlineColor());
    EXPECT_THAT(traces, ElementsAre("[styleService] rt::Sprite does not have bevelDark."));

    traces.clear();
    rt::Shape flat;  // no children at all
    styler->colorizeSkin(&flat, s);
    // One line for each part, in a fixed order, with the type of the object in front. The search
    // goes on after the first missing part.
    EXPECT_THAT(traces, ElementsAre("[styleService] rt::Shape does not have fill.",
                                    "[styleService] rt::Shape does not have bevelLight.",
                                    "[styleService] rt::Shape does not have bevelDark.",
                                    "[styleService] rt::Shape does not have outline."));
    EXPECT_TRUE(flat.colorTransform().isIdentity());

    traces.clear();
    // A missing object or a missing scheme ends the call before any part is looked for, so nothing
    // is traced.
    styler->colorizeSkin(nullptr, s);
    styler->colorizeSkin(p.get(), nullptr);
    EXPECT_THAT(traces, IsEmpty());
}

TEST_F(ColorStylerTest, TintIsSolidAndKeepsTransparency) {
    rt::Sprite holder;
    // Four squares that get their transparency in different ways: none, the alpha of the object,
    // the paint itself, and an earlier colour transform.
    auto plain = square(holder, "plain", 0, 0);
    auto faded = square(holder, "faded", 10, 0);
    faded->setAlpha(0.5);
    auto thinFill = square(holder, "thin", 20, 0, 0.5);
    auto ownAlpha = square(holder, "own", 30, 0);
    // A transform with alpha values to keep and a red offset to lose, so that one square tests
    // both halves of the rule.
    rt::ColorTransform half;
    half.alphaMultiplier = 0.5;
    half.alphaOffset = 10;
    half.redOffset = 200;  // an earlier colouring, replaced
    ownAlpha->setColorTransform(half);

    for (auto* o : {plain.get(), faded.get(), thinFill.get(), ownAlpha.get()}) styler->colorizeObject(o, 0x3366CC);
    styler->colorizeObject(nullptr, 0x3366CC);

    const auto fb = renderAlone(holder, 40, 10);
    EXPECT_EQ(pixel(fb.get(), 5, 5), 0xFF3366CCu);
    // Half of 255 is 127.5, which cannot be stored exactly, so these pixels are compared with a
    // tolerance. The opaque one above has to match exactly.
    EXPECT_TRUE(near(pixel(fb.get(), 15, 5), 0x803366CC));
    EXPECT_TRUE(near(pixel(fb.get(), 25, 5), 0x803366CC));
    EXPECT_TRUE(near(pixel(fb.get(), 35, 5), 0x8A3366CC));  // 255 * 0.5 + 10

    // The expected transform is a plain tint with the old alpha multiplier and offset put back.
    // The old red offset of 200 appears nowhere in it.
    rt::ColorTransform want = rt::ColorTransform::tint(0x3366CC);
    want.alphaMultiplier = 0.5;
    want.alphaOffset = 10;
    EXPECT_EQ(ownAlpha->colorTransform(), want);
    // Tinting goes through the colour transform and leaves the alpha property of the object as it
    // was.
    EXPECT_EQ(faded->alpha(), 0.5);
}

TEST_F(ColorStylerTest, DefaultsAfterStartAndTheirEvents) {
    // The service was started with a listener on it: the styler's two
    // default changes, background first, carried the schemes and named the
    // styler as the sender.
    ASSERT_EQ(startEvents.size(), 2u);
    EXPECT_EQ(startEvents[0].type, "colorBackgroundChange");
    EXPECT_EQ(startEvents[0].scheme, Data::DELUXE_CLASSIC_PURPLE());
    EXPECT_EQ(startEvents[1].type, "colorForegroundChange");
    EXPECT_EQ(startEvents[1].scheme, Data::DELUXE_CLASSIC_ORANGE());
    // The styler is held through its interface, so a cast is needed to get the object pointer that
    // the events carry as their target.
    auto* stylerObject = dynamic_cast<rt::Object*>(styler.get());
    EXPECT_EQ(startEvents[0].target, stylerObject);
    EXPECT_EQ(startEvents[1].target, stylerObject);
    EXPECT_EQ(styler->backgroundScheme()->id(), 0);
    EXPECT_EQ(styler->foregroundScheme()->id(), 1);
}

TEST_F(ColorStylerTest, EventsReachTheServiceNotTheStylerObject) {
    std::vector<std::string> onStyler;
    // Registered on the styler itself. It must stay silent, as the events are raised on the
    // service; code that wants them has to listen there.
    styler->addEventListener("colorForegroundChange",
                             rt::Callback::fromFunction([&](rt::Event& e) { onStyler.push_back(e.type()); }));
    styler->setForegroundScheme(Data::DELUXE_RED());
    ASSERT_EQ(heard.size(), 1u);  // once, on the service
    EXPECT_EQ(heard[0].scheme, Data::DELUXE_RED());
    EXPECT_THAT(onStyler, IsEmpty());
}

TEST_F(ColorStylerTest, WritersStoreNoneAndReadersFallBack) {
    // 16 is one past the last palette id and -1 lies below the first, so both lookups give none.
    // That is stored and sent like any other choice.
    styler->setDockColorsOnLoad(16, -1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, "colorBackgroundChange");
    EXPECT_EQ(heard[0].scheme, nullptr);
    EXPECT_EQ(heard[1].type, "colorForegroundChange");
    EXPECT_EQ(heard[1].scheme, nullptr);
    // The events carried none, yet the readers give the defaults, so callers of these two do not
    // get a null after a bad id.
    EXPECT_EQ(styler->backgroundScheme(), Data::DELUXE_CLASSIC_PURPLE());
    EXPECT_EQ(styler->foregroundScheme(), Data::DELUXE_CLASSIC_ORANGE());

    heard.clear();
    // The background id is unknown again, but the foreground falls to id 1, so the second event
    // carries a real scheme this time.
    styler->setDockColorsOnLoad(99);  // foreground id defaults to 1
    EXPECT_EQ(styler->backgroundScheme()->id(), 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].scheme, Data::DELUXE_CLASSIC_ORANGE());

    // The background id comes first: 12 is DELUXE_RED and 5 is DELUXE_BLUE_DARK.
    styler->setDockColorsOnLoad(12, 5);
    EXPECT_EQ(styler->backgroundScheme(), Data::DELUXE_RED());
    EXPECT_EQ(styler->foregroundScheme(), Data::DELUXE_BLUE_DARK());
    styler->setBackgroundScheme(nullptr);
    EXPECT_EQ(styler->backgroundScheme(), Data::DELUXE_CLASSIC_PURPLE());
    EXPECT_EQ(styler->colorSchemes(), styler->colorSchemes());
}

TEST_F(ColorStylerTest, PreviewsThenConfirm) {
    const ColorSchemePtr x = Data::DELUXE_GREEN_LIGHT();
    const ColorSchemePtr y = Data::DELUXE_YELLOW();

    // A preview sends the same kind of event as a real change, so listeners repaint at once. Only
    // the stored scheme tells the two apart.
    styler->setForeGroundScreenPreview(x);
    styler->setBackGroundScreenPreview(y);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, "colorForegroundChange");
    EXPECT_EQ(heard[0].scheme, x);
    EXPECT_EQ(heard[1].type, "colorBackgroundChange");
    EXPECT_EQ(heard[1].scheme, y);
    EXPECT_EQ(styler->foregroundScheme()->id(), 1);  // previews store nothing
    EXPECT_EQ(styler->backgroundScheme()->id(), 0);

    // Stores both previews. Listeners have already seen these colours, so there is nothing to
    // send.
    styler->setConfirmColorChange(true);
    EXPECT_EQ(heard.size(), 2u);  // the confirm itself is silent
    EXPECT_EQ(styler->foregroundScheme(), x);
    EXPECT_EQ(styler->backgroundScheme(), y);

    // Changes the foreground after the confirm. If the old preview were still kept, the second
    // confirm would bring x back over this choice.
    styler->setForegroundScheme(Data::DELUXE_ORANGE());
    styler->setConfirmColorChange(true);  // previews were dropped
    EXPECT_EQ(styler->foregroundScheme(), Data::DELUXE_ORANGE());
    EXPECT_EQ(styler->backgroundScheme(), y);

    heard.clear();
    // None counts as having no preview, so confirming it keeps y and does not clear the
    // background.
    styler->setBackGroundScreenPreview(nullptr);
    styler->setConfirmColorChange(true);  // a preview of none changes nothing
    EXPECT_EQ(styler->backgroundScheme(), y);
}

TEST_F(ColorStylerTest, CancelledPreviewSendsTheStoredPairBack) {
    // Stores a pair other than the defaults, so that a cancel that sent the defaults would be
    // noticed.
    styler->setDockColorsOnLoad(3, 4);
    heard.clear();
    styler->setForeGroundScreenPreview(Data::DELUXE_BLUE_SKY());
    styler->setConfirmColorChange(false);
    // One event from the preview and two from the cancel. The cancel sends the foreground first,
    // the other way round from setDockColorsOnLoad.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].type, "colorForegroundChange");
    EXPECT_EQ(heard[1].scheme, Data::DELUXE_PURPLE_LIGHT());
    EXPECT_EQ(heard[2].type, "colorBackgroundChange");
    EXPECT_EQ(heard[2].scheme, Data::DELUXE_GREEN_DARK());
    EXPECT_EQ(styler->foregroundScheme(), Data::DELUXE_PURPLE_LIGHT());

    // Confirming after a cancel must not revive the sky blue preview.
    styler->setConfirmColorChange(true);  // the preview is gone
    EXPECT_EQ(styler->foregroundScheme(), Data::DELUXE_PURPLE_LIGHT());

    // Cancelling sends the stored schemes as stored, none included.
    heard.clear();
    // This sends one event itself, so the two from the cancel are at 1 and 2. The null at 1 shows
    // that the cancel uses the stored value and not the reader with its default.
    styler->setForegroundScheme(nullptr);
    styler->setConfirmColorChange(false);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].scheme, nullptr);
    for (const auto& h : heard) EXPECT_NE(h.type, "colorChange");
}

} // namespace
