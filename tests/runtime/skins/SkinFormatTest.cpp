// Reading symbol library text: what it accepts and the first problem it
// names for what it refuses.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/skins/SkinFormat.hpp"

namespace {

using rt::skins::DrawItem;
using rt::skins::FillDesc;
using rt::skins::NodeType;
using rt::skins::parseLibrary;
using rt::skins::PathOp;

// A library text with the given symbols object.
std::string library(const std::string& symbols) { return R"({"version": 1, "symbols": )" + symbols + "}"; }

// A library with one symbol "S", a sprite with one child.
std::string withChild(const std::string& child) {
    // The child lands at symbols["S"].children[0], which is the location the table of refused
    // texts expects. The text is pasted in unchecked, so an argument must be one complete JSON
    // value.
    return library(R"({"S": {"type": "sprite", "children": [)" + child + "]}}");
}

// One refused text and what its error must say. Both expectations are matched as substrings, so a
// case can pin down the telling part of a location or message and leave the rest of the wording
// free.
struct BadCase {
    const char* title;
    // Owned as a string because many texts are put together at run time by the helpers above.
    std::string text;
    const char* where;    // part of the location the error gives
    const char* message;  // part of the message
};

// Each row of the table is parsed on its own and checked for three things: the file name passed
// in, the location of the problem and the wording of the message.
TEST(SkinFormat, RefusesMalformedLibrariesNamingFilePlaceAndProblem) {
    // A complete, valid shape for cases where the fault lies elsewhere, such as a shape standing
    // as a symbol's root or a frame that names an unknown id.
    const std::string shape = R"({"type": "shape", "draw": [{"rect": [0, 0, 1, 1], "fill": "#000000"}]})";
    // Doubling at each level makes a short text describe a huge tree: S16 is reached 2^16 = 65536
    // times from S0, well past the limit of 20000 objects. The nesting is only 16 uses deep, below
    // the limit of 32, so the size limit is the one that gets reported.
    std::string chain;  // S0 uses S1 twice, S1 uses S2 twice, ... : 2^16 objects
    for (int i = 0; i < 16; ++i)
        chain += "\"S" + std::to_string(i) + "\": {\"type\": \"sprite\", \"children\": [{\"use\": \"S" +
                 std::to_string(i + 1) + "\"}, {\"use\": \"S" + std::to_string(i + 1) + "\"}]},";
    // The last symbol is added without a trailing comma and uses nothing, which keeps the text
    // valid JSON with every reference defined. The size is then the only thing to refuse.
    chain = library("{" + chain + "\"S16\": {\"type\": \"sprite\"}}");
    // The opposite of the chain above: each symbol uses just one other, so the object count stays
    // tiny while 40 nested uses exceed the limit of 32.
    std::string deep;  // D0 uses D1 uses ... D40
    for (int i = 0; i < 40; ++i)
        deep += "\"D" + std::to_string(i) + "\": {\"use\": \"D" + std::to_string(i + 1) + "\"},";
    deep = library("{" + deep + "\"D40\": {\"type\": \"sprite\"}}");

    // Locations are written as paths such as symbols["S"].children[0].draw[0].fill, with indexes
    // counted from 0. For the two generated libraries the expected location stops before the
    // symbol's number, so the test does not depend on which symbol of the chain is reported.
    const BadCase cases[] = {
        {"truncated JSON", R"({"version": 1, "symbols": {)", "", "malformed JSON at line 1"},
        {"not JSON at all", "PNG\x89 garbage", "", "malformed JSON"},
        {"no version", R"({"symbols": {}})", "", "missing \"version\""},
        {"newer version", R"({"version": 2, "symbols": {}})", "version", "newer than this reader"},
        {"version too big for any integer", R"({"version": 1e60, "symbols": {}})", "version", "version 1e+60 is newer"},
        {"symbols not an object", R"({"version": 1, "symbols": []})", "symbols", "expected an object"},
        {"unknown top-level field", R"({"version": 1, "symbols": {}, "symbol": 1})", "symbol", "unknown field"},
        {"unknown node type", withChild(R"({"type": "circle"})"), "symbols[\"S\"].children[0].type",
         "\"circle\" is not one of"},
        {"node without type", withChild(R"({"name": "x"})"), "children[0]", "needs a \"type\""},
        {"misspelt field", withChild(R"({"type": "shape", "fil": "#FF0000"})"), "children[0].fil", "unknown field"},
        {"field of another node type", withChild(R"({"type": "shape", "mouseEnabled": false})"),
         "children[0].mouseEnabled", "unknown field for a shape"},
        {"wrong value type", withChild(R"({"type": "sprite", "x": "10"})"), "children[0].x", "expected a number"},
        {"alpha out of range", withChild(R"({"type": "sprite", "alpha": 255})"), "alpha", "from 0 to 1"},
        {"bad colour text", withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "fill": "#12345G"}]})"),
         "draw[0].fill", "bad colour \"#12345G\""},
        {"short colour", withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "fill": "#FFF"}]})"),
         "fill", "bad colour"},
        {"colour number too large",
         withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "fill": 16777216}]})"), "fill", "bad colour"},
        {"bad filter colour", withChild(R"({"type": "sprite", "filters": [{"type": "glow", "color": "red"}]})"),
         "filters[0].color", "bad colour"},
        {"unknown filter", withChild(R"({"type": "sprite", "filters": [{"type": "bevel"}]})"), "filters[0].type",
         "unknown filter"},
        {"drawing draws nothing", withChild(R"({"type": "shape", "draw": [{"rect": [0, 0, 1, 1]}]})"), "draw[0]",
         "needs a \"fill\", a \"line\""},
        {"two geometries",
         withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "circle": [0,0,1], "fill": 0}]})"), "draw[0]",
         "one geometry"},
        {"rect with three numbers", withChild(R"({"type": "shape", "draw": [{"rect": [0, 0, 1], "fill": 0}]})"),
         "draw[0].rect", "expected 4 numbers"},
        {"negative radius", withChild(R"({"type": "shape", "draw": [{"circle": [0, 0, -1], "fill": 0}]})"),
         "circle", "cannot be negative"},
        {"polygon of two points",
         withChild(R"({"type": "shape", "draw": [{"polygon": [[0, 0], [1, 1]], "fill": 0}]})"), "polygon",
         "at least 3 points"},
        {"unknown path command", withChild(R"({"type": "shape", "draw": [{"path": "M 0 0 X 3 3", "fill": 0}]})"),
         "draw[0].path", "unknown command X"},
        {"path without M", withChild(R"({"type": "shape", "draw": [{"path": "L 3 3", "fill": 0}]})"), "path",
         "must begin with M"},
        {"path number missing", withChild(R"({"type": "shape", "draw": [{"path": "M 0 0 Q 1 1 2", "fill": 0}]})"),
         "path", "expected a number"},
        {"descending stops",
         withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "fill": {"gradient": "linear",
                      "stops": [{"color": 0, "at": 0.8}, {"color": 0, "at": 0.2}]}}]})"),
         "stops[1]", "ascending"},
        {"gradient without stops",
         withChild(R"({"type": "shape", "draw": [{"rect": [0,0,1,1], "fill": {"gradient": "radial", "stops": []}}]})"),
         "stops", "at least one stop"},
        {"bitmap with src and data", withChild(R"({"type": "bitmap", "src": "a.png", "data": "AAAA"})"),
         "children[0]", "either \"src\""},
        {"bitmap data not base64", withChild(R"({"type": "bitmap", "data": "not*base64"})"), "children[0].data",
         "not valid base64"},
        {"text with text and htmlText", withChild(R"({"type": "text", "text": "a", "htmlText": "b"})"), "children[0]",
         "not both"},
        {"bad text alignment", withChild(R"({"type": "text", "format": {"align": "middle"}})"), "format.align",
         "not one of"},
        {"root is a shape", library(R"({"S": )" + shape + "}"), "symbols[\"S\"]", "a sprite, a clip or a use"},
        {"clip without frames", library(R"({"C": {"type": "clip", "frames": []}})"), "frames", "at least one frame"},
        {"frame refers to unknown id",
         library(R"({"C": {"type": "clip", "frames": [{"children": [)" + shape + R"(]}, {"children": ["base"]}]}})"),
         "frames[1].children[0]", "no child of this clip has the id \"base\""},
        {"duplicate frame label",
         library(R"({"C": {"type": "clip", "frames": [{"label": "up"}, {"label": "up"}]}})"), "frames[1].label",
         "earlier frame"},
        {"duplicate child id",
         library(R"({"C": {"type": "clip", "frames": [{"children": [{"type": "sprite", "id": "a"}]},
                   {"children": [{"type": "sprite", "id": "a"}]}]}})"),
         "frames[1].children[0].id", "used by another child"},
        {"id outside a clip", withChild(R"({"type": "sprite", "id": "a"})"), "children[0].id", "unknown field"},
        {"missing referenced symbol", withChild(R"({"use": "Nowhere.Skin", "name": "n"})"), "children[0]",
         "uses \"Nowhere.Skin\", which this library does not define"},
        {"symbol using itself", library(R"({"A": {"type": "sprite", "children": [{"use": "A"}]}})"),
         "symbols[\"A\"].children[0]", "circle: A -> A"},
        {"symbols using each other",
         library(R"({"A": {"type": "sprite", "children": [{"use": "B"}]}, "B": {"use": "A"}})"), "symbols[\"B\"]",
         "circle: A -> B -> A"},
        {"instance too large", chain, "symbols[\"S", "more than 20000 display objects"},
        {"uses nested too deep", deep, "symbols[\"D", "nest deeper than 32"},
    };
    for (const auto& c : cases) {
        // Adds the row's title to every failure message inside the loop body, since all rows share
        // the same checks.
        SCOPED_TRACE(c.title);
        const auto result = parseLibrary(c.text, "skins/lib.skin");
        // Fatal, because the lines below read the error, which exists only for a refused text. An
        // accepted text therefore ends the whole test and the remaining rows are not run, whereas
        // the EXPECT checks let the loop go on.
        ASSERT_FALSE(result.ok());
        const auto& e = result.error();
        EXPECT_EQ(e.file, "skins/lib.skin");
        EXPECT_NE(e.where.find(c.where), std::string::npos) << e.where;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the description begins with the file name.
        EXPECT_EQ(e.describe().rfind("skins/lib.skin: ", 0), 0u) << e.describe();
    }
}

