/*
 * Parses small pieces of HTML into styled text, then checks the plain text and the format found at
 * chosen indices. Two helpers stand between the parser and the checks: one turns the text into
 * UTF-8, the other finds the span covering an index. Unset or unusable attributes are expected to
 * leave the base format handed to the parser in force. One test writes markup out and parses it
 * again, and the last checks UTF-8 conversion directly.
 */
#include <gtest/gtest.h>

#include "runtime/text/HtmlText.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt {
namespace {

std::string textOf(const StyledText& s) { return utf8::encode(s.text); }

// Spans are half-open, so an index equal to a span's end belongs to the next one. The result
// refers into s, which must therefore outlive it.
const TextFormat& formatAt(const StyledText& s, std::size_t index) {
    for (const auto& span : s.spans)
        if (index >= span.begin && index < span.end) return span.format;
    // Static, because a reference to it leaves the function. ADD_FAILURE does not stop the test,
    // so the caller still needs a valid format to compare.
    static const TextFormat none;
    ADD_FAILURE() << "no span covers " << index;
    return none;
}

TEST(HtmlTextTest, TextAndBreaks) {
    // Paragraph ends, br tags and newlines all come out as "\r", with "\r\n" counting once. A "<"
    // followed by a space stays text, while a tag cut off by the end of input vanishes.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a<br>b<BR/>c", "a\rb\rc"},
        {"<p>one</p><p>two</p>", "one\rtwo"},
        {"intro<p>para</p>", "intro\rpara"},
        {"<p>a</p><p></p>", "a\r"},
        {"line1\nline2\r\nline3", "line1\rline2\rline3"},
        {"&amp;&lt;&gt;&quot;&apos;&nbsp;|&#65;&#x42;", "&<>\"'\u00A0|AB"},
        {"AT&T &bogus; &#xZZ;", "AT&T &bogus; &#xZZ;"},
        {"<span class='x'>kept</span><img src='a.png'>", "kept"},
        {"a <!-- note --> b", "a  b"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<b>unclosed", "unclosed"},
        {"</b>stray close", "stray close"},
        {"<font color='#FF0000'", ""},
        {"", ""},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(textOf(parseHtmlText(html, TextFormat::defaults())), text) << html;
}

TEST(HtmlTextTest, TagsSetFormats) {
    const TextFormat base = TextFormat::defaults();
    const StyledText s = parseHtmlText(
        "<b>B</b><i>I</i><u>U</u><font face=\"Impact\" size=\"20\" color=\"#00FF00\" letterSpacing=\"2\" "
        "kerning=\"1\">F<font size=\"+4\">R</font></font>N",
        base);
    // The indices below rest on this text: B is 0, I 1, U 2, F 3, R 4 and N 5. R sits in the inner
    // font tag, so its "+4" is added to the enclosing 20.
    ASSERT_EQ(textOf(s), "BIUFRN");
    EXPECT_EQ(formatAt(s, 0).bold, true);
    EXPECT_EQ(formatAt(s, 1).italic, true);
    EXPECT_EQ(formatAt(s, 1).bold, false) << "a closed tag ends its format";
    EXPECT_EQ(formatAt(s, 2).underline, true);
    const TextFormat& f = formatAt(s, 3);
    EXPECT_EQ(f.font, "Impact");
    EXPECT_EQ(f.size, 20.0);
    EXPECT_EQ(f.color, 0x00FF00u);
    EXPECT_EQ(f.letterSpacing, 2.0);
    EXPECT_EQ(f.kerning, true);
    EXPECT_EQ(formatAt(s, 4).size, 24.0) << "relative size";
    EXPECT_EQ(formatAt(s, 4).font, "Impact") << "nested tags inherit";
    EXPECT_EQ(formatAt(s, 5), base);
}

TEST(HtmlTextTest, ParagraphSettings) {
    const StyledText s = parseHtmlText(
        "<p align='center'>mid</p><textformat leftmargin='5' rightmargin='6' indent='7' leading='3'>"
        "<p align='RIGHT'>end</p></textformat>",
        TextFormat::defaults());
    // The break is index 3 and "end" starts at 4.
    ASSERT_EQ(textOf(s), "mid\rend");
    EXPECT_EQ(formatAt(s, 0).align, TextAlign::Center);
    EXPECT_EQ(formatAt(s, 3).align, TextAlign::Center) << "the break belongs to its paragraph";
    const TextFormat& e = formatAt(s, 4);
    EXPECT_EQ(e.align, TextAlign::Right);
    EXPECT_EQ(e.leftMargin, 5.0);
    EXPECT_EQ(e.rightMargin, 6.0);
    EXPECT_EQ(e.indent, 7.0);
    EXPECT_EQ(e.leading, 3.0);
}

TEST(HtmlTextTest, BadAttributeValuesAreIgnored) {
    const TextFormat base = TextFormat::defaults();
    const StyledText s = parseHtmlText("<font size='big' color='red' face=''><p align='middle'>x</p></font>", base);
    ASSERT_EQ(textOf(s), "x");
    EXPECT_EQ(formatAt(s, 0), base);
}

TEST(HtmlTextTest, WrittenMarkupReadsBackToTheSameText) {
    TextFormat base = TextFormat::defaults();
    StyledText s = parseHtmlText(
        "<p align='center'><font face='Arial' size='14'>Score: <b>1 &lt; 2 &amp; \"3\"</b></font></p>"
        "<textformat indent='4' leading='2'><p><i>second</i> line</p></textformat><p></p>",
        base);
    // The same base goes to the writer and the reader; a different one could fill in other values
    // for whatever the markup leaves out.
    const std::string html = toHtmlText(s, base);
    const StyledText again = parseHtmlText(html, base);
    EXPECT_EQ(again.text, s.text) << html;
    EXPECT_EQ(again.spans.size(), s.spans.size()) << html;
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        if (s.text[i] == U'\r') continue;  // a break's own format is not written
        EXPECT_EQ(formatAt(again, i), formatAt(s, i)) << "at " << i << " in " << html;
    }
    EXPECT_EQ(parseHtmlText(toHtmlText(StyledText{}, base), base).text, U"");
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(utf8::decode("a\xC3\xA9"), U"a\u00E9");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(utf8::decode("\xFF" "b"), U"\uFFFD" "b");
    // One replacement character is expected for each bad byte, not one for the whole sequence.
    EXPECT_EQ(utf8::decode("\xE2\x82"), U"\uFFFD\uFFFD") << "truncated sequence";
    EXPECT_EQ(utf8::decode("\xC0\x80"), U"\uFFFD\uFFFD") << "overlong form";
    EXPECT_EQ(utf8::encode(U"\u05E9\U0001F600"), "\xD7\xA9\xF0\x9F\x98\x80");
}

} // namespace
} // namespace rt
