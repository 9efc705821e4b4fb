/*
 * Covers percent-encoding of URI text and of form data, in both directions. Decoding returns a
 * result that holds either the text or an error with an offset into the input, and the tables
 * check that offset exactly. The two families differ on the plus sign: URI decoding leaves it
 * alone, form decoding turns it into a space. Round-trip tests encode first and then decode, so
 * they need both halves to agree.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/data/UriText.hpp"

namespace {

struct DecodeCase {
    const char* text;
    std::optional<std::string> decoded;  // nullopt: an error is expected
    // Read only when decoded is empty. It is the byte position of the % that starts the failing
    // escape or sequence: in "ok%E2%82%AC%E2" the two letters and three good escapes take 11
    // bytes, so the last one is at 11.
    std::size_t errorOffset = 0;
};

TEST(UriText, DecodeURIComponent) {
    // Decoded bytes must form strict UTF-8. %C0%AF is an overlong slash, %ED%A0%80 a surrogate and
    // %F4%90%80%80 lies above U+10FFFF, so they fail. "%C3A9" fails since the continuation byte
    // must be escaped too. The "%00" row gives a length, as a string built from a bare literal
    // would end at the zero byte.
    const DecodeCase cases[] = {
        {"", ""}, {"plain", "plain"}, {"a%20b", "a b"}, {"a+b", "a+b"}, {"%41%62", "Ab"},
        {"%2f%2F%3B%26", "//;&"}, {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"}, {"%E2%82%AC", "\xE2\x82\xAC"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"}, {"caf\xC3\xA9%21", "caf\xC3\xA9!"},
        {"%00", std::string("\0", 1)},
        // Malformed escapes.
        {"%", std::nullopt, 0}, {"a%2", std::nullopt, 1}, {"a%G1", std::nullopt, 1},
        {"ab%%41", std::nullopt, 2}, {"%4", std::nullopt, 0},
        // Escapes that are not UTF-8.
        {"x%80", std::nullopt, 1}, {"%C3", std::nullopt, 0}, {"%C3%41", std::nullopt, 0}, {"%C3A9", std::nullopt, 0},
        {"%C0%AF", std::nullopt, 0}, {"%ED%A0%80", std::nullopt, 0}, {"%F4%90%80%80", std::nullopt, 0},
        {"%FF", std::nullopt, 0}, {"%E2%82", std::nullopt, 0}, {"ok%E2%82%AC%E2", std::nullopt, 11},
    };
    for (const auto& c : cases) {
        const auto result = rt::decodeURIComponent(c.text);
        if (c.decoded) {
            ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().describe();
            EXPECT_EQ(*result, *c.decoded) << c.text;
        } else {
            ASSERT_FALSE(result.ok()) << c.text;
            EXPECT_EQ(result.error().offset, c.errorOffset) << c.text;
            EXPECT_FALSE(result.error().message.empty());
        }
    }
}

TEST(UriText, DecodeURIKeepsReservedEscapes) {
    // %2F, %3F, %23 and %26 stand for characters that structure a URI, so decoding them would
    // change its meaning; %20 and %41 do not and are decoded.
    const auto result = rt::decodeURI("http://x/a%20b%2Fc%3F%23%41?q=%26");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, "http://x/a b%2Fc%3F%23A?q=%26");
    EXPECT_FALSE(rt::decodeURI("%E2%82").ok());
}

TEST(UriText, EncodeRoundTrips) {
    EXPECT_EQ(rt::encodeURIComponent("azAZ09-_.!~*'()"), "azAZ09-_.!~*'()");
    EXPECT_EQ(rt::encodeURIComponent("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    EXPECT_EQ(rt::encodeURIComponent("\xC3\xA9\xF0\x9F\x98\x80"), "%C3%A9%F0%9F%98%80");
    EXPECT_EQ(rt::encodeURI("http://x/a b?q=1&r=#f"), "http://x/a%20b?q=1&r=#f");

    // The explicit length of 8 keeps the zero byte and what follows it inside the sample.
    const std::string samples[] = {"", "a b&c=d", "\xE2\x82\xAC 100%", std::string("nul\0byte", 8)};
    for (const auto& s : samples) {
        const auto back = rt::decodeURIComponent(rt::encodeURIComponent(s));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, s);
    }
}

TEST(FormText, Decode) {
    struct Case {
        const char* text;
        rt::FormPairs pairs;
    };
    // Pairs keep their order and duplicates. Only the first = splits, so "a=b=c" has the value
    // "b=c", and splitting comes before unescaping, so %3D can be part of a name. Empty stretches
    // between & signs are skipped.
    const Case cases[] = {
        {"a=1&b=x+y%21", {{"a", "1"}, {"b", "x y!"}}},
        {"", {}},
        {"b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"a=&=v", {{"a", ""}, {"", "v"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"na+me%3D=%C3%A9%26", {{"na me=", "\xC3\xA9&"}}},
        {"url=one%3Etwo%20%3Ethree", {{"url", "one>two >three"}}},
    };
    for (const auto& c : cases) {
        const auto result = rt::decodeForm(c.text);
        ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().describe();
        EXPECT_EQ(*result, c.pairs) << c.text;
    }
}

TEST(FormText, DecodeErrors) {
    struct Case { const char* text; std::size_t offset; };
    // A pair without = is reported where the pair starts, a bad escape at its %, both counted from
    // the start of the whole text.
    const Case cases[] = {
        {"a=1&flag", 4}, {"novalue", 0}, {"a=%zz", 2}, {"a=1&b%=2", 5}, {"a=%C3", 2}, {"a=100%", 5},
    };
    for (const auto& c : cases) {
        const auto result = rt::decodeForm(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().offset, c.offset) << c.text;
    }
}

TEST(FormText, EncodeRoundTrips) {
    // The empty pair is written as a lone "=", which keeps it from being skipped on the way back.
    // Form encoding escapes ~ but leaves * alone.
    const rt::FormPairs pairs = {{"name", "x y!"}, {"a&b", "1=2+3"}, {"", ""}, {"t", "\xC3\xA9*-._~"}};
    const std::string text = rt::encodeForm(pairs);
    EXPECT_EQ(text, "name=x+y%21&a%26b=1%3D2%2B3&=&t=%C3%A9*-._%7E");
    const auto back = rt::decodeForm(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, pairs);
}

}  // namespace
