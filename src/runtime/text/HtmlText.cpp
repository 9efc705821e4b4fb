/*
 * Converts between a small set of HTML tags and StyledText, a text with format spans. HtmlReader
 * cuts the input into text and tags: text is decoded and appended in the format on top of a stack,
 * and tags push or pop that stack. Paragraphs exist only as carriage returns in the text, so
 * reading adds those breaks and writing splits at them, giving one P element per paragraph with a
 * FONT run for each piece of a span. Malformed markup raises no error.
 */
#include "runtime/text/HtmlText.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// "&name;" at s[i]; appends the character and returns the length used, or
// 0 when it is no entity we know (the '&' then stays as written).
std::size_t decodeEntity(std::string_view s, std::size_t i, std::u32string& out) {
    const std::size_t semi = s.find(';', i);
    // Bounds the name to nine characters, so a lone '&' does not claim a distant semicolon. The
    // highest code point, "&#x10FFFF;", still fits with a distance of 9.
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    const std::string name = lowered(s.substr(i + 1, semi - i - 1));
    static const std::map<std::string, char32_t> named{
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}};
    if (auto it = named.find(name); it != named.end()) {
        out += it->second;
        return semi - i + 1;
    }
    if (name.size() >= 2 && name[0] == '#') {
        // The name was lowered, so "&#X41;" is hexadecimal too. "&#65;" gives 65, the letter A,
        // and a return value of 5.
        const bool hex = name[1] == 'x';
        const char* first = name.data() + (hex ? 2 : 1);
        const char* last = name.data() + name.size();
        unsigned long code = 0;
        auto [p, ec] = std::from_chars(first, last, code, hex ? 16 : 10);
        if (ec != std::errc() || p != last || first == last) return 0;
        // Zero, surrogates and values above the Unicode range are not usable characters; they
        // become the replacement character instead of reaching the text.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        out += static_cast<char32_t>(code);
        return semi - i + 1;
    }
    return 0;
}

// Copies the stretches between entities whole, with `plain` marking where the current one began:
// "a&lt;b" flushes "a", appends '<', then flushes "b" from index 5. Cutting at '&' never splits a
// UTF-8 character, since that byte does not occur inside a multi-byte one.
std::u32string decodeText(std::string_view s) {
    std::u32string out;
    std::size_t i = 0, plain = 0;
    auto flush = [&](std::size_t upto) { out += utf8::decode(s.substr(plain, upto - plain)); };
    while (i < s.size()) {
        if (s[i] == '&') {
            flush(i);
            const std::size_t used = decodeEntity(s, i, out);
            if (used == 0) {
                out += U'&';
                i += 1;
            } else {
                i += used;
            }
            plain = i;
        } else {
            ++i;
        }
    }
    flush(s.size());
    return out;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attrs;  // names lower case, values decoded
};

// Reads a tag starting at s[i] == '<'. Returns the index after it, or npos
// when what follows is not a tag (then '<' is text).
std::size_t readTag(std::string_view s, std::size_t i, Tag& tag) {
    std::size_t p = i + 1;
    if (p < s.size() && s[p] == '/') {
        tag.closing = true;
        ++p;
    }
    const std::size_t nameStart = p;
    while (p < s.size() && isNameChar(s[p])) ++p;
    if (p == nameStart || !std::isalpha(static_cast<unsigned char>(s[nameStart]))) return std::string_view::npos;
    tag.name = lowered(s.substr(nameStart, p - nameStart));

    while (p < s.size()) {
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        if (p >= s.size()) break;
        if (s[p] == '>') return p + 1;
        if (s[p] == '/') {
            tag.selfClosing = true;
            ++p;
            continue;
        }
        const std::size_t attrStart = p;
        while (p < s.size() && isNameChar(s[p])) ++p;
        if (p == attrStart) {
            ++p;  // a stray character inside the tag
            continue;
        }
        const std::string attr = lowered(s.substr(attrStart, p - attrStart));
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        std::string value;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                const char quote = s[p];
                const std::size_t close = s.find(quote, p + 1);
                // Without a closing quote the value takes the rest of the text, and the tag ends
                // there. Within quotes a '>' is part of the value.
                const std::size_t stop = close == std::string_view::npos ? s.size() : close;
                value = utf8::encode(decodeText(s.substr(p + 1, stop - p - 1)));
                p = close == std::string_view::npos ? s.size() : close + 1;
            } else {
                const std::size_t valueStart = p;
                while (p < s.size() && !std::isspace(static_cast<unsigned char>(s[p])) && s[p] != '>') ++p;
                value = utf8::encode(decodeText(s.substr(valueStart, p - valueStart)));
            }
        }
        tag.attrs[attr] = std::move(value);
    }
    return s.size();  // unclosed tag: it ends with the text
}