// One library covers the common properties, filters, text formats and uses. Fields left out of the
// text must be distinguishable from fields written with a default value.
TEST(SkinFormat, ReadsNodesWithTheirPropertiesAndLeavesUnsetOnesUnset) {
    const auto result = parseLibrary(library(R"({
        "Panel": {"type": "container", "name": "root", "comment": "notes are skipped", "_draft": true,
          "children": [
            {"type": "sprite", "name": "a", "x": 3, "y": -4.5, "scaleX": 2, "rotation": 45, "alpha": 0.5,
             "visible": false, "mouseEnabled": false, "mouseChildren": false, "cacheAsBitmap": true,
             "colorTransform": {"redMultiplier": 0.5, "blueOffset": 20},
             "filters": [{"type": "dropShadow", "distance": 3, "color": "0x102030", "blur": 5, "blurY": 7, "quality": 2},
                         {"type": "glow"}, {"type": "blur", "blurX": 2}]},
            {"type": "text", "name": "t", "htmlText": "<b>Hi</b>", "width": 80, "autoSize": "center",
             "format": {"font": "Impact", "size": 20, "color": "#FFFFFF", "bold": true, "align": "right"}},
            {"use": "Other", "name": "o", "x": 10},
            {"type": "sprite", "colorTransform": {"tint": "#FF8000"}}
          ]},
        "Other": {"type": "sprite"}})"),
                                     "lib.skin");
    // Stops here with the parser's own description on failure, because the value may be read only
    // from a successful result.
    ASSERT_TRUE(result.ok()) << result.error().describe();
    const auto& lib = result.value();
    ASSERT_EQ(lib.symbols.size(), 2u);
    EXPECT_EQ(lib.symbols[0].name, "Panel");  // file order
    const auto& root = lib.symbols[0].root;
    // The text says "container", which is read as another spelling of sprite. The "comment" and
    // "_draft" fields beside it must not trigger the unknown field error.
    EXPECT_EQ(root.type, NodeType::Sprite);
    ASSERT_EQ(root.children.size(), 4u);

    const auto& a = root.children[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, -4.5);
    EXPECT_EQ(a.scaleX, 2);
    // Writing scaleX alone must not fill in scaleY.
    EXPECT_FALSE(a.scaleY.has_value());
    EXPECT_EQ(a.rotation, 45);
    EXPECT_EQ(a.visible, false);
    EXPECT_EQ(a.mouseChildren, false);
    EXPECT_EQ(a.cacheAsBitmap, true);
    ASSERT_TRUE(a.colorTransform);
    EXPECT_EQ(a.colorTransform->redMultiplier, 0.5);
    EXPECT_EQ(a.colorTransform->blueOffset, 20);
    // A part missing from the colour transform takes its neutral value, here a multiplier of 1.
    EXPECT_EQ(a.colorTransform->greenMultiplier, 1);
    ASSERT_EQ(a.filters->size(), 3u);
    // Filters keep their written order. std::get throws if the variant holds another filter type,
    // so the type is checked along with the values.
    const auto& shadow = std::get<rt::DropShadowFilter>((*a.filters)[0]);
    EXPECT_EQ(shadow.color, 0x102030u);
    // "blur": 5 applies to both axes and "blurY": 7 then replaces the vertical one, giving 5 and
    // 7.
    EXPECT_EQ(shadow.blurX, 5);
    EXPECT_EQ(shadow.blurY, 7);
    EXPECT_EQ(shadow.quality, 2);
    // A filter with nothing but its type equals a default constructed one.
    EXPECT_EQ(std::get<rt::GlowFilter>((*a.filters)[1]), rt::GlowFilter{});
    EXPECT_EQ(std::get<rt::BlurFilter>((*a.filters)[2]).blurX, 2);

    const auto& t = root.children[1];
    EXPECT_EQ(t.type, NodeType::Text);
    // htmlText and text share one string field, and this flag tells which of them was written.
    // That is why a node may not have both.
    EXPECT_TRUE(t.text.html);
    EXPECT_EQ(t.text.text, "<b>Hi</b>");
    EXPECT_EQ(t.text.width, 80);
    EXPECT_FALSE(t.text.height.has_value());
    EXPECT_EQ(t.text.autoSize, rt::skins::TextAutoSize::Center);
    EXPECT_EQ(t.text.format.font, "Impact");
    EXPECT_EQ(t.text.format.color, 0xFFFFFFu);
    EXPECT_EQ(t.text.format.align, rt::TextAlign::Right);
    EXPECT_FALSE(t.text.format.italic.has_value());

    EXPECT_EQ(root.children[2].type, NodeType::Use);
    // A use keeps the name of its target and is not replaced by the target's content during
    // parsing.
    EXPECT_EQ(root.children[2].use, "Other");
    // The "tint" shorthand must give the same transform as the runtime's own tint function.
    EXPECT_EQ(root.children[3].colorTransform, rt::ColorTransform::tint(0xFF8000));
}

