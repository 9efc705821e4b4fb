/*
 * Holds text as code points beside a list of format spans, and turns both into a laid-out, drawn
 * and editable box. Plain-text changes, typed or set by code, pass through replaceRange(), which
 * keeps text, spans and selection in step; markup replaces text and spans directly. Changes to
 * text, format or box end in refresh(), which either marks the layout stale or, for a field that
 * sizes itself without wrapping, lays it out at once and moves the box. Readers go through
 * laidOut(), which builds a stale layout on demand; this is why the layout and the box height are
 * mutable.
 */
#include "runtime/text/TextField.hpp"

#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "runtime/text/HtmlText.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

// Text from outside: line breaks of any convention become '\r'.
std::u32string normalizedText(std::string_view text) {
    // The '\r' of a "\r\n" pair is dropped and its '\n' then becomes '\r', so "a\r\nb" gives
    // "a\rb" with one break. A lone '\r' passes through unchanged.
    const std::u32string raw = utf8::decode(text);
    std::u32string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == U'\r' && i + 1 < raw.size() && raw[i + 1] == U'\n') continue;
        out += raw[i] == U'\n' ? U'\r' : raw[i];
    }
    return out;
}

void setSourceRgb(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Key codes of the runtime.
constexpr std::uint32_t kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39,
                        kDelete = 46;

} // namespace

TextField::TextField() : defaultFormat_(TextFormat::defaults()) {
    addEventListener(KeyboardEvent::KEY_DOWN, this, &TextField::onKeyDown);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &TextField::onMouseDown);
    refresh();
}

TextField::~TextField() = default;

// --- text -----------------------------------------------------------------------

std::string TextField::text() const { return utf8::encode(text_); }

void TextField::setText(std::string_view text) { replaceRange(0, text_.size(), normalizedText(text)); }

void TextField::appendText(std::string_view text) {
    replaceRange(text_.size(), text_.size(), normalizedText(text));
}

void TextField::replaceText(int begin, int end, std::string_view text) {
    const auto clamp = [&](int i) { return static_cast<std::size_t>(std::clamp(i, 0, length())); };
    // An end before begin is raised to begin, so the call turns into an insertion: (4, 1) in a
    // text of ten characters inserts at 4. replaceRange() relies on begin <= end <= size.
    const std::size_t b = clamp(begin), e = std::max(b, clamp(end));
    replaceRange(b, e, normalizedText(text));
}

std::string TextField::htmlText() const { return toHtmlText(StyledText{text_, spans_}, defaultFormat_); }

void TextField::setHtmlText(std::string_view html) {
    StyledText styled = parseHtmlText(html, defaultFormat_);
    text_ = std::move(styled.text);
    spans_ = std::move(styled.spans);
    unifyParagraphs();
    setSelection(length(), length());
    refresh();
}

// Splitting at both ends first leaves no span straddling the range, so each one is kept, dropped
// or shifted whole. Replacing [1, 3) of "hello" with three characters moves the span [3, 5) to [4,
// 6). The new characters take the default format.
void TextField::replaceRange(std::size_t begin, std::size_t end, std::u32string chars) {
    splitAt(begin);
    splitAt(end);
    const std::size_t added = chars.size(), removed = end - begin;
    std::vector<FormatSpan> spans;
    for (const auto& s : spans_) {
        if (s.end <= begin) spans.push_back(s);
    }
    if (added) spans.push_back(FormatSpan{begin, begin + added, defaultFormat_});
    for (const auto& s : spans_) {
        // Subtracting before adding cannot wrap below zero, since s.begin >= end >= removed.
        if (s.begin >= end) spans.push_back(FormatSpan{s.begin - removed + added, s.end - removed + added, s.format});
    }
    text_.replace(begin, removed, chars);
    spans_ = std::move(spans);
    // Needs the new text and spans together: removing a '\r' joins two paragraphs that may differ
    // in alignment, and the joined one takes the settings of its first character. Coalescing
    // follows because this step can split spans or make neighbours equal.
    unifyParagraphs();
    coalesceSpans(spans_);
    const int caret = static_cast<int>(begin + added);
    // Comes after the text is replaced, because setSelection() clamps to the current length.
    setSelection(caret, caret);
    refresh();
}

// --- formats --------------------------------------------------------------------

void TextField::setDefaultTextFormat(const TextFormat& f) {
    defaultFormat_.merge(f);
    refresh();  // an empty last line is measured in the default format
}

