/*
 * Overlays, intersects and splits formats field by field, and translates alignments to and from
 * their names. Merging, intersecting and splitting pass a generic lambda to a template that calls
 * it with one member pointer per field, so the lambda must compile for every field type. A field
 * added to the struct takes part only once it is listed in the character or the paragraph group,
 * and the group decides which half of a split it lands in.
 */
#include "runtime/text/TextFormat.hpp"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

// Applies f to each member pointer of the character or paragraph group, so
// that merge/common/split cannot forget a field.
template <class F>
void forEachCharacterField(F&& f) {
    f(&TextFormat::font);
    f(&TextFormat::size);
    f(&TextFormat::color);
    f(&TextFormat::bold);
    f(&TextFormat::italic);
    f(&TextFormat::underline);
    f(&TextFormat::letterSpacing);
    f(&TextFormat::kerning);
}

template <class F>
void forEachParagraphField(F&& f) {
    f(&TextFormat::align);
    f(&TextFormat::leading);
    f(&TextFormat::leftMargin);
    f(&TextFormat::rightMargin);
    f(&TextFormat::indent);
}

template <class F>
void forEachField(F&& f) {
    forEachCharacterField(f);
    forEachParagraphField(f);
}

} // namespace

std::optional<TextAlign> parseTextAlign(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values other than EOF, so the bytes go in as unsigned
    // char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "left") return TextAlign::Left;
    if (lower == "center") return TextAlign::Center;
    if (lower == "right") return TextAlign::Right;
    if (lower == "justify") return TextAlign::Justify;
    return std::nullopt;
}

const char* textAlignName(TextAlign a) {
    switch (a) {
        case TextAlign::Center: return "center";
        case TextAlign::Right: return "right";
        case TextAlign::Justify: return "justify";
        case TextAlign::Left: break;
    }
    return "left";
}

TextFormat TextFormat::merged(const TextFormat& over) const {
    TextFormat out = *this;
    forEachField([&](auto member) {
        // This tests whether the field is set, not its value: bold = false in `over` still
        // replaces bold = true.
        if (over.*member) out.*member = over.*member;
    });
    return out;
}

TextFormat TextFormat::common(const TextFormat& other) const {
    TextFormat out = *this;
    forEachField([&](auto member) {
        // Set and unset count as different, so size 12 against no size leaves the size unset.
        if (out.*member != other.*member) (out.*member).reset();
    });
    return out;
}

TextFormat TextFormat::characterPart() const {
    TextFormat out;
    forEachCharacterField([&](auto member) { out.*member = this->*member; });
    return out;
}

TextFormat TextFormat::paragraphPart() const {
    TextFormat out;
    forEachParagraphField([&](auto member) { out.*member = this->*member; });
    return out;
}

bool TextFormat::hasParagraphFields() const { return !paragraphPart().empty(); }

TextFormat TextFormat::defaults() {
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0x000000;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    f.letterSpacing = 0;
    f.align = TextAlign::Left;
    f.leading = 0;
    f.leftMargin = 0;
    f.rightMargin = 0;
    f.indent = 0;
    return f;
}

} // namespace rt
