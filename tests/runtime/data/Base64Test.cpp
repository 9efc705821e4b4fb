/*
 * Tests Base64 in both directions and with both alphabets. A table fixes which texts decode and
 * which are refused, and a loop then encodes and decodes strings of growing length.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/data/Base64.hpp"

namespace {

using rt::base64::Alphabet;

TEST(Base64, Decode) {
    struct Case {
        const char* text;
        Alphabet alphabet;
        std::optional<std::string> bytes;  // nullopt: refused
    };
    // Byte strings holding a zero need their length given, or they would end at it. "AP8=" has the
    // digits 0, 15 and 60, whose bits give 00 and FF with two zero bits left over.
    const Case cases[] = {
        {"aGVsbG8=", Alphabet::Standard, "hello"},
        {"aGVs\nbG8", Alphabet::Standard, "hello"},  // whitespace, no padding
        {"AP8=", Alphabet::Standard, std::string("\x00\xff", 2)},
        {"aGVsbG8*", Alphabet::Standard, std::nullopt},
        {"aGVsb", Alphabet::Standard, std::nullopt},  // a lone 6-bit group
        {"aG=Vs", Alphabet::Standard, std::nullopt},  // data after padding
        {"-_8", Alphabet::Standard, std::nullopt},    // URL-safe digits need the URL-safe alphabet
        {"-_8", Alphabet::UrlSafe, std::string("\xfb\xff", 2)},
        {"+/8=", Alphabet::UrlSafe, std::string("\xfb\xff", 2)},  // either pair is read
    };
    for (const auto& c : cases) EXPECT_EQ(rt::base64::decode(c.text, c.alphabet), c.bytes) << c.text;
}

TEST(Base64, EncodeRoundTripsEveryLength) {
    std::string bytes;
    // Lengths 0 to 7 cover the empty input and every remainder of a division by three, which
    // decides the padding.
    for (int n = 0; n < 8; ++n) {
        const std::string standard = rt::base64::encode(bytes);
        const std::string urlSafe = rt::base64::encode(bytes, Alphabet::UrlSafe);
        EXPECT_EQ(standard.size() % 4, 0u) << n;
        EXPECT_EQ(urlSafe.find('='), std::string::npos) << n;
        EXPECT_EQ(rt::base64::decode(standard), bytes) << n;
        EXPECT_EQ(rt::base64::decode(urlSafe, Alphabet::UrlSafe), bytes) << n;
        bytes.push_back(char(0xF8 + n));  // high bits, so both alphabets' last digits show up
    }
    EXPECT_EQ(rt::base64::encode("hello"), "aGVsbG8=");
    // FB FF splits into the six-bit values 62, 63 and 60, so both digits peculiar to this alphabet
    // appear.
    EXPECT_EQ(rt::base64::encode("\xfb\xff", Alphabet::UrlSafe), "-_8");
}

}  // namespace
