// Fitting design-size layouts to the screen: the factors, text fields,
// display objects, the pool of scaled bitmaps, and the utility's screen
// taken from the device data service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "utilities/mobileLayoutUtility/LayoutScaling.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"

using ::testing::ElementsAre;
using utilities::mobileLayoutUtility::MobileLayoutUtility;
using utilities::mobileLayoutUtility::ScaledBitmapPool;
using utilities::mobileLayoutUtility::ServiceUtilityAccessor;
namespace ml = utilities::mobileLayoutUtility;

namespace {

// Checks how layouts drawn for a design size are fitted to a real screen. The plain tests pass
// numbers straight to the scaling helpers and to a local bitmap pool. The fixture tests go through
// the utility: start sets the launcher's resolution, then starts the device data service and after
// it the utility, and the scaled object is compared with values worked out by hand. The factors
// come from that resolution, so start has to run before anything is scaled.
TEST(LayoutScaling, FactorsKeysAndCentring) {
    EXPECT_EQ(ml::scaleFactors({1536, 2560}, {768, 1280}), (rt::Point{2, 2}));
    EXPECT_EQ(ml::scaleFactors({1536, 1280}, {768, 1280}), (rt::Point{2, 1}));
    // With the last argument true both axes take the smaller factor: 2 and 1 become 1. In the next
    // case 640/768 (about 0.83) wins over 1136/1280 (about 0.89).
    EXPECT_EQ(ml::scaleFactors({1536, 1280}, {768, 1280}, true), (rt::Point{1, 1}));
    EXPECT_EQ(ml::scaleFactors({640, 1136}, {768, 1280}, true), (rt::Point{640.0 / 768, 640.0 / 768}));
    // A design width of zero yields the factor 1, so no division by zero reaches the layout.
    EXPECT_EQ(ml::scaleFactors({640, 1136}, {0, 1136}), (rt::Point{1, 1}));

    EXPECT_EQ(ml::scaleKey({0.5, 0.75}), "0.5_0.75");
    EXPECT_EQ(ml::scaleKey({2, 1}), "2_1");
    EXPECT_NE(ml::scaleKey({0.5, 0.75}), ml::scaleKey({0.75, 0.5}));

    struct Case {
        double box, text, offset;
    };
    // The offset is half the spare height with halves rounded up: (50 - 21) / 2 = 14.5 becomes 15.
    // Text taller than its box gives (21 - 50) / 2 = -14.5, which becomes -14; rounding away from
    // zero would give -15.
    for (const auto& c : {Case{50, 21, 15}, Case{50, 20, 15}, Case{21, 50, -14}, Case{40, 40, 0}})
        EXPECT_EQ(ml::verticalCentreOffset(c.box, c.text), c.offset) << c.box << " " << c.text;
}

TEST(LayoutScaling, ScaledCopiesArePooledPerSourceAndFactors) {
    ScaledBitmapPool pool;
    auto source = rt::BitmapData::create(4, 4, true, 0xFFFF0000);
    auto half = pool.scaled(source, {0.5, 0.5});
    EXPECT_EQ(pool.scaled(source, {0.5, 0.5}), half);
    auto other = pool.scaled(source, {0.5, 0.75});
    EXPECT_NE(other, half);
    EXPECT_EQ(half->width(), 2);
    EXPECT_EQ(other->height(), 3);
    EXPECT_TRUE(half->transparent());
    EXPECT_EQ(half->getPixel32(1, 1), 0xFFFF0000u);

    auto tiny = rt::BitmapData::create(3, 3, true, 0xFF00FF00);
    auto one = pool.scaled(tiny, {0.5, 0.5});
    // Sizes are cut, not rounded: 3 * 0.5 = 1.5 leaves 1 pixel.
    EXPECT_EQ(one->width(), 1);
    EXPECT_EQ(one->height(), 1);
    // A copy that cuts down to nothing is the empty bitmap, not a failure.
    EXPECT_EQ(pool.scaled(tiny, {0.1, 0.1})->width(), 0);
    EXPECT_EQ(pool.scaled(nullptr, {1, 1}), nullptr);

    // The copy starts fully transparent black: the source's clear pixels
    // stay clear, its opaque ones come over.
    auto spotted = rt::BitmapData::create(4, 2, true, 0);
    // Only columns 0 and 1 are filled. Doubling the width spreads them over columns 0 to 3, so x =
    // 2 is blue in the copy and x = 7 is still clear.
    spotted->fillRect({0, 0, 2, 2}, 0xFF0000FF);
    auto grown = pool.scaled(spotted, {2, 1});
    EXPECT_EQ(grown->width(), 8);
    EXPECT_EQ(grown->getPixel32(2, 0), 0xFF0000FFu);
    EXPECT_EQ(grown->getPixel32(7, 1), 0u);

    // Sources are held weakly: a gone source's copies go too.
    EXPECT_EQ(pool.sourceCount(), 3u);
    tiny.reset();
    spotted.reset();
    // This call drops the entries of the two gone sources and adds one for its own temporary
    // source. That source is gone too when the count is read, yet it still counts beside the first
    // one, which gives 2.
    pool.scaled(rt::BitmapData::create(2, 2), {3, 3});
    EXPECT_EQ(pool.sourceCount(), 2u);
}

class MobileLayoutUtilityTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The platform is chosen before start runs, so that the device data service takes the
        // resolution set there as the screen.
        ASSERT_TRUE(rt::platform::select("web"));
    }
    void TearDown() override {
        // The accessor holds the service statically, so it is cleared here to keep one test's
        // service out of the next.
        ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }

    // The device data service (web: the launcher's size) and the utility.
    void start(rt::Point screen) {
        core.launcher->resolution = screen;
        // The service goes first because the utility names it as a dependency.
        ASSERT_TRUE(svctest::startModule(core, devices, "DeviceDataService", 137));
        ASSERT_TRUE(svctest::startModule(core, utility, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
    }

    std::shared_ptr<services::deviceDataService::DeviceDataService> devices =
        std::make_shared<services::deviceDataService::DeviceDataService>();
    std::shared_ptr<MobileLayoutUtility> utility = std::make_shared<MobileLayoutUtility>();
};

TEST_F(MobileLayoutUtilityTest, DependsOnTheDeviceDataService) {
    // This instance is never started: the dependency list must be readable beforehand, with only
    // the base properties set.
    auto fresh = std::make_shared<MobileLayoutUtility>();
    fresh->setBaseProperties(&core, "MobileLayoutUtility", 1012);
    EXPECT_THAT(fresh->getDependencyList(), ElementsAre("DeviceDataService"));
    start({1536, 2560});
    EXPECT_EQ(ServiceUtilityAccessor::DEVICE_DATA_SERVICE, devices);
    EXPECT_EQ(utility->utilityVersion(), "0.0.0");
}

TEST_F(MobileLayoutUtilityTest, ScaleTextDoublesTheBoxAndTheFontSize) {
    start({1536, 2560});
    rt::TextField field;
    field.setWidth(200);
    field.setHeight(40);
    field.setText("Level 12");
    // Both factors are 2 (1536/768 and 2560/1280). The 28 is the font size in the design, passed
    // in by the caller, and becomes 56.
    utility->scaleText(field, {768, 1280}, 28);
    EXPECT_EQ(field.width(), 400);
    EXPECT_EQ(field.height(), 80);
    EXPECT_EQ(field.getTextFormat().size, 56);
    EXPECT_EQ(field.defaultTextFormat().size, 56);
    // Text set later takes the default format.
    field.setText("Level 13");
    EXPECT_EQ(field.getTextFormat().size, 56);
}

TEST_F(MobileLayoutUtilityTest, ScaleTextUsesTheMeanOfTheTwoFactors) {
    start({1536, 1280});
    rt::TextField field;
    field.setWidth(100);
    field.setHeight(50);
    field.setText("x");
    // The factors are 2 and 1280/984, about 1.301, so their mean is about 1.65 and the font size
    // about 29.7. Neither the height nor the font size is rounded.
    utility->scaleText(field, {768, 984}, 18);
    EXPECT_EQ(field.width(), 200);
    EXPECT_DOUBLE_EQ(field.height(), 50 * 1280.0 / 984);
    EXPECT_DOUBLE_EQ(*field.getTextFormat().size, 18 * (2 + 1280.0 / 984) / 2);
}

TEST_F(MobileLayoutUtilityTest, ScaleImagePerAxisOrUniform) {
    start({1536, 1280});
    // Each call makes a fresh sprite, because scaleImage changes the object it is given.
    const auto box = [] {
        auto s = std::make_shared<rt::Sprite>();
        s->graphics().beginFill(0x3366CC);
        s->graphics().drawRect(0, 0, 100, 50);
        return s;
    };
    auto free = box();
    utility->scaleImage(*free, {768, 1280});
    EXPECT_EQ(free->width(), 200);
    EXPECT_EQ(free->height(), 50);
    auto kept = box();
    // The factors are 2 and 1. Uniform scaling takes the smaller, so the box keeps its size here,
    // while the free one above doubled its width.
    utility->scaleImage(*kept, {768, 1280}, true);
    EXPECT_EQ(kept->width(), 100);
    EXPECT_EQ(kept->height(), 50);
}

TEST_F(MobileLayoutUtilityTest, ScaleBitmapImageSharesThePooledCopy) {
    start({384, 640});
    auto data = rt::BitmapData::create(40, 20, true, 0xFF112233);
    rt::Bitmap first(data), second(data);
    utility->scaleBitmapImage(first, {768, 1280});
    utility->scaleBitmapImage(second, {768, 1280});
    // The bitmap is pointed at a scaled copy; both bitmaps started from the same data object.
    ASSERT_NE(first.bitmapData(), data);
    EXPECT_EQ(first.bitmapData(), second.bitmapData());
    EXPECT_EQ(first.bitmapData()->width(), 20);
    EXPECT_EQ(first.bitmapData()->height(), 10);
    // Asking for the data directly with the same factors, 384/768 and 640/1280, finds the same
    // pooled copy.
    EXPECT_EQ(utility->scaleBitmapData(data, {0.5, 0.5}), first.bitmapData());
}

TEST_F(MobileLayoutUtilityTest, CenterTextVerticallyMovesByHalfTheSpareHeight) {
    start({768, 1280});
    rt::TextField field;
    field.setHeight(50);
    field.setText("Play");
    field.setY(100);
    // The text height depends on the font, so the expected value is worked out from the field. The
    // offset is added to the y already set.
    const double expected = 100 + std::floor((50 - field.textHeight()) / 2 + 0.5);
    utility->centerTextVertically(field);
    EXPECT_EQ(field.y(), expected);
    EXPECT_GT(field.y(), 100);
}

} // namespace
