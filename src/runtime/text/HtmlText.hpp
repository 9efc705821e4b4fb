#pragma once
// The HTML subset of text fields.
//
// Read: <b>, <i>, <u>, <br>, <p align="...">, <li> (a paragraph),
// <font face size color letterspacing kerning> (size "+2"/"-2" is relative,
// color "#RRGGBB"), <textformat leftmargin rightmargin indent leading>, and
// the entities &amp; &lt; &gt; &quot; &apos; &nbsp; &#N; &#xN;. Other tags
// are skipped, their content kept. Tag and attribute names ignore case.
// Each paragraph ends with '\r' except the last; a line break in the
// source, like <br>, becomes '\r' too. Malformed markup is read as far as it
// makes sense (an unclosed tag ends at the end of the text, a stray '<'
// stays text); nothing is an error.
//
// Written: one <P ALIGN> per paragraph (inside <TEXTFORMAT> when it has
// margins, indent or leading), one <FONT> per run with <B>, <I>, <U> inside.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/TextFormat.hpp"
#include "runtime/text/TextLayout.hpp"

namespace rt {

struct StyledText {
    std::u32string text;
    std::vector<FormatSpan> spans;  // cover the text in order; adjacent spans differ
};

// The formats of the markup are laid over `base`.
StyledText parseHtmlText(std::string_view html, const TextFormat& base);

// `emptyFormat` gives the markup of an empty text.
std::string toHtmlText(const StyledText& styled, const TextFormat& emptyFormat);

// Adjacent spans with equal formats become one.
void coalesceSpans(std::vector<FormatSpan>& spans);

} // namespace rt
