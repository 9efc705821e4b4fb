/*
 * Drives text fields through their public calls and checks the measured box, lines, formats,
 * pixels and reactions to events. Layout is computed on demand, so setters can run in a row and a
 * later read brings the result about; one test compares that with measuring after each setter.
 * Drawing is checked by rendering into an in-memory cairo image and reading its pixels back.
 * Keyboard and mouse input is simulated by dispatching events straight to the field, with no
 * window or stage involved.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"

namespace rt {
namespace {

// Slack for sums of floating-point glyph measurements, small against the one-unit and larger
// differences the tests look for.
constexpr double kTol = 0.01;

// Sets just these two fields. The tests still expect bold false and colour 0 from a field given
// this format, so what is unset here must not wipe the field's other defaults.
TextFormat fontFormat(const char* font, double size) {
    TextFormat f;
    f.font = font;
    f.size = size;
    return f;
}

// The format goes in before the text because new text takes the default format in force when it is
// set.
std::unique_ptr<TextField> fieldWith(const std::string& text, const TextFormat& f = fontFormat("Arial", 16)) {
    auto field = std::make_unique<TextField>();
    field->setDefaultTextFormat(f);
    field->setText(text);
    return field;
}

// --- geometry --------------------------------------------------------------------

struct AutoSizeCase {
    AutoSize mode;
    bool wordWrap;
    // Horizontal scale, set before the box is sized. With 2, width() is twice boxWidth(), so an
    // anchor computed from the unscaled box would end up in the wrong place.
    double scale;
};

TEST(TextFieldGeometryTest, AutoSizeFollowsTheTextAndKeepsItsAnchor) {
    const AutoSizeCase cases[] = {
        {AutoSize::None, false, 1},  {AutoSize::Left, false, 1},  {AutoSize::Center, false, 1},
        {AutoSize::Right, false, 1}, {AutoSize::Left, true, 1},   {AutoSize::Center, true, 1},
        {AutoSize::Right, true, 1},  {AutoSize::Center, false, 2}, {AutoSize::Right, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " wrap " << c.wordWrap
                                        << " scale " << c.scale);
        TextField field;
        field.setScaleX(c.scale);
        field.setX(50);
        field.setWidth(200);
        field.setWordWrap(c.wordWrap);
        field.setDefaultTextFormat(fontFormat("Arial", 16));
        field.setText("Hello");
        // Edges and centre are taken while the field still has its fixed box, because setAutoSize
        // may move and narrow it at once.
        const double left = field.x(), centre = field.x() + field.width() / 2, right = field.x() + field.width();
        field.setAutoSize(c.mode);

        if (c.mode == AutoSize::None) {
            EXPECT_NEAR(field.boxWidth(), 200, kTol);
            // No height was set, so 100 is the height a new field starts with.
            EXPECT_NEAR(field.boxHeight(), 100, kTol);
            continue;
        }
        // The 4 is a gutter of 2 on each of two opposite sides.
        EXPECT_NEAR(field.boxHeight(), field.textHeight() + 4, kTol);
        EXPECT_GT(field.textHeight(), 10);
        if (c.wordWrap) {
            EXPECT_NEAR(field.boxWidth(), 200, kTol) << "a wrapping field keeps its width";
            EXPECT_NEAR(field.x(), 50, kTol);
            continue;
        }
        EXPECT_NEAR(field.boxWidth(), field.textWidth() + 4, kTol);
        EXPECT_LT(field.boxWidth(), 100) << "a short word is far narrower than the first box";
        EXPECT_NEAR(field.width(), field.boxWidth() * c.scale, kTol);
        // How far the anchor moved. At scale 1 the box starts at 50 with width 200, so its centre
        // is 150; if centring shrank it to 40, x would have to become 130.
        const double kept = c.mode == AutoSize::Left     ? field.x() - left
                            : c.mode == AutoSize::Center ? field.x() + field.width() / 2 - centre
                                                         : field.x() + field.width() - right;
        EXPECT_NEAR(kept, 0, kTol) << "the anchor stays where it was";
    }
}

TEST(TextFieldGeometryTest, AutoSizeTracksLaterChangesOfText) {
    auto field = fieldWith("Hi");
    field->setAutoSize(AutoSize::Right);
    // The right edge is the fixed point here, so longer text has to push x to the left.
    const double right = field->x() + field->width();
    const double narrow = field->width();
    field->setText("Hello there, longer text");
    EXPECT_GT(field->width(), narrow);
    EXPECT_NEAR(field->x() + field->width(), right, kTol);
    field->setText("");
    EXPECT_NEAR(field->width(), 4, kTol) << "an empty field is just its gutters wide";
    EXPECT_GT(field->height(), 4) << "and one empty line high";
    const double small = field->height();
    // There is no text to carry a format, so the height can grow only if the default format is
    // used to measure the empty line.
    field->setDefaultTextFormat(fontFormat("Arial", 32));
    EXPECT_GT(field->height(), small) << "the empty line is measured in the default format";
}

TEST(TextFieldGeometryTest, WidthAndHeightSetTheBoxWithoutScaling) {
    auto field = fieldWith("Hello");
    // A plain display object could reach a given width by scaling. Here the box itself must
    // change, which is why both scales are checked to remain 1.
    field->setWidth(300);
    field->setHeight(40);
    EXPECT_DOUBLE_EQ(field->scaleX(), 1);
    EXPECT_DOUBLE_EQ(field->scaleY(), 1);
    EXPECT_NEAR(field->width(), 300, kTol);
    EXPECT_NEAR(field->height(), 40, kTol);
    EXPECT_EQ(field->contentBounds(), (Rect{0, 0, 300, 40}));
    EXPECT_TRUE(field->hitTestContent(299, 39));
    EXPECT_FALSE(field->hitTestContent(301, 10));
}

TEST(TextFieldGeometryTest, WrappingBreaksLinesInsideTheBox) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    auto field = fieldWith(text);
    field->setWidth(120);
    EXPECT_EQ(field->numLines(), 1);
    // The text area is 120 less two gutters of 2, so 116. Text wider than that on one line shows
    // that nothing wraps until word wrap is on.
    EXPECT_GT(field->textWidth(), 116);

    field->setWordWrap(true);
    EXPECT_GT(field->numLines(), 2);
    EXPECT_LE(field->textWidth(), 116 + kTol);
    std::string joined;
    for (int i = 0; i < field->numLines(); ++i) joined += field->getLineText(i);
    // Spaces at the wrap points must belong to some line, or the joined text would come out
    // shorter than the original.
    EXPECT_EQ(joined, text) << "lines cover the text exactly";

    const int lines = field->numLines();
    const double height = field->textHeight();
    // Changing the width has to discard the earlier line breaks, since the next read must count
    // lines for 240.
    field->setWidth(240);
    EXPECT_LT(field->numLines(), lines) << "a wider box needs fewer lines";
    EXPECT_LT(field->textHeight(), height);
}

TEST(TextFieldGeometryTest, LineQueries) {
    auto field = fieldWith("ab\rcd");
    ASSERT_EQ(field->numLines(), 2);
    EXPECT_EQ(field->getLineText(0), "ab\r");
    EXPECT_EQ(field->getLineText(1), "cd");
    EXPECT_EQ(field->getLineOffset(1), 3);
    EXPECT_EQ(field->getLineLength(1), 2);
    const auto m0 = field->getLineMetrics(0), m1 = field->getLineMetrics(1);
    ASSERT_TRUE(m0 && m1);
    EXPECT_NEAR(m0->x, 2, kTol) << "left-aligned lines start at the gutter";
    EXPECT_NEAR(m0->height, m0->ascent + m0->descent, kTol);
    EXPECT_NEAR(field->textHeight(), m0->height + m1->height, kTol);

    // Line numbers outside the text are answered, not treated as errors: an empty string, no
    // metrics, or -1 for offset and length.
    EXPECT_EQ(field->getLineText(2), "");
    EXPECT_EQ(field->getLineMetrics(-1), std::nullopt);
    EXPECT_EQ(field->getLineOffset(5), -1);
    EXPECT_EQ(field->getLineLength(5), -1);
}

TEST(TextFieldGeometryTest, ParagraphAlignmentMarginsAndLeading) {
    auto field = fieldWith("left\rright");
    field->setWidth(200);
    TextFormat right;
    right.align = TextAlign::Right;
    right.rightMargin = 10;
    // Index 7 is the "g" of "right", whose paragraph starts at 5. Alignment and margins apply to
    // the paragraph even though one character was named.
    ASSERT_TRUE(field->setTextFormat(right, 7));  // one character: its whole paragraph
    const auto m0 = field->getLineMetrics(0), m1 = field->getLineMetrics(1);
    ASSERT_TRUE(m0 && m1);
    EXPECT_NEAR(m0->x, 2, kTol);
    // The line must end at 188: the box width of 200 less the gutter of 2 and the margin of 10.
    EXPECT_NEAR(m1->x + m1->width, 200 - 2 - 10, kTol);

    TextFormat centre;
    centre.align = TextAlign::Center;
    // Without a range the format covers the whole text. Only align is set, so the second paragraph
    // keeps its right margin of 10.
    field->setTextFormat(centre);
    const auto c0 = field->getLineMetrics(0), c1 = field->getLineMetrics(1);
    // The first line centres in 196 units and lands at 100. The second has 186 left beside its
    // margin and lands at 95.
    EXPECT_NEAR(c0->x + c0->width / 2, 2 + 196 / 2.0, kTol);
    EXPECT_NEAR(c1->x + c1->width / 2, 2 + (196 - 10) / 2.0, kTol) << "the margin set earlier stays";

    const double before = field->textHeight();
    TextFormat leading;
    leading.leading = 6;
    field->setTextFormat(leading);
    // Two lines have one gap, so a leading of 6 adds 6 and not 12.
    EXPECT_NEAR(field->textHeight(), before + 6, kTol) << "leading goes between lines";
}

// --- formats ---------------------------------------------------------------------

TEST(TextFieldFormatTest, RangesKeepTheirOwnFormats) {
    auto field = fieldWith("Hello world");
    TextFormat bold;
    bold.bold = true;
    bold.color = 0xFF0000;
    // Ranges leave out their end index: 0 to 5 is "Hello", and the space at 5 stays plain.
    ASSERT_TRUE(field->setTextFormat(bold, 0, 5));

    EXPECT_EQ(field->getTextFormat(0, 5).bold, true);
    EXPECT_EQ(field->getTextFormat(0, 5).color, 0xFF0000u);
    EXPECT_EQ(field->getTextFormat(6, 11).bold, false);
    // Over a range, a field holds a value only where the whole range agrees. An unset field means
    // mixed, which differs from false or zero.
    const TextFormat whole = field->getTextFormat();
    EXPECT_FALSE(whole.bold.has_value()) << "mixed across the text";
    EXPECT_FALSE(whole.color.has_value());
    EXPECT_EQ(whole.size, 16.0) << "the same everywhere";
    EXPECT_EQ(whole.font, "Arial");
    EXPECT_EQ(field->getTextFormat(4).bold, true) << "one character";
    EXPECT_EQ(field->getTextFormat(5).bold, false);
}

TEST(TextFieldFormatTest, BadRangesChangeNothing) {
    auto field = fieldWith("abc");
    TextFormat bold;
    bold.bold = true;
    // The four calls cover an end past the text, a negative start, an end before the start, and a
    // single index equal to the length, where no character stands.
    EXPECT_FALSE(field->setTextFormat(bold, 2, 9));
    EXPECT_FALSE(field->setTextFormat(bold, -3, 1));
    EXPECT_FALSE(field->setTextFormat(bold, 2, 1));
    EXPECT_FALSE(field->setTextFormat(bold, 3));
    EXPECT_EQ(field->getTextFormat().bold, false);
    // Reading a bad range falls back to the default format, while writing one returns false.
    EXPECT_EQ(field->getTextFormat(2, 9), field->defaultTextFormat());
}

TEST(TextFieldFormatTest, NewTextTakesTheDefaultFormat) {
    auto field = fieldWith("red");
    TextFormat red;
    red.color = 0xFF0000;
    field->setTextFormat(red);
    field->appendText(" plain");
    EXPECT_EQ(field->getTextFormat(0, 3).color, 0xFF0000u);
    EXPECT_EQ(field->getTextFormat(3, 9).color, 0x000000u);
    // The replaced letters were the red ones, and their substitute takes the default format, so
    // the whole text now agrees on black. The newline is stored as "\r".
    field->replaceText(0, 3, "one\ntwo");
    EXPECT_EQ(field->text(), "one\rtwo plain");
    EXPECT_EQ(field->getTextFormat().color, 0x000000u);
    field->setText("again");
    EXPECT_EQ(field->getTextFormat().color, 0x000000u);

    // Recolours the existing text and the default format together, so text set afterwards is green
    // too.
    field->setTextColor(0x00FF00);
    EXPECT_EQ(field->textColor(), 0x00FF00u);
    field->setText("later");
    EXPECT_EQ(field->getTextFormat().color, 0x00FF00u) << "textColor also sets the default format";
}

TEST(TextFieldFormatTest, ParagraphFieldsCoverWholeParagraphs) {
    auto field = fieldWith("ab\rcd\ref");
    TextFormat centre;
    centre.align = TextAlign::Center;
    centre.bold = true;
    // The range is just the "d" at 4. Bold stays on it, while the alignment spreads over the
    // paragraph from 3 to 6, which includes its break.
    ASSERT_TRUE(field->setTextFormat(centre, 4, 5));
    EXPECT_EQ(field->getTextFormat(3, 6).align, TextAlign::Center);
    EXPECT_EQ(field->getTextFormat(3, 4).bold, false) << "character fields stay in the range";
    EXPECT_EQ(field->getTextFormat(0, 3).align, TextAlign::Left);
    EXPECT_EQ(field->getTextFormat(6, 8).align, TextAlign::Left);

    // Index 2 is the first break. Removing it puts the centred "cd" into the left-aligned first
    // paragraph, so its own alignment is lost.
    field->replaceText(2, 3, "");  // join the first two paragraphs: the first one's settings win
    EXPECT_EQ(field->text(), "abcd\ref");
    EXPECT_EQ(field->getTextFormat(0, 4).align, TextAlign::Left);
}

TEST(TextFieldFormatTest, WiderRunsForBoldAndLetterSpacing) {
    auto plain = fieldWith("");
    auto bold = fieldWith("");
    plain->setHtmlText("Hello");
    bold->setHtmlText("<b>Hello</b>");
    // Bold must be measured with its own wider glyphs. Widths taken from the regular face would
    // make both fields equal.
    EXPECT_GT(bold->textWidth(), plain->textWidth() + 1);
    EXPECT_EQ(bold->text(), "Hello");

    TextFormat spaced = fontFormat("Arial", 16);
    spaced.letterSpacing = 3;
    auto wide = fieldWith("Hello", spaced);
    // Five letters have four gaps of 3, so at least 12 more. It is a lower bound, which leaves
    // open whether spacing also follows the last letter.
    EXPECT_GT(wide->textWidth(), plain->textWidth() + 3 * 4 - kTol);
}

TEST(TextFieldFormatTest, HtmlTextRoundTrip) {
    auto field = fieldWith("");
    field->setHtmlText("<p align='right'>Score <font color='#FFCC00' size='20'><b>900</b></font></p><p>next</p>");
    EXPECT_EQ(field->text(), "Score 900\rnext");
    auto copy = fieldWith("");
    // The copy is built from markup the first field wrote. The number is at 6 to 9, the break at 9
    // and "next" at 10 to 14.
    copy->setHtmlText(field->htmlText());
    EXPECT_EQ(copy->text(), field->text());
    EXPECT_EQ(copy->getTextFormat(6, 9), field->getTextFormat(6, 9));
    EXPECT_EQ(copy->getTextFormat(6, 9).color, 0xFFCC00u);
    EXPECT_EQ(copy->getTextFormat(0, 5).align, TextAlign::Right);
    EXPECT_EQ(copy->getTextFormat(10, 14).align, TextAlign::Left);
}

TEST(TextFieldFormatTest, DescribeGivesTextAndFont) {
    auto field = fieldWith("Play", fontFormat("Impact", 24));
    Description d;
    field->describe(d);
    EXPECT_EQ(d.className, "TextField");
    EXPECT_EQ(d.text, "Play");
    EXPECT_NE(std::find(d.extra.begin(), d.extra.end(), std::pair<std::string, std::string>{"font", "Impact"}),
              d.extra.end());
    // Extra details are name and value pairs of strings, and a whole size is written without
    // decimals.
    EXPECT_NE(std::find(d.extra.begin(), d.extra.end(), std::pair<std::string, std::string>{"size", "24"}),
              d.extra.end());
}

// --- right to left --------------------------------------------------------------

TEST(TextFieldDirectionTest, HebrewRunsFromRightToLeft) {
    auto field = fieldWith("\u05D0\u05D1\u05D2\u05D3", fontFormat("_sans", 20));  // alef bet gimel dalet
    const auto m = field->getLineMetrics(0);
    ASSERT_TRUE(m);
    // Half an ascent below the top gutter, which is well inside the first line.
    const double y = 2 + m->ascent / 2;
    // The points lie one unit inside the line's ends, so they hit the outermost letters. In
    // reading order alef is index 0 but stands at the right, so the left end must give the larger
    // index.
    const int atLeft = field->getCharIndexAtPoint(m->x + 1, y);
    const int atRight = field->getCharIndexAtPoint(m->x + m->width - 1, y);
    EXPECT_GT(atLeft, atRight) << "the first letter is drawn at the right";
    EXPECT_LE(atRight, 1);
    EXPECT_GE(atLeft, 3);

    // The same check on Latin text must come out the other way round, which rules out a lookup
    // that simply reverses all text.
    auto latin = fieldWith("abcd", fontFormat("_sans", 20));
    EXPECT_LT(latin->getCharIndexAtPoint(3, y), latin->getCharIndexAtPoint(latin->textWidth(), y));
}

TEST(TextFieldDirectionTest, AlignmentIsLiteralForRightToLeftText) {
    for (TextAlign align : {TextAlign::Left, TextAlign::Right}) {
        TextFormat f = fontFormat("_sans", 20);
        f.align = align;
        auto field = fieldWith("\u0645\u0631\u062D\u0628\u0627", f);  // Arabic "marhaba"
        field->setWidth(200);
        const auto m = field->getLineMetrics(0);
        ASSERT_TRUE(m);
        // Left and Right name sides of the box, not the start and end of reading. Arabic set to
        // Left must touch the gutter at 2, and set to Right it must end at 198.
        const double edge = align == TextAlign::Left ? m->x : m->x + m->width;
        EXPECT_NEAR(edge, align == TextAlign::Left ? 2 : 198, kTol);
    }
}

// A field is laid out when something first needs the layout. Set up step by
// step with nothing read in between, it must measure, place and draw exactly
// as one that was measured after every step.
struct SetUpCase {
    const char* name;
    AutoSize mode;
    bool wordWrap;
};

// Both fields go through the same setters in the same order; measureEachStep alone decides whether
// the layout is brought up to date in between. A setter that forgets to mark the layout stale, or
// relies on an old one, makes the two fields differ.
void setUpStepByStep(TextField& field, const SetUpCase& c, bool measureEachStep) {
    auto step = [&] {
        // The value is dropped; the read is there to force a layout.
        if (measureEachStep) (void)field.textHeight();
    };
    field.setX(30);
    field.setWordWrap(c.wordWrap);
    step();
    field.setAutoSize(c.mode);
    step();
    field.setDefaultTextFormat(fontFormat("Arial", 14));
    step();
    field.setText("Short");
    step();
    // Replaces "Short" entirely, so anything still measured from the earlier text would show up as
    // a wrong width, height or position.
    field.setHtmlText("<b>A much longer text that wraps over several lines of the box</b>");
    step();
    field.setTextFormat(fontFormat("Arial", 18));
    step();
    field.setWidth(150);
    step();
}

// --- drawing ----------------------------------------------------------------------

class Canvas {
public:
    // The context is created from surface_, which works because members are initialised in
    // declaration order and surface_ is declared first. A new cairo image starts fully
    // transparent, so any non-zero alpha later on was drawn by the field.
    Canvas(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    void draw(TextField& field) {
        // Save and restore keep the translation from adding up over several draws on one canvas.
        cairo_save(cr_);
        cairo_translate(cr_, field.x(), field.y());
        RenderContext ctx;
        ctx.cr = cr_;
        // The matrix repeats the translation given to cairo, so both describe the same position to
        // the field. Only position is applied; a scaled field would be drawn unscaled.
        ctx.matrix = Matrix::translation(field.x(), field.y());
        field.renderContent(ctx);
        cairo_restore(cr_);
        // Cairo may hold back drawing, so it must be flushed before the pixel memory is read
        // directly.
        cairo_surface_flush(surface_);
    }
    // Premultiplied ARGB of a pixel.
    std::uint32_t at(int x, int y) const {
        // The stride is in bytes and may exceed four times the width, so the row is found with
        // byte arithmetic before it is read as 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

private:
    // Must stay declared before cr_, which is built from it.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

TEST(TextFieldDrawingTest, AFieldSetUpStepByStepEndsAsOneMeasuredAtEveryStep) {
    const SetUpCase cases[] = {
        {"fixed box", AutoSize::None, false},
        {"fixed box, wrapped", AutoSize::None, true},
        {"wrapped, sizing its height", AutoSize::Center, true},
        {"one line, sizing itself", AutoSize::Center, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextField lazy, eager;
        setUpStepByStep(lazy, c, false);
        setUpStepByStep(eager, c, true);
        // Bounds and height first: they alone must bring the layout about.
        EXPECT_EQ(lazy.contentBounds(), eager.contentBounds());
        // If height() returned a stale value, a later read such as numLines() could refresh the
        // layout and hide it, so the order of these checks matters.
        EXPECT_NEAR(lazy.height(), eager.height(), kTol);
        EXPECT_NEAR(lazy.x(), eager.x(), kTol);
        EXPECT_EQ(lazy.numLines(), eager.numLines());
        EXPECT_NEAR(lazy.textWidth(), eager.textWidth(), kTol);
        if (c.wordWrap) {
            EXPECT_GT(lazy.numLines(), 1) << "the long text wraps";
        }
        for (int line = 0; line < eager.numLines(); ++line) EXPECT_EQ(lazy.getLineText(line), eager.getLineText(line));

        Canvas a(220, 200), b(220, 200);
        a.draw(lazy);
        b.draw(eager);
        int differ = 0, inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                // Adds 1 for each pixel that is not identical, since a comparison counts as 0 or
                // 1.
                differ += a.at(x, y) != b.at(x, y);
                inked += (a.at(x, y) >> 24) != 0;
            }
        EXPECT_EQ(differ, 0);
        // Two blank images would also match, so this makes sure there was something to compare.
        EXPECT_GT(inked, 100) << "the text is drawn";
    }
}

TEST(TextFieldDrawingTest, ColouredTextStaysInsideTheBox) {
    Canvas canvas(120, 60);
    // Twelve wide letters at size 24 do not fit in a box 60 wide, so the text must be clipped at
    // its edge.
    auto field = fieldWith("WWWWWWWWWWWW", fontFormat("Arial", 24));
    field->setTextColor(0xFF0000);
    field->setX(10);
    field->setY(10);
    field->setWidth(60);
    field->setHeight(30);
    canvas.draw(*field);

    int red = 0, outside = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t p = canvas.at(x, y);
            // The box covers pixels 10 to 69 across and 10 to 39 down.
            const bool inside = x >= 10 && x < 70 && y >= 10 && y < 40;
            if (!inside && (p >> 24) != 0) ++outside;
            const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Counts fully covered pixels only, which read 0xFFFF0000. Antialiased glyph edges
            // have lower alpha and are left out.
            if (inside && a == 255 && r == 255 && g == 0 && b == 0) ++red;
        }
    }
    EXPECT_GT(red, 50) << "solid text pixels of the text colour";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the box";
}

TEST(TextFieldDrawingTest, BackgroundAndBorder) {
    Canvas canvas(40, 30);
    auto field = fieldWith("");
    field->setWidth(20);
    field->setHeight(10);
    field->setX(5);
    field->setY(5);
    field->setBackground(true);
    field->setBackgroundColor(0x0000FF);
    field->setBorder(true);
    field->setBorderColor(0x00FF00);
    // The box covers pixels 5 to 24 across and 5 to 14 down. The border lies within it, so (24,
    // 14) is its last corner pixel and x = 25 is already outside.
    canvas.draw(*field);
    EXPECT_EQ(canvas.at(15, 10), 0xFF0000FFu) << "background inside";
    EXPECT_EQ(canvas.at(5, 10), 0xFF00FF00u) << "border on the left edge";
    EXPECT_EQ(canvas.at(24, 14), 0xFF00FF00u) << "border at the bottom right";
    EXPECT_EQ(canvas.at(25, 10), 0u) << "nothing past the box";
    EXPECT_EQ(canvas.at(4, 4), 0u);
}

// --- input -----------------------------------------------------------------------

void press(TextField& field, std::uint32_t keyCode, std::uint32_t charCode = 0) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN);
    e.keyCode = keyCode;
    e.charCode = charCode;
    field.dispatchEvent(e);
}

void type(TextField& field, const std::string& ascii) {
    // Sends the upper-case code as the key and the letter itself as the character: "a" gives 65
    // and 97. One byte makes one key press, so the text has to be ASCII.
    for (char c : ascii) press(field, static_cast<std::uint32_t>(std::toupper(c)), static_cast<std::uint32_t>(c));
}

TEST(TextFieldInputTest, TypingEditsInputFieldsOnly) {
    auto field = fieldWith("");
    int changes = 0;
    field->addEventListener(Event::CHANGE, Callback::fromFunction([&](Event&) { ++changes; }));
    type(*field, "no");
    EXPECT_EQ(field->text(), "") << "a dynamic field ignores keys";
    EXPECT_FALSE(field->takesFocusOnPress());

    field->setType(TextFieldType::Input);
    EXPECT_TRUE(field->takesFocusOnPress());
    field->setMaxChars(5);
    type(*field, "abcdefg");
    EXPECT_EQ(field->text(), "abcde");
    // Only the five accepted letters count; "f" and "g" are refused at the limit and raise no
    // change event.
    EXPECT_EQ(changes, 5);

    // The caret goes from 5 to 4, between "d" and "e", so backspace takes the "d".
    press(*field, 37);  // left
    press(*field, 8);   // backspace removes "d"
    EXPECT_EQ(field->text(), "abce");
    press(*field, 36);  // home
    press(*field, 46);  // delete removes "a"
    EXPECT_EQ(field->text(), "bce");
    press(*field, 13);
    EXPECT_EQ(field->text(), "bce") << "Enter adds nothing to a single-line field";
    field->setMultiline(true);
    press(*field, 35);  // end
    press(*field, 13);
    EXPECT_EQ(field->text(), "bce\r");
    // Five letters, one backspace, one delete and the Enter that was accepted make 8. Caret moves
    // and the refused Enter add nothing.
    EXPECT_EQ(changes, 8);

    field->setSelection(0, 3);
    // Replacing "bce" leaves one character, the break, so 5 - 1 = 4 letters fit and "XYZW" goes in
    // whole.
    field->replaceSelectedText("XYZW");
    EXPECT_EQ(field->text(), "XYZW\r") << "maxChars leaves room for four";
    // The limit applies to user input and replaced selections, not to setText, which stores all 33
    // characters.
    field->setText("set by code, longer than maxChars");
    EXPECT_EQ(field->length(), 33);
}

TEST(TextFieldInputTest, PressPutsTheCaretUnderThePointer) {
    auto field = fieldWith("abcdef");
    field->setType(TextFieldType::Input);
    MouseEvent down(MouseEvent::MOUSE_DOWN);
    // The gutter of 2 plus half the text width is a point near the boundary between "c" and "d",
    // so the caret should land at 3.
    down.localX = 2 + field->textWidth() / 2;
    down.localY = 8;
    field->dispatchEvent(down);
    EXPECT_EQ(field->caretIndex(), 3);
    type(*field, "X");
    EXPECT_EQ(field->text(), "abcXdef");
}

} // namespace
} // namespace rt

TEST(TextFieldBox, WidthThroughTheBaseClassSizesTheBox) {
    auto field = std::make_shared<rt::TextField>();
    field->setText("Hello");
    // The calls go through the base type, so they reach the field's box sizing only through
    // virtual overrides. A method in TextField that merely hid the base one would not be called
    // here.
    rt::DisplayObject& base = *field;
    base.setWidth(200);
    base.setHeight(40);
    EXPECT_DOUBLE_EQ(field->boxWidth(), 200);
    EXPECT_DOUBLE_EQ(field->boxHeight(), 40);
    EXPECT_DOUBLE_EQ(field->scaleX(), 1);
    EXPECT_DOUBLE_EQ(field->scaleY(), 1);
}
