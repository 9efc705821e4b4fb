// The request cipher: the published XTEA vector, the text packing and the
// worked cases of the form-post channel.

#include <gtest/gtest.h>

#include "services/transportService/encrypt/EncryptionHandler.hpp"
#include "services/transportService/encrypt/RequestCipher.hpp"

namespace {

using namespace services::transportHTTPService::encrypt;

const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "ffeeddccbbaa99887766554433221100";

TEST(RequestCipher, StandardVectorAndKeyForms) {
    auto key = parseKey(kKey);
    ASSERT_TRUE(key.ok());
    // Eight bytes are one block and give 16 hex digits; with an empty token nothing stands in
    // front.
    EXPECT_EQ(encipherText("ABCDEFGH", *key, ""), "497df3d072612cb5");
    // "0x" in front or upper case: the same key.
    for (const char* form : {"0x000102030405060708090a0b0c0d0e0f", "000102030405060708090A0B0C0D0E0F"}) {
        auto other = parseKey(form);
        ASSERT_TRUE(other.ok()) << form;
        EXPECT_EQ(encipherText("ABCDEFGH", *other, ""), "497df3d072612cb5") << form;
    }
    // Empty, too short, not hex, and one byte too long: a key is exactly 32 hex digits.
    for (const char* bad : {"", "0011", "zz0102030405060708090a0b0c0d0e0f", "000102030405060708090a0b0c0d0e0f00"})
        EXPECT_FALSE(parseKey(bad).ok()) << bad;
}

TEST(RequestCipher, LengthsTokenAndRoundTrips) {
    auto key = *parseKey(kKey);
    EXPECT_EQ(encipherText("", key, kToken), "") << "the empty text gives the empty text, not the token";
    struct Case {
        std::string text;
        std::size_t hexDigits;
    };
    // Text is filled up to blocks of 8 bytes, 16 digits each: 1 byte gives 16, 9 bytes give 32.
    // The last text has 6 characters but 9 bytes in UTF-8, so its 32 digits show that bytes are
    // counted.
    const Case cases[] = {{"a", 16}, {"abcdefgh", 16}, {"abcdefghi", 32}, {"0123456789abcdef", 32},
                          {"0,Items(12,15)", 32}, {"caf\xc3\xa9 \xe6\xbc\xa2", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = encipherText(c.text, key, kToken);
        ASSERT_EQ(out.substr(0, 32), kToken);
        // The token goes out in the clear before the hex and must be removed before deciphering.
        const std::string hex = out.substr(32);
        EXPECT_EQ(hex.size(), c.hexDigits);
        EXPECT_EQ(hex.find_first_of("ABCDEF"), std::string::npos) << "lower-case hex only";
        auto back = decipherText(hex, key);
        ASSERT_TRUE(back.ok());
        // Whole text back, characters above 255 included, no trailing NULs.
        EXPECT_EQ(*back, c.text);
    }
}

TEST(RequestCipher, DecipheringEdgeCases) {
    auto key = *parseKey(kKey);
    EXPECT_EQ(*decipherText("<error status=\"0\"/>", key), "<error status=\"0\"/>") << "plain XML is taken unchanged";
    EXPECT_EQ(*decipherText("", key), "");
    // A leading "0x" is skipped, as with keys.
    EXPECT_EQ(*decipherText("0x497df3d072612cb5", key), "ABCDEFGH");
    // Eight digits are 4 bytes, half a block.
    EXPECT_FALSE(decipherText("497df3d0", key).ok()) << "not a whole block";
    EXPECT_FALSE(decipherText("497df3d072612cbz", key).ok()) << "not hex";

    EncryptionHandler handler(kKey, kToken);
    EXPECT_EQ(handler.encrypt("hello"), encipherText("hello", key, kToken));
    EXPECT_EQ(*handler.decrypt(handler.encrypt("hello").substr(32)), "hello");
    // A bad key does not make the constructor fail; the handler is marked unusable and encrypt
    // then returns the empty text, so callers have to ask usable().
    EncryptionHandler bad("nokey", kToken);
    EXPECT_FALSE(bad.usable());
    EXPECT_EQ(bad.encrypt("hello"), "");
}

}  // namespace