// With five characters, (4, -1) gives [4, 5), while (5, -1) would end at 6 and is refused. An
// empty range such as (2, 2) is valid, and callers handle it themselves.
std::optional<TextField::Range> TextField::rangeOf(int begin, int end) const {
    if (begin == -1 && end == -1) return Range{0, text_.size()};
    if (end == -1) end = begin + 1;
    if (begin < 0 || end > length() || begin > end) return std::nullopt;
    return Range{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

bool TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    const auto r = rangeOf(begin, end);
    if (!r) return false;
    // An empty range succeeds without a change. The paragraph search below needs this, as it looks
    // at r->end - 1.
    if (r->begin == r->end) return true;
    formatRange(f.characterPart(), r->begin, r->end);
    if (f.hasParagraphFields()) {
        // Widen to whole paragraphs, including the break that ends the last.
        const std::size_t before = r->begin == 0 ? std::u32string::npos : text_.rfind(U'\r', r->begin - 1);
        const std::size_t first = before == std::u32string::npos ? 0 : before + 1;
        // The search starts at the last character of the range, so a range that already ends with
        // its '\r' does not run on into the next paragraph. In "ab\rcd\ref", the range [4, 5)
        // widens to [3, 6).
        const std::size_t brk = text_.find(U'\r', r->end - 1);
        const std::size_t last = brk == std::u32string::npos ? text_.size() : brk + 1;
        formatRange(f.paragraphPart(), first, last);
    }
    coalesceSpans(spans_);
    refresh();
    return true;
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    const auto r = rangeOf(begin, end);
    if (!r || r->begin == r->end) return defaultFormat_;
    std::optional<TextFormat> out;
    for (const auto& s : spans_) {
        if (s.end <= r->begin || s.begin >= r->end) continue;
        // Folds the overlapping spans together, keeping what they have in common.
        out = out ? out->common(s.format) : s.format;
    }
    return out.value_or(defaultFormat_);
}

// Makes index a span boundary: [0, 5) split at 2 becomes [0, 2) and [2, 5) with the same format.
// An index already on a boundary, or at either end of the text, changes nothing. The insertion
// invalidates the reference s, so s.end is set before it.
void TextField::splitAt(std::size_t index) {
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        FormatSpan& s = spans_[i];
        if (index > s.begin && index < s.end) {
            FormatSpan tail{index, s.end, s.format};
            s.end = index;
            spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
    }
}

// After the two splits a span lies either wholly inside the range or wholly outside it. Neighbours
// may end up with equal formats, which coalesceSpans() joins.
void TextField::formatRange(const TextFormat& f, std::size_t begin, std::size_t end) {
    splitAt(begin);
    splitAt(end);
    for (auto& s : spans_) {
        if (s.begin >= begin && s.end <= end) s.format.merge(f);
    }
}

// A paragraph's settings are those of its first character; every other
// character of it is brought in line so that reading formats back agrees
// with what is drawn.
void TextField::unifyParagraphs() {
    std::size_t pos = 0;
    while (pos < text_.size()) {
        std::size_t brk = text_.find(U'\r', pos);
        // The closing '\r' belongs to its paragraph. This also puts end past pos, so the loop
        // moves on even over an empty paragraph.
        const std::size_t end = brk == std::u32string::npos ? text_.size() : brk + 1;
        TextFormat paragraph;
        for (const auto& s : spans_) {
            if (pos >= s.begin && pos < s.end) paragraph = s.format.paragraphPart();
        }
        bool uniform = true;
        for (const auto& s : spans_) {
            if (s.end > pos && s.begin < end && s.format.paragraphPart() != paragraph) uniform = false;
        }
        // Runs after the loops over spans_, since it can insert spans. Only paragraph fields are
        // merged, so fonts and colours within the paragraph stay as they are.
        if (!uniform) formatRange(paragraph, pos, end);
        pos = end;
    }
}

std::uint32_t TextField::textColor() const {
    if (!spans_.empty() && spans_.front().format.color) return *spans_.front().format.color;
    return defaultFormat_.color.value_or(0);
}

void TextField::setTextColor(std::uint32_t rgb) {
    TextFormat f;
    // Bits above the 24 of the colour are dropped: 0xFF112233 becomes 0x112233. No other field of
    // f is set, so the merges leave fonts and sizes alone.
    f.color = rgb & 0xFFFFFF;
    defaultFormat_.merge(f);
    formatRange(f, 0, text_.size());
    coalesceSpans(spans_);
    refresh();
}

// --- box and layout -------------------------------------------------------------

void TextField::setWidth(double v) {
    // NaN and infinities are ignored and negative widths become 0. With autoSize and no wrapping,
    // refresh() at once replaces this width with the one the text needs.
    if (!std::isfinite(v)) return;
    boxWidth_ = std::max(0.0, v);
    refresh();
}

void TextField::setHeight(double v) {
    if (!std::isfinite(v)) return;
    boxHeight_ = std::max(0.0, v);
    refresh();
}

void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    refresh();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    refresh();
}