// Reads the leading number and ignores what follows, so "12px" gives 12; a text that starts with
// no number gives none. from_chars takes no leading '+', hence the skip.
std::optional<double> parseNumber(const std::string& v) {
    double out = 0;
    const char* first = v.data();
    const char* last = v.data() + v.size();
    if (first != last && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || p == first) return std::nullopt;
    return out;
}

// The '#' or "0x" is optional, so "#FF8000" and "0xFF8000" give the same value. Other characters,
// an empty string or more than 32 bits give none; bits above the lower 24 are masked off.
std::optional<std::uint32_t> parseColor(std::string v) {
    if (!v.empty() && v[0] == '#') v.erase(0, 1);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v.erase(0, 2);
    std::uint32_t out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out, 16);
    if (ec != std::errc() || p != v.data() + v.size() || v.empty()) return std::nullopt;
    return out & 0xFFFFFF;
}

bool parseFlag(const std::string& v) { return v == "1" || lowered(v) == "true"; }

// Applies the attributes of a formatting tag to the format it opens.
void applyTag(const Tag& tag, TextFormat& f) {
    auto attr = [&](const char* name) -> const std::string* {
        auto it = tag.attrs.find(name);
        return it == tag.attrs.end() ? nullptr : &it->second;
    };
    if (tag.name == "b") f.bold = true;
    else if (tag.name == "i") f.italic = true;
    else if (tag.name == "u") f.underline = true;
    else if (tag.name == "p" || tag.name == "li") {
        if (auto* a = attr("align")) {
            if (auto al = parseTextAlign(*a)) f.align = *al;
        }
    } else if (tag.name == "font") {
        if (auto* a = attr("face"); a && !a->empty()) f.font = *a;
        if (auto* a = attr("size")) {
            if (auto n = parseNumber(*a)) {
                // A sign makes the size relative to the enclosing one: with 20 in force, "+2"
                // gives 22 and "-2" gives 18. When no size is set, 12 is the starting point.
                const bool relative = !a->empty() && ((*a)[0] == '+' || (*a)[0] == '-');
                f.size = relative ? f.size.value_or(12) + *n : *n;
            }
        }
        if (auto* a = attr("color")) {
            if (auto c = parseColor(*a)) f.color = *c;
        }
        if (auto* a = attr("letterspacing")) {
            if (auto n = parseNumber(*a)) f.letterSpacing = *n;
        }
        if (auto* a = attr("kerning")) f.kerning = parseFlag(*a);
    } else if (tag.name == "textformat") {
        auto number = [&](const char* name, std::optional<double>& field) {
            if (auto* a = attr(name)) {
                if (auto n = parseNumber(*a)) field = *n;
            }
        };
        number("leftmargin", f.leftMargin);
        number("rightmargin", f.rightMargin);
        number("indent", f.indent);
        number("leading", f.leading);
    }
}

// Keep in step with applyTag(): handle() drops a tag not listed here before its attributes are
// looked at.
bool isFormattingTag(const std::string& name) {
    return name == "b" || name == "i" || name == "u" || name == "p" || name == "li" || name == "font" ||
           name == "textformat";
}

class HtmlReader {
public:
    // The bottom level holds the base format under an empty tag name. It is never popped, so
    // current() has a format to return.
    explicit HtmlReader(const TextFormat& base) { stack_.push_back({"", base}); }

