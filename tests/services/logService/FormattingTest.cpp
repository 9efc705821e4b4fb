/*
 * Checks the pieces that turn log data into colours and text, apart from the log service:
 * conversions between packed integers, RGB and HSB, the encoding of report values, and the layout
 * of a log line. The colour and encoder cases stand alone. The formatter cases depend on their
 * sequence, because a line's header is chosen by comparison with the entries before it, and
 * formatters share a finished text by entry number. Their fixture therefore resets that shared
 * state around each test and uses a fixed time of day.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/IBase.hpp"  // ReportValue of an object needs the complete module contract
#include "runtime/events/Object.hpp"
#include "services/logService/formatters/DefaultFormatter.hpp"
#include "services/logService/utils/ColorUtility.hpp"
#include "services/logService/utils/JSONEncoder.hpp"
#include "services/logService/utils/Reflectable.hpp"

namespace {

using services::logService::formatters::DefaultFormatter;
using services::logService::interfaces::LogEntry;
using services::logService::utils::ColorUtility;
using services::logService::utils::HSB;
using services::logService::utils::JSONEncoder;
using services::logService::utils::RGB;

// --- colours -------------------------------------------------------------------

TEST(ColorUtility, IntegerAndRecordConversions) {
    EXPECT_EQ(ColorUtility::hexToRGB(0x12AB34), (RGB{0x12, 0xAB, 0x34}));
    EXPECT_EQ(ColorUtility::RGBtoHex(RGB{0x12, 0xAB, 0x34}), 0x12AB34);
    EXPECT_EQ(ColorUtility::ARGBtoHex({0x80, 0xFF, 0, 0}), static_cast<std::int32_t>(0x80FF0000u));
    // An alpha of 0x80 or more sets the sign bit of the 32-bit result, so such colours are
    // negative numbers and must not be compared as if larger meant more opaque.
    EXPECT_LT(ColorUtility::ARGBtoHex({0x80, 0xFF, 0, 0}), 0);
    EXPECT_EQ(ColorUtility::hexToString(0x00FF00), "ff00");
    EXPECT_EQ(ColorUtility::hexToString(static_cast<std::int32_t>(0x80FF0000u)), "80ff0000");
    // Zeros between the top byte and the rest are lost: 7f is followed directly by ff. The text
    // cannot be read back as the same number.
    EXPECT_EQ(ColorUtility::hexToString(0x7F0000FF), "7fff");
    EXPECT_EQ(ColorUtility::hexToString(0), "0");
}

TEST(ColorUtility, HsbConversions) {
    // With three equal channels there is no hue to compute, and hue and saturation are both 0.
    const HSB grey = ColorUtility::RGBtoHSB(ColorUtility::hexToRGB(0xF0F0F0));
    EXPECT_EQ(grey.h, 0);
    EXPECT_EQ(grey.s, 0);
    EXPECT_DOUBLE_EQ(grey.b, 240 / 255.0 * 100);  // not rounded

    // Hue and saturation lose their fractions, unlike brightness. The channels 166, 212 and 255
    // give a hue of 208.99 and a saturation of 34.9, which become 208 and 34; rounding would give
    // 209 and 35.
    const HSB blue = ColorUtility::RGBtoHSB(ColorUtility::hexToRGB(0xA6D4FF));
    EXPECT_EQ(blue.h, 208);
    EXPECT_EQ(blue.s, 34);
    EXPECT_EQ(blue.b, 100);

    // HSBtoRGB takes a named record because it may write to it. At brightness 0 the hue and
    // saturation no longer matter.
    HSB black{120, 50, 0};
    EXPECT_EQ(ColorUtility::HSBtoRGB(black), (RGB{0, 0, 0}));
    HSB wrapped{480, 100, 100};  // the record's hue is replaced by hue modulo 360
    EXPECT_EQ(ColorUtility::HSBtoRGB(wrapped), (RGB{0, 255, 0}));
    EXPECT_EQ(wrapped.h, 120);
}

TEST(ColorUtility, NextBrightnessColorWalksBrightnessThenSaturationThenHue) {
    // The console's derived level colours.
    EXPECT_EQ(ColorUtility::getNextBrightnessColor(0xF0F0F0, -1), 0xEDEDED);
    // One step down lowers brightness by one percent and cuts fractions. Here 99 percent of 255 is
    // 252.45, so blue becomes 252 or 0xFC, while red and green land on their old values. For the
    // grey above, 94.12 becomes 93.12 percent, which is 237.45 and so 0xED.
    EXPECT_EQ(ColorUtility::getNextBrightnessColor(0xA6D4FF, -1), 0xA6D4FC);
    // Brightness at most 75 and saturation at most 25, downwards: brightness
    // 100, saturation 75, hue one degree lower (0 is followed by 359).
    auto hsbOf = [](std::int32_t c) { return ColorUtility::RGBtoHSB(ColorUtility::hexToRGB(c)); };
    HSB start{0, 25, 75};
    const std::int32_t low = ColorUtility::RGBtoHex(ColorUtility::HSBtoRGB(start));
    const HSB down = hsbOf(ColorUtility::getNextBrightnessColor(low, -1));
    EXPECT_EQ(down.b, 100);
    // The colour passes through whole bytes on its way back to HSB, so saturation and hue may be
    // off by one. Brightness is exact here because its largest channel is 255.
    EXPECT_NEAR(down.s, 75, 1);
    EXPECT_NEAR(down.h, 359, 1);
    // Upwards from full brightness: brightness 75, saturation one more.
    HSB full{200, 40, 100};
    const HSB up = hsbOf(ColorUtility::getNextBrightnessColor(ColorUtility::RGBtoHex(ColorUtility::HSBtoRGB(full)), 1));
    EXPECT_NEAR(up.b, 75, 1);  // brightness 75 comes back as 74.9...
    EXPECT_NEAR(up.s, 41, 1);
    // No state between calls.
    EXPECT_EQ(ColorUtility::getNextBrightnessColor(0xF0F0F0, -1), ColorUtility::getNextBrightnessColor(0xF0F0F0, -1));
}

// --- value encoder ---------------------------------------------------------------

class Described : public rt::Object, public services::logService::utils::IReflectable {
public:
    // Each member has a name, its text and a list of marks. The middle one carries "Transient", so
    // the encoder test can see it left out while the order of the others is kept.
    std::vector<services::logService::utils::ReflectedMember> reflectMembers() const override {
        return {{"title", "plain text", {}}, {"cache", "big", {"Transient"}}, {"count", "3", {}}};
    }
};

TEST(JSONEncoder, EncodesEachKindOfValue) {
    JSONEncoder encoder;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        base::ReportValue value;
        std::string text;
    };
    // JSON has no number for NaN or the infinities, so they become null. In strings, quotes,
    // backslashes and control characters are escaped, while the UTF-8 bytes C3 A9 pass unchanged.
    // The error object's keys come in alphabetical order, and its empty last member leaves no key.
    for (const Case& c : std::vector<Case>{
             {base::ReportValue(), "null"},
             {std::nan(""), "null"},
             {inf, "null"},
             {-inf, "null"},
             {0.1, "0.1"},
             {true, "true"},
             {"say \"hi\"\\\n\t\x1b\xC3\xA9", "\"say \\\"hi\\\"\\\\\\n\\t\\u001b\xC3\xA9\""},
             {nlohmann::json::array({1, "a", nullptr, nlohmann::json::array()}), "[1,\"a\",null,[]]"},
             {nlohmann::json{{"k", {{"n", 2}}}}, "{\"k\":{\"n\":2}}"},
             {base::ErrorObject{7, "Error", "bad", std::nullopt}, "{\"errorID\":7,\"message\":bad,\"name\":Error}"},
         }) {
        EXPECT_EQ(encoder.convertToString(c.value), c.text) << c.text;
    }
    // A class instance shows its members' plain text without quotes, less
    // the transient ones.
    Described object;
    EXPECT_EQ(encoder.convertToString(base::ReportValue(object)), "{\"title\":plain text,\"count\":3}");
}

// --- formatter -------------------------------------------------------------------------

class Formatter : public ::testing::Test {
protected:
    // Each test numbers its entries from 0 again. Without the reset, entry 0 could be given the
    // text kept for entry 0 of an earlier test.
    Formatter() { DefaultFormatter::resetSharedState(); }
    ~Formatter() override { DefaultFormatter::resetSharedState(); }

    // The clock always gives the same time, so whole lines can be compared.
    static DefaultFormatter make() {
        return DefaultFormatter([] { return DefaultFormatter::TimeOfDay{9, 5, 7, 42}; });
    }
    LogEntry entry(std::string level, std::string cls, std::optional<std::string> method,
                   std::optional<std::string> line, base::ReportValues values, std::string package = "services.logService") {
        // The number identifies the entry: two calls with equal arguments are two entries, while
        // formatting one LogEntry twice asks for the same text again.
        return LogEntry{std::move(level), std::move(package), std::move(cls), std::move(method), std::move(line),
                        next_++, std::move(values)};
    }
    int next_ = 0;
};

TEST_F(Formatter, FullShortAndBareHeaders) {
    DefaultFormatter f = make();
    // The order of these calls is part of the test. The first entry has nothing before it and gets
    // the full header; the next differs in method and line and gets the short one; the third
    // repeats both and gets none.
    EXPECT_EQ(f.format(entry("INFO", "LogService", "init", "57", {"init"})),
              "9:5:07.042 [ INFO LogService.init():57]  init");
    EXPECT_EQ(f.format(entry("INFO", "LogService", "write", "60", {"a", 3})), "  +--  [ .write():60]  a 3");
    EXPECT_EQ(f.format(entry("INFO", "LogService", "write", "60", {"b\r\nc"})), "  +--  b\n c");
    // A change of class alone gives the short header, without the class.
    EXPECT_EQ(f.format(entry("INFO", "Other", "write", std::nullopt, {"x"})), "  +--  [ .write()]  x");
    // Without a method the short header is empty.
    EXPECT_EQ(f.format(entry("INFO", "Third", std::nullopt, "9", {"y"})), "  +--  y");
    // A new level or package: the full header again.
    EXPECT_EQ(f.format(entry("DEBUG", "Third", std::nullopt, std::nullopt, {"z"})), "9:5:07.042 [ DEBUG Third]  z");
    EXPECT_EQ(f.format(entry("DEBUG", "Third", "", std::nullopt, {"z"}, "other")),
              "9:5:07.042 [ DEBUG Third.()]  z");  // an empty method counts as a method
}

TEST_F(Formatter, ValuesAndLineEnds) {
    DefaultFormatter f = make();
    // Each kind of line end, \r, \n or \r\n, becomes one newline and a space, so continued lines
    // are indented. A \r\n pair must not count twice. Values are joined by a single space.
    const std::string text = f.format(entry("WARN", "C", std::nullopt, std::nullopt, {nullptr, "a\rb\nc\r\nd", 1.5}));
    EXPECT_EQ(text, "9:5:07.042 [ WARN C]  null a\n b\n c\n d 1.5");
}

TEST_F(Formatter, OneEntryNumberGivesOneTextToEveryFormatter) {
    DefaultFormatter first = make();
    DefaultFormatter second = make();
    // Brings the first formatter past its full header, so the two formatters would produce
    // different texts for the shared entry if each worked it out alone.
    first.format(entry("INFO", "A", std::nullopt, std::nullopt, {"warm"}));
    const LogEntry shared = entry("INFO", "A", std::nullopt, std::nullopt, {"same"});
    const std::string a = first.format(shared);  // bare header: first has seen this level and package
    const std::string b = second.format(shared);  // second would give a full header
    EXPECT_EQ(a, "  +--  same");
    EXPECT_EQ(b, a);
    // Only the first formatter advanced: second still gives a full header next.
    EXPECT_EQ(second.format(entry("INFO", "A", std::nullopt, std::nullopt, {"n"})), "9:5:07.042 [ INFO A]  n");
}

TEST(FormatterTime, HoursAndMinutesWithoutLeadingZeros) {
    // Only seconds and milliseconds are padded, to two and three digits: minute 5 stays "5",
    // second 7 becomes "07" and 42 becomes "042".
    EXPECT_EQ(DefaultFormatter::timeText({9, 5, 7, 42}), "9:5:07.042");
    EXPECT_EQ(DefaultFormatter::timeText({23, 59, 59, 999}), "23:59:59.999");
    EXPECT_EQ(DefaultFormatter::timeText({0, 0, 0, 0}), "0:0:00.000");
}

} // namespace