void TextField::setEmbedFonts(bool v) {
    embedFonts_ = v;
    refresh();
}

void TextField::buildLayout() const {
    LayoutRequest req;
    req.text = text_;
    req.spans = spans_;
    req.emptyFormat = defaultFormat_;
    // The gutter is taken off both sides, so a box 100 wide gives lines of 96.
    req.width = boxWidth_ - 2 * kGutter;
    req.wordWrap = wordWrap_;
    req.embedFonts = embedFonts_;
    // Remembered so that renderContent() can tell when fonts were registered after this layout.
    fontGeneration_ = FontRegistry::shared().generation();
    layout_.build(req);
    layoutStale_ = false;
    // For wrapped text the height is known only now, so boxHeight() calls laidOut() before it
    // reads the value.
    if (autoSize_ != AutoSize::None && wordWrap_) boxHeight_ = layout_.textHeight() + 2 * kGutter;
}

const TextLayout& TextField::laidOut() const {
    if (layoutStale_) buildLayout();
    return layout_;
}

void TextField::refresh() {
    if (autoSize_ == AutoSize::None || wordWrap_) {
        layoutStale_ = true;
        invalidateContent();
        return;
    }
    // A single-line field that sizes itself: its box follows the text, and
    // its left edge moves to keep the side that autoSize names.
    buildLayout();
    boxHeight_ = layout_.textHeight() + 2 * kGutter;
    const double oldWidth = boxWidth_;
    boxWidth_ = layout_.textWidth() + 2 * kGutter;
    double shift = 0;
    // If the box shrinks from 100 to 60, Center moves it by 20 and Right by 40, while Left stays
    // put.
    if (autoSize_ == AutoSize::Center) shift = (oldWidth - boxWidth_) / 2;
    else if (autoSize_ == AutoSize::Right) shift = oldWidth - boxWidth_;
    if (shift != 0) {
        // Along the field's own x axis, so a scaled or turned field
        // keeps its centre or right edge too.
        const Point d = matrix().applyDelta(Point{shift, 0});
        setX(x() + d.x);
        setY(y() + d.y);
    }
    // Alignment within the new width.
    if (boxWidth_ != oldWidth) buildLayout();
    invalidateContent();
}

std::string TextField::getLineText(int line) const {
    if (line < 0 || line >= numLines()) return {};
    const LayoutLine& l = laidOut().lines()[static_cast<std::size_t>(line)];
    return utf8::encode(std::u32string_view(text_).substr(l.begin, l.end - l.begin));
}

std::optional<TextLineMetrics> TextField::getLineMetrics(int line) const {
    if (line < 0 || line >= numLines()) return std::nullopt;
    const LayoutLine& l = laidOut().lines()[static_cast<std::size_t>(line)];
    // The layout measures from inside the gutter, so a line at 10 there is at 12 in the field.
    return TextLineMetrics{kGutter + l.x, l.width, l.height() + l.leading, l.ascent, l.descent, l.leading};
}

int TextField::getLineOffset(int line) const {
    if (line < 0 || line >= numLines()) return -1;
    return static_cast<int>(laidOut().lines()[static_cast<std::size_t>(line)].begin);
}

int TextField::getLineLength(int line) const {
    if (line < 0 || line >= numLines()) return -1;
    const LayoutLine& l = laidOut().lines()[static_cast<std::size_t>(line)];
    return static_cast<int>(l.end - l.begin);
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    return static_cast<int>(laidOut().indexAtPoint(x - kGutter, y - kGutter));
}

// --- appearance -----------------------------------------------------------------

void TextField::setBorder(bool v) {
    border_ = v;
    invalidateContent();
}
void TextField::setBorderColor(std::uint32_t rgb) {
    borderColor_ = rgb & 0xFFFFFF;
    invalidateContent();
}
void TextField::setBackground(bool v) {
    background_ = v;
    invalidateContent();
}
void TextField::setBackgroundColor(std::uint32_t rgb) {
    backgroundColor_ = rgb & 0xFFFFFF;
    invalidateContent();
}

