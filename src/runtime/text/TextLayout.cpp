/*
 * Turns a request into stacked, aligned lines, then answers hit tests and draws from them. build()
 * makes one pango layout per paragraph, leaves line breaking, shaping and justification to pango,
 * and computes each line's x and top itself. It keeps lines_ and placements_ parallel: entry i of
 * both describes the same line, and the placement leads back to its paragraph and pango line.
 * Callers index text by code point, pango by UTF-8 byte, and byteOfChar translates between the
 * two.
 */
#include "runtime/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "runtime/text/FontMapping.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

int toPango(double px) { return static_cast<int>(std::lround(px * PANGO_SCALE)); }
double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

FontChoice fontChoiceFor(const TextFormat& f, bool embedFonts) {
    const std::string name = f.font.value_or("_sans");
    if (embedFonts) {
        if (auto family = FontRegistry::shared().embeddedFamily(name)) return embeddedFontChoice(*family);
    }
    return mapDeviceFont(name);
}

PangoFontDescription* fontDescriptionFor(const TextFormat& f, bool embedFonts) {
    const FontChoice choice = fontChoiceFor(f, embedFonts);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, choice.families.c_str());
    const bool bold = choice.forceBold || f.bold.value_or(false);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The size is absolute, in pixels, so the context's resolution does not scale it; anything
    // under 1 px is raised to 1.
    pango_font_description_set_absolute_size(d, std::max(1.0, f.size.value_or(12)) * PANGO_SCALE);
    return d;
}

// The list takes ownership of the attribute, so callers must not free it. Indexes are bytes of the
// paragraph's UTF-8, end excluded.
void insertAttr(PangoAttrList* list, PangoAttribute* a, guint begin, guint end) {
    a->start_index = begin;
    a->end_index = end;
    pango_attr_list_insert(list, a);
}

void addCharacterAttrs(PangoAttrList* list, const TextFormat& f, bool embedFonts, guint begin, guint end) {
    PangoFontDescription* d = fontDescriptionFor(f, embedFonts);
    insertAttr(list, pango_attr_font_desc_new(d), begin, end);
    pango_font_description_free(d);

    // Pango's channels have 16 bits; multiplying by 257 maps 0xFF to 0xFFFF exactly.
    const std::uint32_t c = f.color.value_or(0);
    insertAttr(list,
               pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                         static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                         static_cast<guint16>((c & 0xFF) * 257)),
               begin, end);
    if (f.underline.value_or(false)) insertAttr(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), begin, end);
    if (const double ls = f.letterSpacing.value_or(0); ls != 0)
        insertAttr(list, pango_attr_letter_spacing_new(toPango(ls)), begin, end);
    if (f.kerning) insertAttr(list, pango_attr_font_features_new(*f.kerning ? "kern 1" : "kern 0"), begin, end);
}

} // namespace

// Owns one reference to its layout, which the destructor drops, so it must not be copied.
struct TextLayout::Paragraph {
    PangoLayout* layout = nullptr;
    std::size_t charBegin = 0;
    std::vector<int> byteOfChar;  // byte offset of each code point, plus the end

    ~Paragraph() {
        if (layout) g_object_unref(layout);
    }
    // Finds the first code point starting at or after the byte. With offsets {0, 1, 3}, byte 1
    // gives 1 and byte 3 gives 2, the end of the paragraph; charBegin makes the result an index
    // into the whole text.
    std::size_t charOfByte(int byte) const {
        const auto it = std::lower_bound(byteOfChar.begin(), byteOfChar.end(), byte);
        return charBegin + static_cast<std::size_t>(it - byteOfChar.begin());
    }
};

// Defaulted here because destroying the paragraph pointers needs the complete Paragraph type.
TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::clear() {
    paragraphs_.clear();
    lines_.clear();
    placements_.clear();
    textWidth_ = textHeight_ = 0;
}