    // Text from textStart up to i is pending; it is added before a tag takes effect, so it gets
    // the format in force until then. The result is moved out, so a reader serves one call.
    StyledText read(std::string_view s) {
        std::size_t i = 0, textStart = 0;
        while (i < s.size()) {
            if (s[i] != '<') {
                ++i;
                continue;
            }
            // Checked before readTag(), which would reject the '!' and leave the comment as text.
            // An unclosed comment swallows the rest.
            if (s.substr(i, 4) == "<!--") {
                addText(s.substr(textStart, i - textStart));
                const std::size_t close = s.find("-->", i + 4);
                i = textStart = close == std::string_view::npos ? s.size() : close + 3;
                continue;
            }
            Tag tag;
            const std::size_t after = readTag(s, i, tag);
            if (after == std::string_view::npos) {
                ++i;  // not a tag: '<' stays text
                continue;
            }
            addText(s.substr(textStart, i - textStart));
            handle(tag);
            i = textStart = after;
        }
        addText(s.substr(textStart));
        // The last paragraph's end gives no empty line after it.
        if (endedByParagraph_ && !out_.text.empty() && out_.text.back() == U'\r') {
            out_.text.pop_back();
            // The last span shrinks with the text. With a base that is not bold, the break in
            // "<p><b>a</b></p>" has its own span [1,2), which becomes empty and is removed.
            if (--out_.spans.back().end == out_.spans.back().begin) out_.spans.pop_back();
        }
        coalesceSpans(out_.spans);
        return std::move(out_);
    }

private:
    struct Level {
        std::string tag;
        TextFormat format;
    };

    const TextFormat& current() const { return stack_.back().format; }

    // Extends the last span when the format is equal, else starts a new one where the text ended,
    // so the spans cover the text without gaps or overlaps.
    void emit(const std::u32string& chars) {
        if (chars.empty()) return;
        const std::size_t begin = out_.text.size();
        out_.text += chars;
        if (!out_.spans.empty() && out_.spans.back().format == current() && out_.spans.back().end == begin) {
            out_.spans.back().end = out_.text.size();
        } else {
            out_.spans.push_back(FormatSpan{begin, out_.text.size(), current()});
        }
        endedByParagraph_ = false;
    }

    void addText(std::string_view raw) {
        if (raw.empty()) return;
        // Decoding comes first, so a line feed written as "&#10;" is turned into a break as well.
        std::u32string chars = decodeText(raw);
        // Source line breaks are paragraph breaks, as typed text would be.
        std::u32string normal;
        for (std::size_t k = 0; k < chars.size(); ++k) {
            if (chars[k] == U'\r' && k + 1 < chars.size() && chars[k + 1] == U'\n') continue;
            normal += chars[k] == U'\n' ? U'\r' : chars[k];
        }
        emit(normal);
    }

    // Adds nothing at the start of the text or after another break, so "a<p>b" and "<p>a</p><p>b"
    // both hold one break.
    void breakParagraph() {
        if (!out_.text.empty() && out_.text.back() != U'\r') emit(U"\r");
    }

    void handle(const Tag& tag) {
        if (tag.name == "br") {
            if (!tag.closing) emit(U"\r");
            return;
        }
        if (!isFormattingTag(tag.name)) return;
        const bool paragraph = tag.name == "p" || tag.name == "li";
        if (tag.closing) {
            const auto it = std::find_if(stack_.rbegin(), stack_.rend() - 1,
                                         [&](const Level& l) { return l.tag == tag.name; });
            if (it == stack_.rend() - 1) return;  // nothing to close
            if (paragraph) {
                // Emitted before the level is erased, so the break has the format in force at the
                // paragraph's end.
                emit(U"\r");
                // Set after emit(), which clears the flag.
                endedByParagraph_ = true;
            }
            // next(it).base() points at the found level itself. Levels opened inside it go too: in
            // "<b><i>x</b>y" the y loses both formats.
            stack_.erase(std::next(it).base(), stack_.end());
            return;
        }
        if (paragraph) breakParagraph();
        TextFormat f = current();
        applyTag(tag, f);
        if (!tag.selfClosing) stack_.push_back({tag.name, f});
    }

    std::vector<Level> stack_;
    StyledText out_;
    bool endedByParagraph_ = false;
};

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string escape(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        switch (c) {
            case U'&': out += "&amp;"; break;
            case U'<': out += "&lt;"; break;
            case U'>': out += "&gt;"; break;
            case U'"': out += "&quot;"; break;
            default: utf8::append(out, c);
        }
    }
    return out;
}

