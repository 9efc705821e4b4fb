/*
 * Tests the XML layer built on pugixml: parsing from text or raw bytes, error positions, text
 * extraction and serialization. Successful parses mostly go through the Parsed helper, which
 * records a failure and hands out the root element; expected failures call xml::parse directly and
 * inspect the error. The entity tests hold the parser to leaving document-defined entities as
 * literal text, so no input can make it expand them or open a file. Options are passed per parse
 * and change which nodes reach the tree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/data/Xml.hpp"

namespace {

namespace xml = rt::xml;

// The document's root element; fails the test when the text does not parse.
struct Parsed {
    // ASSERT cannot be used in a constructor, so a failed parse is recorded and the test runs on.
    // That is why root() has to cope with a missing document.
    explicit Parsed(std::string_view text, const xml::ParseOptions& options = {}) : result(xml::parse(text, options)) {
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().describe());
    }
    xml::Node root() const { return result.ok() ? result->document_element() : xml::Node(); }
    // Owns the tree. Nodes from root() are handles into it, so the Parsed object must outlive
    // them.
    rt::Result<xml::Document> result;
};

// Puts the byte order mark first, then writes each 16-bit unit in the chosen byte order.
// Characters above U+FFFF are already surrogate pairs in the u"" literal and need no extra step.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST(Xml, MalformedTextGivesAnErrorWithItsPlace) {
    struct Case { const char* text; std::size_t line; std::size_t column; };
    // Lines and columns start at 1. Text that ends too early is reported at its end: three spaces
    // give column 4, just past the last one. In the last row the name in "</b>" is the eighth
    // character but the tenth byte, because both accented letters take two bytes.
    const Case cases[] = {
        {"", 1, 1}, {"   ", 1, 4}, {"just text", 1, 1}, {"<!-- only -->", 1, 14}, {"<a>", 1, 3}, {"<a>\n  <b>\n</a>", 3, 3},
        {"<a x=1/>", 1, 6}, {"<a><b></a>", 1, 9}, {"<a/><b/>", 1, 6}, {"<a/>junk", 1, 5},
        {"<a/><![CDATA[x]]>", 1, 14}, {"<a", 1, 2},
        // Columns count characters, not bytes.
        {"<r>\n<\xC3\xA9t\xC3\xA9></b></r>", 2, 8},
    };
    for (const auto& c : cases) {
        const auto result = xml::parse(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_FALSE(result.error().message.empty()) << c.text;
        EXPECT_EQ(result.error().line, c.line) << c.text << ": " << result.error().describe();
        EXPECT_EQ(result.error().column, c.column) << c.text << ": " << result.error().describe();
    }
}

TEST(Xml, ResolvesOnlyPredefinedEntitiesAndCharacterReferences) {
    // The custom and nbsp references stay in the text as written instead of failing the parse.
    Parsed doc("<a t='&quot;&#x41;'>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20AC;|&nbsp;&custom;</a>");
    EXPECT_EQ(xml::text(doc.root()), "<>&'\"AB\xE2\x82\xAC|&nbsp;&custom;");
    EXPECT_STREQ(doc.root().attribute("t").value(), "\"A");
}

TEST(Xml, InternalEntityBombIsNotExpanded) {
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        bomb += " <!ENTITY lol" + std::to_string(i) + " \"";
        // Every level refers ten times to the one below, and the first refers to the unnumbered
        // "lol". Fully expanded, lol9 would be 10^9 copies, about 3 GB.
        for (int k = 0; k < 10; ++k) bomb += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<lolz>&lol9;</lolz>";
    Parsed doc(bomb);
    EXPECT_EQ(xml::text(doc.root()), "&lol9;");
    // The unexpanded reference is plain text in the tree, so its ampersand is escaped on output.
    EXPECT_EQ(xml::serialize(doc.result.value()), "<lolz>&amp;lol9;</lolz>");
}

TEST(Xml, ExternalEntitiesAreNeverFetched) {
    const std::filesystem::path secret = std::filesystem::temp_directory_path() / "dorvel_xml_secret.txt";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // any document is parsed.
    std::ofstream(secret) << "TOP-SECRET-CONTENT";
    const std::string url = "file://" + secret.string();
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret.string() + "\">]><r a=\"&x;\">&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"" + url + "\"><r>&x;</r>",
    };
    for (const auto& text : documents) {
        Parsed doc(text);
        ASSERT_TRUE(doc.root()) << text;
        EXPECT_EQ(xml::text(doc.root()), "&x;") << text;
        // The upper-case word occurs in the file's content but not in its name, so the path in a
        // document cannot cause a match.
        EXPECT_EQ(xml::serialize(doc.result.value()).find("SECRET"), std::string::npos) << text;
    }
    std::filesystem::remove(secret);
}

TEST(Xml, TextKeepsItsWhiteSpaceAndCdataJoinsIt) {
    Parsed doc("<r>\n  <t>  two  words\t</t>\n  <c>a <![CDATA[<b> &amp; ]]> z</c>\n"
               "  <e></e><crlf>x\r\ny</crlf>\n</r>");
    const xml::Node root = doc.root();
    EXPECT_EQ(xml::text(root.child("t")), "  two  words\t");
    EXPECT_EQ(xml::text(root.child("c")), "a <b> &amp;  z");
    // CDATA stays a node of its own; only xml::text joins it with its neighbours, and its content
    // is not unescaped.
    EXPECT_EQ(root.child("c").first_child().next_sibling().type(), pugi::node_cdata);
    EXPECT_EQ(xml::text(root.child("e")), "");
    EXPECT_EQ(xml::text(root.child("crlf")), "x\ny");
    // Indentation between elements is no text, unless asked for.
    EXPECT_EQ(root.first_child().type(), pugi::node_element);
    // The children do contain text, so this also shows that xml::text takes an element's own text
    // and not that of its descendants.
    EXPECT_EQ(xml::text(root), "");

    Parsed kept("<r>\n  <t/>\n</r>\n", {.keepBlankText = true});
    EXPECT_EQ(xml::text(kept.root()), "\n  \n");
}

TEST(Xml, CommentsAreDroppedUnlessKept) {
    const char* text = "<!-- head --><r>a<!-- inside -->b<?pi x?></r>";
    Parsed plain(text);
    EXPECT_EQ(xml::serialize(plain.result.value()), "<r>ab</r>");
    // The comment before the root is absent from the expected text because only the root is
    // serialized here. The processing instruction is dropped in both cases.
    Parsed kept(text, {.keepComments = true});
    EXPECT_EQ(xml::serialize(kept.root()), "<r>a<!-- inside -->b</r>");
}

TEST(Xml, ByteOrderMarks) {
    Parsed utf8("\xEF\xBB\xBF<a>\xC3\xA9</a>");
    EXPECT_EQ(xml::text(utf8.root()), "\xC3\xA9");

    // Mixes an attribute value, a three-byte character and one that needs a surrogate pair, so
    // wrong byte order or unpaired units would show.
    const std::u16string text = u"<a k='\u00e9'>\u20ac\U0001F600</a>";
    for (bool bigEndian : {false, true}) {
        const std::string bytes = utf16(text, bigEndian);
        const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        const auto doc = xml::parse(std::span<const std::uint8_t>(raw));
        ASSERT_TRUE(doc.ok()) << doc.error().describe();
        EXPECT_EQ(xml::text(doc->document_element()), "\xE2\x82\xAC\xF0\x9F\x98\x80");
        EXPECT_STREQ(doc->document_element().attribute("k").value(), "\xC3\xA9");
    }

    // Positions count from after the mark.
    const auto bad = xml::parse("\xEF\xBB\xBF<a></b>");
    // After the mark, the b of the wrong end tag is at offset 5 of "<a></b>", hence column 6.
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().offset, 5u);
    EXPECT_EQ(bad.error().column, 6u);
    const auto badUtf16 = xml::parse(utf16(u"<a>\n\u00e9</b>", false));
    ASSERT_FALSE(badUtf16.ok());
    EXPECT_EQ(badUtf16.error().line, 2u);
    EXPECT_EQ(badUtf16.error().column, 4u);
}

TEST(Xml, SerializeWritesMarkupBack) {
    const char* text = "<r a=\"1 &amp; &lt;2 &quot;\"><b>x &lt; y &amp; z</b><c/><d>t<e>u</e>v</d></r>";
    Parsed doc(text);
    EXPECT_EQ(xml::serialize(doc.root()), text);
    EXPECT_EQ(xml::serialize(doc.root().child("d")), "<d>t<e>u</e>v</d>");
    EXPECT_EQ(xml::serialize(doc.root().child("b").first_child()), "x &lt; y &amp; z");

    Parsed tree("<r><a><b>1</b></a><c/></r>");
    // An element that holds only text stays on one line, as added line breaks would become part of
    // its content.
    EXPECT_EQ(xml::serialize(tree.root(), xml::Layout::Indented), "<r>\n  <a>\n    <b>1</b>\n  </a>\n  <c />\n</r>");

    const auto again = xml::parse(xml::serialize(doc.result.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(xml::serialize(again.value()), text);
}

}  // namespace
