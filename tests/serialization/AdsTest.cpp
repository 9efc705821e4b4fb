/*
 * Decodes form-encoded text and compares the list of names taken from its url variable with an
 * expected JSON array. A table supplies the accepted inputs, and a separate test covers text that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serialization/Decoder.hpp"

namespace {

using serialization::AdsDecoder;

struct AdsCase {
    const char* name;
    // Still encoded: "+" is a space and "%3E" is ">". Decoding comes before splitting, so "a%3Eb"
    // gives two names.
    std::string text;
    std::vector<std::string> names;
};

class AdsDecoding : public ::testing::TestWithParam<AdsCase> {};

TEST_P(AdsDecoding, KeepsTheNamesOfTheUrlVariable) {
    const AdsCase& c = GetParam();
    const auto decoded = AdsDecoder::decode(c.text);
    // Stops here on failure, since value() below needs a successful result.
    ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
    EXPECT_EQ(decoded.value(), rt::json::Value(c.names)) << decoded.value().dump();
}

// The table's name field becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsDecoding,
    ::testing::Values(
        AdsCase{"TwoNamesInOrder", "url=alpha>beta", {"alpha", "beta"}},
        AdsCase{"BlankBeforeSeparatorStays", "url=alpha+>beta+gamma", {"alpha ", "beta gamma"}},
        AdsCase{"LeadingWhiteSpaceIsSkipped", "url=+;+alpha", {"alpha"}},
        AdsCase{"KeywordItemsAreDropped", "url=a>null>true>b", {"a", "b"}},
        AdsCase{"ParenthesisEndsTheList", "url=a>(b>c", {"a"}},
        AdsCase{"UnterminatedQuoteEndsTheList", "url=a>%22open>b", {"a"}},
        AdsCase{"QuotedItemIsDropped", "url=a>%22q%22>b", {"a", "b"}},
        AdsCase{"NumberIsDroppedTheNameAfterItStays", "url=a>12x>b", {"a", "x", "b"}},
        AdsCase{"DigitAfterZeroIsPassedOver", "url=a>05>b", {"a", "b"}},
        AdsCase{"LoneMinusEndsTheList", "url=a>->b", {"a"}},
        AdsCase{"EscapesAndOtherVariables", "x=1&url=a%3Eb&y=2", {"a", "b"}},
        AdsCase{"NoUrlVariable", "other=1", {}},
        AdsCase{"EmptyText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsErrors, TextThatIsNotFormEncodedIsAnError) {
    // Neither a missing url variable nor empty text is an error; those give an empty list. These
    // two break the encoding itself, the second with a percent sign not followed by hex digits.
    for (const char* text : {"not form text", "url=%zz"}) {
        EXPECT_FALSE(AdsDecoder::decode(text).ok()) << text;
    }
}

} // namespace
