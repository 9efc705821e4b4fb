/*
 * Reads XML through pugixml, adds rules of its own for the top level, and writes nodes back as
 * markup. Input is first brought to UTF-8 without a byte-order mark, then parsed as a fragment;
 * after that the top-level nodes are walked to drop blank text and to refuse a second root or
 * stray text. Errors from both stages give offsets into the converted text, so that text has to
 * live until parse returns.
 */
#include "runtime/data/Xml.hpp"

#include "runtime/data/Utf8.hpp"

namespace rt::xml {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// UTF-8 form of UTF-16 bytes; an unpaired surrogate or a lone last byte
// becomes U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    // Reads the two bytes at i and i + 1; the caller makes sure that both exist.
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // The bound i + 3 asks for a complete second unit before it is read.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The extra step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::append(out, cp);
    }
    // With an even length i has reached the size; with an odd length one byte is left over.
    if (i < bytes.size()) utf8::append(out, 0xFFFD);
    return out;
}

// The UTF-8 text to read: the input without its byte-order mark, or its
// conversion (kept in `converted`) when it is UTF-16.
std::string_view sourceText(std::string_view input, std::string& converted) {
    // The returned view points into `converted` for UTF-16 and into the input otherwise, so both
    // must outlive it.
    if (input.starts_with(kUtf16LeBom) || input.starts_with(kUtf16BeBom)) {
        converted = fromUtf16(input.substr(2), input.starts_with(kUtf16BeBom));
        return converted;
    }
    if (input.starts_with(kUtf8Bom)) input.remove_prefix(kUtf8Bom.size());
    return input;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

DataError errorAt(std::string_view text, Node node, const char* message) {
    // pugixml gives a negative offset when it has none for the node; the error then points at the
    // start.
    const std::ptrdiff_t offset = node.offset_debug();
    return DataError::at(text, offset < 0 ? 0 : static_cast<std::size_t>(offset), message);
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may hand over the markup in several pieces, so each one is appended.
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

} // namespace

Result<Document> parse(std::string_view input, const ParseOptions& options) {
    std::string converted;
    const std::string_view text = sourceText(input, converted);

    // parse_default resolves only the predefined entities and character
    // references, and without parse_doctype a DOCTYPE is skipped whole.
    // Fragment mode keeps text beside the root, so that it can be refused.
    unsigned flags = pugi::parse_default | pugi::parse_fragment;
    if (options.keepBlankText) flags |= pugi::parse_ws_pcdata;
    if (options.keepComments) flags |= pugi::parse_comments;

    Document doc;
    // Naming the encoding keeps pugixml from guessing it. load_buffer works on its own copy, so
    // the document does not depend on `converted` after the return.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!result) return DataError::at(text, static_cast<std::size_t>(result.offset), result.description());

    // A document has one root element and no text beside it.
    Node root;
    for (Node child = doc.first_child(); child;) {
        // Taken before the child may be removed, because a removed node has no sibling to go on
        // to.
        const Node next = child.next_sibling();
        if (child.type() == pugi::node_element) {
            if (root) return errorAt(text, child, "More than one root element");
            root = child;
        } else if (child.type() == pugi::node_pcdata && isBlank(child.value())) {
            // keepBlankText also keeps the line breaks around the root. They are removed here so
            // that they neither count as stray text nor show up when the document is serialized.
            doc.remove_child(child);
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            return errorAt(text, child, "Text outside the root element");
        }
        child = next;
    }
    if (!root) return DataError::at(text, text.size(), "No root element");
    return doc;
}

Result<Document> parse(std::span<const std::uint8_t> bytes, const ParseOptions& options) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

std::string text(Node element) {
    std::string out;
    for (Node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
    return out;
}

std::string serialize(Node node, Layout layout) {
    StringWriter writer;
    node.print(writer, "  ", layout == Layout::Compact ? pugi::format_raw : pugi::format_indent, pugi::encoding_utf8);
    // pugixml ends indented output with a line break; the caller gets the markup without it.
    if (layout == Layout::Indented && writer.out.ends_with('\n')) writer.out.pop_back();
    // A member of a local object is not moved implicitly on return, so without std::move the text
    // would be copied.
    return std::move(writer.out);
}

} // namespace rt::xml