std::string attrValue(const std::string& v) { return escape(utf8::decode(v)); }

std::string upper(const char* s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

void writeRun(std::string& out, std::u32string_view text, const TextFormat& f) {
    out += "<FONT";
    if (f.font) out += " FACE=\"" + attrValue(*f.font) + "\"";
    if (f.size) out += " SIZE=\"" + number(*f.size) + "\"";
    if (f.color) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(*f.color & 0xFFFFFF));
        out += std::string(" COLOR=\"") + buf + "\"";
    }
    if (f.letterSpacing) out += " LETTERSPACING=\"" + number(*f.letterSpacing) + "\"";
    if (f.kerning) out += std::string(" KERNING=\"") + (*f.kerning ? "1" : "0") + "\"";
    out += ">";
    std::string open, close;
    if (f.bold.value_or(false)) { open += "<B>"; close = "</B>" + close; }
    if (f.italic.value_or(false)) { open += "<I>"; close = "</I>" + close; }
    if (f.underline.value_or(false)) { open += "<U>"; close = "</U>" + close; }
    out += open + escape(text) + close + "</FONT>";
}

// Writes the text in [begin, end), which excludes the break; pf supplies alignment and margins.
// Spans may run past the paragraph, so each is clipped: a span [0,10) in a paragraph [4,7) writes
// characters 4 to 6.
void writeParagraph(std::string& out, const StyledText& s, std::size_t begin, std::size_t end,
                    const TextFormat& pf) {
    const bool boxed = pf.leftMargin.value_or(0) != 0 || pf.rightMargin.value_or(0) != 0 ||
                       pf.indent.value_or(0) != 0 || pf.leading.value_or(0) != 0;
    if (boxed) {
        out += "<TEXTFORMAT LEFTMARGIN=\"" + number(pf.leftMargin.value_or(0)) + "\" RIGHTMARGIN=\"" +
               number(pf.rightMargin.value_or(0)) + "\" INDENT=\"" + number(pf.indent.value_or(0)) +
               "\" LEADING=\"" + number(pf.leading.value_or(0)) + "\">";
    }
    out += std::string("<P ALIGN=\"") + upper(textAlignName(pf.align.value_or(TextAlign::Left))) + "\">";
    bool any = false;
    for (const auto& span : s.spans) {
        const std::size_t b = std::max(span.begin, begin), e = std::min(span.end, end);
        if (b >= e) continue;
        writeRun(out, std::u32string_view(s.text).substr(b, e - b), span.format);
        any = true;
    }
    if (!any) writeRun(out, U"", pf);
    out += "</P>";
    if (boxed) out += "</TEXTFORMAT>";
}

} // namespace

StyledText parseHtmlText(std::string_view html, const TextFormat& base) { return HtmlReader(base).read(html); }

// Writes one paragraph more than the text has breaks: "a" followed by a break gives a second,
// empty paragraph in emptyFormat, and an empty text gives a single empty one.
std::string toHtmlText(const StyledText& s, const TextFormat& emptyFormat) {
    auto formatAt = [&](std::size_t index) -> const TextFormat& {
        for (const auto& span : s.spans) {
            if (index >= span.begin && index < span.end) return span.format;
        }
        return emptyFormat;
    };
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = s.text.find(U'\r', pos);
        const bool hasBreak = end != std::u32string::npos;
        if (!hasBreak) end = s.text.size();
        // The first character's format speaks for the whole paragraph; in an empty paragraph
        // before the end of the text that character is its break.
        writeParagraph(out, s, pos, end, pos < s.text.size() ? formatAt(pos) : emptyFormat);
        if (!hasBreak) break;
        pos = end + 1;
    }
    return out;
}

// The spans must be in text order, since each is compared only with the last one kept. Empty spans
// are dropped before that comparison, so [0,2) A, [2,2) B, [2,5) A become one span [0,5) A.
void coalesceSpans(std::vector<FormatSpan>& spans) {
    std::vector<FormatSpan> out;
    for (auto& s : spans) {
        if (s.begin >= s.end) continue;
        if (!out.empty() && out.back().end == s.begin && out.back().format == s.format) {
            out.back().end = s.end;
        } else {
            out.push_back(std::move(s));
        }
    }
    spans = std::move(out);
}

} // namespace rt