// Four drawings cover geometry, fills, lines and the bounds worked out from them.
TEST(SkinFormat, ReadsGeometryFillsAndLines) {
    const auto result = parseLibrary(withChild(R"({"type": "shape", "draw": [
        {"roundRect": [10, 20, -30, 40, 6], "fill": {"color": 16746496, "alpha": 0.25}},
        {"polygon": [0, 0, 10, 0, 5, 8], "winding": "nonZero", "line": {"width": 2, "caps": "square", "scaleMode": "none"}},
        {"path": "M 0 0 L 10 0 10 10 Q 5 15 0 10 C 0 5 -2 3 1 1 Z M 20 20 L 30,30",
         "fill": {"gradient": "linear", "angle": 90, "stops": ["#000000", {"color": "#FF0000", "alpha": 0.5}, "#FFFFFF"]}},
        {"circle": [5, 5, 5], "fill": {"gradient": "radial", "box": [0, 0, 20, 10], "focal": -0.5, "spread": "reflect",
         "stops": [{"color": "#FFFFFF"}]}}]})"),
                                     "lib.skin");
    ASSERT_TRUE(result.ok()) << result.error().describe();
    const auto& items = result->symbols[0].root.children[0].draw;
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].geometry, DrawItem::Geometry::RoundRect);
    // Starting at x = 10 with width -30, the far edge is 10 - 30 = -20, which becomes the left
    // edge with width 30.
    EXPECT_EQ(items[0].bounds, (rt::Rect{-20, 20, 30, 40}));  // negative width drawn from the other side
    // 16746496 is 0xFF8800 in decimal, so a colour may be a plain number as well as text.
    EXPECT_EQ(items[0].fill->color, 0xFF8800u);
    EXPECT_EQ(items[0].fill->alpha, 0.25);
    EXPECT_FALSE(items[0].line);

    // Six flat numbers make three points. The refused polygon above is written as pairs, the other
    // accepted form.
    EXPECT_EQ(items[1].points.size(), 3u);
    EXPECT_TRUE(items[1].nonZero);
    EXPECT_EQ(items[1].line->caps, rt::skins::LineDesc::Caps::Square);
    EXPECT_FALSE(items[1].line->scales);
    // The bounds cover the points alone: the line of width 2 does not widen them.
    EXPECT_EQ(items[1].bounds, (rt::Rect{0, 0, 10, 8}));

    using K = PathOp::Kind;
    std::vector<K> kinds;
    for (const auto& op : items[2].path) kinds.push_back(op.kind);
    // "10 10" repeats the L; "30,30" the L after the second M.
    EXPECT_EQ(kinds, (std::vector<K>{K::Move, K::Line, K::Line, K::Quad, K::Cubic, K::Close, K::Move, K::Line}));
    // Index 4 is the cubic, whose points are two controls and the end: (0, 5), (-2, 3), (1, 1).
    EXPECT_EQ(items[2].path[4].points[1], (rt::Point{-2, 3}));
    // Control points count, so the left edge is -2 although the curve itself does not reach that
    // far. The right edge is 30, hence the width of 32.
    EXPECT_EQ(items[2].bounds, (rt::Rect{-2, 0, 32, 30}));
    const auto& stops = items[2].fill->stops;
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1].at, 0.5);  // stops without "at" spread evenly
    EXPECT_EQ(stops[1].alpha, 0.5);
    EXPECT_EQ(stops[2].at, 1);

    EXPECT_EQ(items[3].fill->kind, FillDesc::Kind::Radial);
    // The gradient box stays as written, even though the circle spans only 10 by 10.
    EXPECT_EQ(items[3].fill->box, (rt::Rect{0, 0, 20, 10}));
    EXPECT_EQ(items[3].fill->spread, FillDesc::Spread::Reflect);
}

