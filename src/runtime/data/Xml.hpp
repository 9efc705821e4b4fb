#pragma once
// XML reading and writing over pugixml, which is the XML model of the
// runtime: callers walk pugi::xml_node directly.
//
// Reading is safe for outside input: a DOCTYPE is skipped, never expanded;
// only the five predefined entities and character references are resolved
// (any other reference stays in the text as written); nothing is fetched.
// The text must be one well-formed document with exactly one root element.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "runtime/data/Result.hpp"

namespace rt::xml {

using Document = pugi::xml_document;
using Node = pugi::xml_node;

struct ParseOptions {
    // Text nodes that hold only white space (the indentation between
    // elements) are dropped unless this is set. Other text keeps its
    // white space exactly.
    bool keepBlankText = false;
    // Comments are dropped unless this is set; processing instructions and
    // the declaration always are.
    bool keepComments = false;
};

// Reads UTF-8 text; a leading UTF-8 byte-order mark is skipped, and text
// that starts with a UTF-16 byte-order mark (either byte order) is read as
// UTF-16. Error offsets count bytes of the text after its byte-order mark
// (after conversion to UTF-8 for UTF-16 text). Line ends are normalised to
// "\n" as XML requires; CDATA sections become CDATA nodes with their text.
Result<Document> parse(std::string_view text, const ParseOptions& options = {});
Result<Document> parse(std::span<const std::uint8_t> bytes, const ParseOptions& options = {});

// The text of an element: its text and CDATA children joined in order
// ("a<![CDATA[<b>]]>c" gives "a<b>c"). Text inside child elements is not
// included.
std::string text(Node element);

enum class Layout { Compact, Indented };

// The node as markup (an element with its own tags; a document as its
// children). Compact writes the nodes exactly; Indented puts each element on
// its own line, indented by two spaces per level.
std::string serialize(Node node, Layout layout = Layout::Compact);

} // namespace rt::xml
