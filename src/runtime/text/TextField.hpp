#pragma once
// A text field of the display tree: formatted text in a box.
//
// Text is indexed by code point; the API takes and gives UTF-8. Paragraphs
// end with '\r' ("\n" and "\r\n" given to the field become '\r'). Every
// character has a complete format; text set through text, appendText or
// replaceText takes the default format. Paragraph fields of a format
// (align, margins, indent, leading) always cover whole paragraphs.
//
// Geometry follows the original runtime: the box is 100 x 100 at first; the
// text sits inside a 2-pixel gutter on each side. Writing width or height
// sets the box (it does not scale the field). With autoSize the box follows
// the text: width = textWidth + 4, height = textHeight + 4; Left keeps x,
// Center keeps the box's centre, Right keeps its right edge; with wordWrap
// only the height follows (the width is where lines break).
//
// Fonts: with embedFonts the field draws a font name with the face
// registered under it (FontRegistry.hpp); names without one, and all names
// when embedFonts is off, draw with the device fonts they map to
// (FontMapping.hpp), so a field never turns blank for want of a font.
//
// Drawing is clipped to the box; filters and colour transforms are the
// renderer's business. Input fields take the keyboard focus when pressed
// and edit on key presses (characters, Backspace, Delete, arrows, Home, End,
// Enter when multiline), honouring maxChars; each edit sends "change".
//
// Setting width/height sizes the box (also through a DisplayObject pointer);
// it does not scale the field.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/text/TextFormat.hpp"
#include "runtime/text/TextLayout.hpp"

namespace rt {

class KeyboardEvent;
class MouseEvent;

enum class AutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

// One line's measures, as the original runtime reports them: x is the
// line's left edge in the field (gutter included), height includes leading.
struct TextLineMetrics {
    double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
};

class TextField : public InteractiveObject {
public:
    static constexpr double kGutter = 2;

    TextField();
    ~TextField() override;

    // --- text -----------------------------------------------------------------
    std::string text() const;
    void setText(std::string_view text);
    std::string htmlText() const;
    // Markup as described in HtmlText.hpp, laid over the default format.
    void setHtmlText(std::string_view html);
    void appendText(std::string_view text);
    // Replaces the code points [begin, end) (clamped to the text).
    void replaceText(int begin, int end, std::string_view text);
    int length() const { return static_cast<int>(text_.size()); }

    // --- formats --------------------------------------------------------------
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // The set fields of `f` replace those of the default format.
    void setDefaultTextFormat(const TextFormat& f);
    // begin = -1: the whole text; end = -1: the one character at begin.
    // False (and no change) for a range outside the text.
    bool setTextFormat(const TextFormat& f, int begin = -1, int end = -1);
    // Fields that vary across the range come back unset. An empty text, or
    // an empty range, gives the default format.
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    // Colour of the first character; setting it colours all text and the
    // default format.
    std::uint32_t textColor() const;
    void setTextColor(std::uint32_t rgb);

    // --- box and layout ---------------------------------------------------------
    // Box size (unscaled), and setting it; width()/height() of the base
    // class give the scaled size in the parent.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const {
        laidOut();
        return boxHeight_;
    }
    void setWidth(double v) override;
    void setHeight(double v) override;

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);

    double textWidth() const { return laidOut().textWidth(); }
    double textHeight() const { return laidOut().textHeight(); }
    int numLines() const { return laidOut().numLines(); }
    // Out-of-range lines give "", nullopt and -1.
    std::string getLineText(int line) const;
    std::optional<TextLineMetrics> getLineMetrics(int line) const;
    int getLineOffset(int line) const;
    int getLineLength(int line) const;
    // The code point nearest to a point in the field's own coordinates.
    int getCharIndexAtPoint(double x, double y) const;

    // Font families the text is actually drawn with (after mapping and
    // script fallback).
    std::vector<std::string> fontFamiliesUsed() const { return laidOut().familiesUsed(); }

    // --- appearance -------------------------------------------------------------
    bool border() const { return border_; }
    void setBorder(bool v);
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb);
    bool background() const { return background_; }
    void setBackground(bool v);
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb);
    // "normal" or "advanced"; kept, the drawing is the same.
    const std::string& antiAliasType() const { return antiAliasType_; }
    void setAntiAliasType(std::string v) { antiAliasType_ = std::move(v); }

    // --- interaction --------------------------------------------------------------
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    TextFieldType type() const { return type_; }
    void setType(TextFieldType t) { type_ = t; }
    // 0: no limit. Limits typing, not text set by code.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
    int caretIndex() const { return selectionEnd_; }
    int selectionBeginIndex() const { return std::min(selectionBegin_, selectionEnd_); }
    int selectionEndIndex() const { return std::max(selectionBegin_, selectionEnd_); }
    void setSelection(int begin, int end);
    // Replaces the selection as typing would (default format, maxChars).
    void replaceSelectedText(std::string_view text);

    // --- display hooks -------------------------------------------------------------
    Rect contentBounds() const override { return Rect{0, 0, boxWidth_, boxHeight()}; }
    void renderContent(RenderContext& ctx) override;
    bool hitTestContent(double x, double y) const override { return contentBounds().contains(x, y); }
    void describe(Description& d) const override;
    std::string className() const override { return "TextField"; }
    bool takesFocusOnPress() const override { return type_ == TextFieldType::Input; }

private:
    struct Range {
        std::size_t begin = 0, end = 0;
    };
    std::optional<Range> rangeOf(int begin, int end) const;
    void replaceRange(std::size_t begin, std::size_t end, std::u32string chars);
    void formatRange(const TextFormat& f, std::size_t begin, std::size_t end);
    void splitAt(std::size_t index);
    void unifyParagraphs();
    // Lays the text out again and applies autoSize. A field whose layout
    // cannot move it (no autoSize, or wrapped text, whose autoSize only sets
    // the height) is laid out when something first needs the layout or the
    // height (a measure, the bounds, a frame), so that setting it up step by
    // step (format, text, width ...) shapes the text once.
    void refresh();
    void buildLayout() const;
    const TextLayout& laidOut() const;
    void typed(std::u32string chars);
    void onKeyDown(KeyboardEvent& e);
    void onMouseDown(MouseEvent& e);

    std::u32string text_;
    std::vector<FormatSpan> spans_;
    TextFormat defaultFormat_;
    mutable TextLayout layout_;
    mutable bool layoutStale_ = true;
    mutable std::uint64_t fontGeneration_ = 0;

    double boxWidth_ = 100;
    mutable double boxHeight_ = 100;
    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool embedFonts_ = false;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    bool background_ = false;
    std::uint32_t backgroundColor_ = 0xFFFFFF;
    std::string antiAliasType_ = "normal";
    bool selectable_ = true;
    TextFieldType type_ = TextFieldType::Dynamic;
    int maxChars_ = 0;
    int selectionBegin_ = 0, selectionEnd_ = 0;
};

} // namespace rt