// Children of all frames are gathered in one list of parts, and each frame stores the indexes of
// those it shows. An id lets several frames show the same part.
TEST(SkinFormat, ClipFramesShareChildrenByIdAndCountDurations) {
    const auto result = parseLibrary(library(R"({"C": {"type": "clip", "autoPlay": true, "frames": [
        {"label": "up", "children": [{"type": "sprite", "id": "bg", "name": "mcPanel"}, {"type": "sprite", "name": "a"}]},
        {"label": "over", "duration": 3, "stop": true, "children": [{"type": "sprite", "name": "b"}, "bg"]},
        {"children": ["later", "bg"]},
        {"label": "down", "children": [{"type": "text", "id": "later"}]}]}})"),
                                     "lib.skin");
    ASSERT_TRUE(result.ok()) << result.error().describe();
    const auto& clip = result->symbols[0].root.clip;
    EXPECT_TRUE(clip.autoPlay);
    // The sum of the durations, with 1 where none is given: 1 + 3 + 1 + 1 = 6.
    EXPECT_EQ(clip.totalFrames, 6);
    ASSERT_EQ(clip.parts.size(), 4u);  // bg, a, b, later: in the order they are written
    ASSERT_EQ(clip.frames.size(), 4u);
    // Frame numbers start at 1. The first entry takes frame 1, the second takes 2 to 4, and the
    // third therefore begins at 5.
    EXPECT_EQ(clip.frames[1].first, 2);
    EXPECT_EQ(clip.frames[1].duration, 3);
    EXPECT_TRUE(clip.frames[1].stop);
    EXPECT_EQ(clip.frames[2].first, 5);
    EXPECT_EQ(clip.frames[3].label, "down");
    EXPECT_EQ(clip.frames[0].show, (std::vector<std::size_t>{0, 1}));
    // The text lists b before "bg", yet the indexes come out ascending.
    EXPECT_EQ(clip.frames[1].show, (std::vector<std::size_t>{0, 2}));  // stacking follows the parts
    EXPECT_EQ(clip.frames[2].show, (std::vector<std::size_t>{0, 3}));  // a forward reference
}

