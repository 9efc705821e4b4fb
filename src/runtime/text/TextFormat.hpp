#pragma once
// Character and paragraph formatting of text fields. Every field is
// optional: an unset field means "not specified here", so a format can be
// laid over another (merge) and a format read back over a range of mixed
// text leaves unset what varies across it (common).
//
// Character fields: font, size, color, bold, italic, underline,
// letterSpacing, kerning. Paragraph fields (they always apply to whole
// paragraphs): align, leading, leftMargin, rightMargin, indent.
// Sizes, spacing and margins are in pixels; color is 0xRRGGBB.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };

// "left", "center", "right", "justify" (any case); nullopt for other text.
std::optional<TextAlign> parseTextAlign(std::string_view name);
const char* textAlignName(TextAlign a);

struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<double> letterSpacing;
    // Unset: the font's own kerning; false switches it off.
    std::optional<bool> kerning;

    std::optional<TextAlign> align;
    std::optional<double> leading;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;

    // The fields set in `over` replace ours; the rest stay.
    TextFormat merged(const TextFormat& over) const;
    void merge(const TextFormat& over) { *this = merged(over); }
    // Fields on which both agree; the others become unset.
    TextFormat common(const TextFormat& other) const;
    // Only the character fields, or only the paragraph fields.
    TextFormat characterPart() const;
    TextFormat paragraphPart() const;
    bool hasParagraphFields() const;
    bool empty() const { return *this == TextFormat{}; }

    // The format of a new text field: every field set except kerning, which
    // stays with the font.
    static TextFormat defaults();

    bool operator==(const TextFormat&) const = default;
};

} // namespace rt