void TextLayout::build(const LayoutRequest& req) {
    clear();
    PangoContext* ctx = FontRegistry::shared().context();
    const std::u32string& text = req.text;

    auto formatAt = [&](std::size_t index) -> const TextFormat& {
        for (const auto& s : req.spans) {
            if (index >= s.begin && index < s.end) return s.format;
        }
        return req.emptyFormat;
    };

    double y = 0, lastLeading = 0;
    std::size_t pos = 0;
    // Runs at least once, so empty text still gets a line. "ab\r" yields paragraphs [0, 2) and [3,
    // 3): the break is in neither, and a final one opens an empty paragraph.
    while (true) {
        std::size_t end = text.find(U'\r', pos);
        const bool hasBreak = end != std::u32string::npos;
        if (!hasBreak) end = text.size();

        auto para = std::make_unique<Paragraph>();
        para->charBegin = pos;
        std::string utf8;
        for (std::size_t i = pos; i < end; ++i) {
            para->byteOfChar.push_back(static_cast<int>(utf8.size()));
            utf8::append(utf8, text[i]);
        }
        // The extra entry lets a span that reaches the paragraph's end look up its end byte.
        para->byteOfChar.push_back(static_cast<int>(utf8.size()));

        // Paragraph settings come from the first character; an empty last
        // paragraph takes the format new text would get.
        const TextFormat& pf = pos < text.size() ? formatAt(pos) : req.emptyFormat;
        PangoLayout* layout = pango_layout_new(ctx);
        para->layout = layout;
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        // The base font gives an empty paragraph its line height, since no span covers it.
        PangoFontDescription* pd = fontDescriptionFor(pf, req.embedFonts);
        pango_layout_set_font_description(layout, pd);
        pango_font_description_free(pd);

        PangoAttrList* attrs = pango_attr_list_new();
        for (const auto& s : req.spans) {
            const std::size_t b = std::max(s.begin, pos), e = std::min(s.end, end);
            if (b >= e) continue;
            addCharacterAttrs(attrs, s.format, req.embedFonts, static_cast<guint>(para->byteOfChar[b - pos]),
                              static_cast<guint>(para->byteOfChar[e - pos]));
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);

        const double leftMargin = pf.leftMargin.value_or(0), rightMargin = pf.rightMargin.value_or(0);
        const double indent = pf.indent.value_or(0), leading = pf.leading.value_or(0);
        const TextAlign align = pf.align.value_or(TextAlign::Left);
        const double room = req.width - leftMargin - rightMargin;
        if (req.wordWrap) {
            // A width of -1 would switch wrapping off, so margins wider than the field still leave
            // 1 unit.
            pango_layout_set_width(layout, std::max(1, toPango(room)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_indent(layout, toPango(indent));
            pango_layout_set_justify(layout, align == TextAlign::Justify);
        }

        const int count = pango_layout_get_line_count(layout);
        for (int i = 0; i < count; ++i) {
            PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, i);
            PangoRectangle logical;
            pango_layout_line_get_extents(pl, nullptr, &logical);

            LayoutLine line;
            line.width = fromPango(logical.width);
            // Pango measures from the baseline with y downwards: y = -10 and height 14 give ascent
            // 10 and descent 4.
            line.ascent = fromPango(-logical.y);
            line.descent = fromPango(logical.height + logical.y);
            line.leading = leading;
            line.top = y;
            const double lineIndent = i == 0 ? indent : 0;
            // Only the first line loses the indent. With room 200, indent 20 and width 100, a
            // centred line moves (180 - 100) / 2 = 40 past its indent.
            const double lineRoom = room - lineIndent;
            line.x = leftMargin + lineIndent;
            if (align == TextAlign::Center) line.x += (lineRoom - line.width) / 2;
            else if (align == TextAlign::Right) line.x += lineRoom - line.width;
            line.begin = para->charOfByte(pl->start_index);
            line.end = para->charOfByte(pl->start_index + pl->length);
            // The break counts into the paragraph's last line: "ab\rcd" gives [0, 3) and [3, 5).
            if (i == count - 1 && hasBreak) line.end += 1;

            textWidth_ = std::max(textWidth_, leftMargin + lineIndent + line.width + rightMargin);
            y += line.height() + leading;
            lastLeading = leading;
            lines_.push_back(line);
            // paragraphs_.size() is the index this paragraph gets when it is pushed after the
            // loop. Subtracting logical.x puts the left edge of the logical box, not pango's
            // origin, at line.x.
            placements_.push_back(Placement{paragraphs_.size(), i, line.x - fromPango(logical.x)});
        }
        paragraphs_.push_back(std::move(para));
        if (!hasBreak) break;
        pos = end + 1;
    }
    // y also counts the leading under the last line: two 14 px lines with leading 2 reach 32, and
    // less 2 that is 30.
    textHeight_ = std::max(0.0, y - lastLeading);
}

std::size_t TextLayout::indexAtPoint(double x, double y) const {
    if (lines_.empty()) return 0;
    // Points above the text pick the first line and points below it the last; the leading under a
    // line belongs to that line.
    std::size_t n = 0;
    while (n + 1 < lines_.size() && y >= lines_[n].top + lines_[n].height() + lines_[n].leading) ++n;
    const Placement& p = placements_[n];
    const Paragraph& para = *paragraphs_[p.paragraph];
    PangoLayoutLine* pl = pango_layout_get_line_readonly(para.layout, p.line);
    int index = 0, trailing = 0;
    // Outside the line pango still sets the nearest edge, so its return value is not needed.
    // trailing counts characters, not bytes, hence it is added after the byte index is converted.
    pango_layout_line_x_to_index(pl, toPango(x - p.originX), &index, &trailing);
    std::size_t at = para.charOfByte(index) + static_cast<std::size_t>(trailing);
    // The caret never goes past the line's own break character.
    const std::size_t lastInLine = lines_[n].end > lines_[n].begin && n + 1 < lines_.size() ? lines_[n].end - 1
                                                                                            : lines_[n].end;
    // A wrapped line is capped too: [0, 6) with a line after it yields at most 5, while the last
    // line may yield its end.
    return std::clamp(at, lines_[n].begin, lastInLine);
}

std::vector<std::string> TextLayout::familiesUsed() const {
    std::vector<std::string> out;
    for (const auto& p : placements_) {
        PangoLayoutLine* pl = pango_layout_get_line_readonly(paragraphs_[p.paragraph]->layout, p.line);
        for (GSList* r = pl->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            if (!run->item->analysis.font) continue;
            PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
            if (const char* family = pango_font_description_get_family(d)) {
                if (std::find(out.begin(), out.end(), family) == out.end()) out.emplace_back(family);
            }
            pango_font_description_free(d);
        }
    }
    return out;
}

void TextLayout::draw(cairo_t* cr, double x, double y) const {
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        const Placement& p = placements_[i];
        const LayoutLine& line = lines_[i];
        PangoLayoutLine* pl = pango_layout_get_line_readonly(paragraphs_[p.paragraph]->layout, p.line);
        // Pango draws a line from its baseline, so the ascent is added to the top.
        cairo_move_to(cr, x + p.originX, y + line.top + line.ascent);
        pango_cairo_show_layout_line(cr, pl);
    }
}

} // namespace rt