void TextField::renderContent(RenderContext& ctx) {
    // Fonts registered since the last layout may change the faces.
    if (!layoutStale_ && fontGeneration_ != FontRegistry::shared().generation()) refresh();
    // Fetched before the size test, because building the layout may set the box height.
    const TextLayout& layout = laidOut();
    cairo_t* cr = ctx.cr;
    if (!cr || boxWidth_ <= 0 || boxHeight_ <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxWidth_, boxHeight_);
    if (background_) {
        setSourceRgb(cr, backgroundColor_);
        // The path is kept so that the same rectangle serves as the clip, which confines the text
        // to the box.
        cairo_fill_preserve(cr);
    }
    cairo_clip(cr);
    layout.draw(cr, kGutter, kGutter);
    if (border_) {
        // A one-pixel line just inside the box.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, boxWidth_ - 1), std::max(0.0, boxHeight_ - 1));
        cairo_set_line_width(cr, 1);
        setSourceRgb(cr, borderColor_);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void TextField::describe(Description& d) const {
    InteractiveObject::describe(d);
    d.text = text();
    // Covers the whole text, so a font or size that varies within it comes back unset and is left
    // out.
    const TextFormat f = getTextFormat();
    if (f.font) d.extra.emplace_back("font", *f.font);
    if (f.size) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", *f.size);
        d.extra.emplace_back("size", buf);
    }
    if (embedFonts_) d.extra.emplace_back("embedFonts", "true");
}

// --- interaction ----------------------------------------------------------------

void TextField::setSelection(int begin, int end) {
    selectionBegin_ = std::clamp(begin, 0, length());
    selectionEnd_ = std::clamp(end, 0, length());
}

void TextField::replaceSelectedText(std::string_view text) { typed(normalizedText(text)); }

// Shared by key presses and replaceSelectedText(). It sends no "change" itself; onKeyDown() does
// that.
void TextField::typed(std::u32string chars) {
    if (!multiline_) std::erase(chars, U'\r');
    const std::size_t b = static_cast<std::size_t>(selectionBeginIndex());
    const std::size_t e = static_cast<std::size_t>(selectionEndIndex());
    if (maxChars_ > 0) {
        const std::size_t kept = text_.size() - (e - b);
        // The selected characters are about to go, so they free room: ten characters with three
        // selected and a limit of 8 keep 7 and leave room for 1. Text set by code may already
        // exceed the limit, and the test keeps the unsigned subtraction from wrapping.
        const std::size_t room = kept >= static_cast<std::size_t>(maxChars_) ? 0 : maxChars_ - kept;
        if (chars.size() > room) chars.resize(room);
    }
    if (chars.empty() && b == e) return;
    replaceRange(b, e, std::move(chars));
}

void TextField::onKeyDown(KeyboardEvent& e) {
    if (type_ != TextFieldType::Input || e.ctrlKey() || e.altKey()) return;
    const int caret = caretIndex();
    const bool selection = selectionBeginIndex() != selectionEndIndex();
    auto edited = [&] {
        Event change(Event::CHANGE, true);
        dispatchEvent(change);
    };
    switch (e.keyCode) {
        case kBackspace:
            // Without a selection, the character before the caret is selected first, so that
            // typing nothing over it deletes it. At the start of the text there is nothing to
            // select, and the key returns without a "change".
            if (!selection && caret > 0) setSelection(caret - 1, caret);
            if (selectionBeginIndex() == selectionEndIndex()) return;
            typed({});
            edited();
            return;
        case kDelete:
            if (!selection && caret < length()) setSelection(caret, caret + 1);
            if (selectionBeginIndex() == selectionEndIndex()) return;
            typed({});
            edited();
            return;
        case kLeft: setSelection(caret - 1, caret - 1); return;
        case kRight: setSelection(caret + 1, caret + 1); return;
        case kHome: setSelection(0, 0); return;
        case kEnd: setSelection(length(), length()); return;
        case kEnter:
            if (!multiline_) return;
            typed(U"\r");
            edited();
            return;
        default: break;
    }
    // Control codes insert nothing, including the 0 of a key without a character.
    if (e.charCode < 0x20 || e.charCode == 0x7F) return;
    const int before = length();
    typed(std::u32string(1, static_cast<char32_t>(e.charCode)));
    // Replacing one selected character with another leaves the length equal, so a selection counts
    // as an edit as well. A character refused by maxChars changes neither and stays silent.
    if (length() != before || selection) edited();
}

void TextField::onMouseDown(MouseEvent& e) {
    // An input field takes the caret even when it is not selectable. The press collapses any
    // selection to the character index under the pointer.
    if (!selectable_ && type_ != TextFieldType::Input) return;
    const int at = getCharIndexAtPoint(e.localX, e.localY);
    setSelection(at, at);
}

} // namespace rt