TEST(SkinFormat, ColourForms) {
    struct Case {
        const char* text;
        // Empty means the text is refused. A special number would not do, since 0 is a valid
        // colour, black.
        std::optional<std::uint32_t> value;
    };
    // Digits may be in either case, but a # needs exactly six of them. "#-F8800" has the right
    // length and is still refused for its sign.
    const Case cases[] = {{"#FF8800", 0xFF8800}, {"#ff8800", 0xFF8800}, {"0xFF8800", 0xFF8800},
                          {"0x0000ff", 0xFF},    {"#FF880", {}},        {"#FF88000", {}},
                          {"FF8800", {}},        {"0x", {}},            {"0x1000000", {}},
                          {"#-F8800", {}},       {"", {}}};
    for (const auto& c : cases) EXPECT_EQ(rt::skins::parseColorText(c.text), c.value) << c.text;
}

// Cut or damaged files must give errors, never a crash or a hang.
TEST(SkinFormat, DamagedSampleGivesErrorsNotCrashes) {
    // Binary mode keeps the bytes the same on every platform, so the cuts and replacements below
    // fall at the same offsets.
    std::ifstream in(std::string(SKINS_FIXTURES) + "/sample.skin", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Without this a file that failed to open would give an empty text and both loops would do
    // nothing. More than 1000 bytes guarantees at least 25 cuts and 44 replacements.
    ASSERT_GT(text.size(), 1000u);
    // The whole sample must parse, otherwise the refusals below would say nothing about the
    // damage.
    ASSERT_TRUE(parseLibrary(text, "sample.skin").ok());
    // A text cut before the closing brace is unfinished JSON, so every cut must be refused. This
    // relies on no cut falling after that brace, which matters if the sample gains trailing
    // blanks.
    for (std::size_t cut = 0; cut < text.size(); cut += 41) {
        const auto r = parseLibrary(text.substr(0, cut), "sample.skin");
        EXPECT_FALSE(r.ok());
    }
    const char replacements[] = {'"', '}', ']', '0', '-', 'x', ','};
    std::size_t refused = 0;
    for (std::size_t at = 0; at < text.size(); at += 23) {
        // A fresh copy each time, so exactly one byte is replaced and damage does not add up.
        std::string damaged = text;
        // The array holds seven characters with no terminator, so sizeof gives 7. Steps of 23 move
        // the index by 2 modulo 7, which visits all of them: 0, 2, 4, 6, 1, 3, 5.
        damaged[at] = replacements[at % sizeof replacements];
        const auto r = parseLibrary(damaged, "sample.skin");
        // A byte replaced inside a name or by its own value can leave a valid library, so either
        // outcome is accepted. A refusal must still name the file.
        if (!r.ok()) {
            ++refused;
            EXPECT_EQ(r.error().file, "sample.skin");
        }
    }
    // Shows that the replacements did reach the error path at least once.
    EXPECT_GT(refused, 0u);
}

} // namespace
