#pragma once
// Lays out formatted text with pango and draws it into a cairo context.
//
// The text is split into paragraphs at '\r'; each paragraph is one pango
// layout with its own alignment, margins, indent and leading (taken from
// the format of its first character), so paragraphs of one field can be
// aligned differently. Lines are stacked by this class: a line's height is
// its ascent plus descent, and the paragraph's leading is added below every
// line but the last of the text. Alignment is literal: "left" puts a line at
// the left even when its script runs right to left (pango orders the
// characters of such a line from right to left by itself).
//
// Coordinates are pixels with the origin at the top left of the text area
// (inside the field's gutter).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/TextFormat.hpp"

typedef struct _cairo cairo_t;

namespace rt {

// A format over the code points [begin, end) of the text.
struct FormatSpan {
    std::size_t begin = 0, end = 0;
    TextFormat format;
    bool operator==(const FormatSpan&) const = default;
};

struct LayoutRequest {
    std::u32string text;              // '\r' ends a paragraph
    std::vector<FormatSpan> spans;    // cover the text in order; every field set
    TextFormat emptyFormat;           // for a text that is empty or ends with '\r'
    double width = 0;                 // room for the text, in pixels
    bool wordWrap = false;            // break lines at `width`
    bool embedFonts = false;          // use registered faces (FontRegistry.hpp)
};

struct LayoutLine {
    std::size_t begin = 0, end = 0;   // code points, with the '\r' that ends the line, if any
    double x = 0;                     // left edge after alignment
    double top = 0;                   // top of the line box
    double width = 0;
    double ascent = 0, descent = 0;
    double leading = 0;               // space below the line
    double height() const { return ascent + descent; }
};

class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    void build(const LayoutRequest& request);

    // Width of the widest line (margins and indent included) and height of
    // all lines with the leading between them.
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    int numLines() const { return static_cast<int>(lines_.size()); }
    const std::vector<LayoutLine>& lines() const { return lines_; }

    // The code point under a point of the text area (nearest on its line).
    std::size_t indexAtPoint(double x, double y) const;

    // Families pango actually picked, in order of first use.
    std::vector<std::string> familiesUsed() const;

    // Draws the text with the top left of the text area at (x, y).
    void draw(cairo_t* cr, double x, double y) const;

private:
    struct Paragraph;
    // Where each line is drawn: its paragraph, its line there, and pango's
    // line origin relative to the text area.
    struct Placement {
        std::size_t paragraph = 0;
        int line = 0;
        double originX = 0;
    };
    void clear();

    std::vector<std::unique_ptr<Paragraph>> paragraphs_;
    std::vector<LayoutLine> lines_;
    std::vector<Placement> placements_;
    double textWidth_ = 0, textHeight_ = 0;
};

} // namespace rt
