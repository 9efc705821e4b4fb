/*
 * Runs the style service on a fake core that holds only the real event bus and the service itself,
 * so three of its four dependencies are absent. The fixture has already registered the service and
 * called coreInit when a test body begins, but the stylers exist only after start(), which calls
 * init. A test that wants the events sent during init must therefore attach its listener before
 * start(). The palette test compares the accessors with the static colour data they expose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contracts/events/ViewEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/ServiceUtilityAccessor.hpp"
#include "services/styleService/data/StaticColorData.hpp"
#include "StyleTestSupport.hpp"

namespace {

using services::styleService::ServiceUtilityAccessor;
using Data = services::styleService::data::StaticColorData;
using ::testing::ElementsAre;

// The empty subclass gives these tests their own suite name on the shared fixture.
class StyleServiceTest : public styletest::StyleServiceFixture {};

TEST_F(StyleServiceTest, ModuleContract) {
    EXPECT_EQ(service->toString(), "services.styleService::StyleService");
    EXPECT_EQ(service->serviceVersion(), "1.4.1 - Changed formatTextField() to reuse the textfields textformat");
    EXPECT_EQ(service->serviceName(), "StyleService");
    EXPECT_EQ(service->serviceId(), 129);

    // The accessor's slots, in order, are the dependency list.
    std::vector<std::string> names;
    // The order matters here: ElementsAre compares position by position, so swapping two slots
    // fails even with the same names.
    for (const auto& slot : ServiceUtilityAccessor::slots()) names.push_back(slot.dependencyName());
    EXPECT_THAT(names, ElementsAre("HostBridgeService", "FontService", "LocalizationService", "StyleService"));
    // coreInit filled the slots with what the core has: the service itself,
    // and nothing for the three modules that are not there.
    EXPECT_EQ(ServiceUtilityAccessor::STYLE_SERVICE, service);
    EXPECT_EQ(ServiceUtilityAccessor::HOST_SERVICE, nullptr);
    EXPECT_EQ(ServiceUtilityAccessor::LOCALIZATION_SERVICE, nullptr);
    // With a null localization slot the answer is false rather than a failure. The embedding check
    // at the end of the next test depends on this.
    EXPECT_FALSE(ServiceUtilityAccessor::languageIsLatin());
}

TEST_F(StyleServiceTest, InitMakesBothStylersAndReportsReadyOnce) {
    // coreInit alone makes no styler; both getters return null until init has run.
    EXPECT_EQ(service->colorStyler(), nullptr);
    EXPECT_EQ(service->textStyler(), nullptr);
    start();
    EXPECT_THAT(ready, ElementsAre("StyleService"));
    const auto colorStyler = service->colorStyler();
    const auto textStyler = service->textStyler();
    ASSERT_TRUE(colorStyler);
    ASSERT_TRUE(textStyler);
    EXPECT_EQ(colorStyler->serviceName(), "StyleService");
    EXPECT_EQ(textStyler->serviceName(), "StyleService");
    EXPECT_EQ(colorStyler->viewID(), -1);
    EXPECT_EQ(colorStyler->colorSchemes()->serviceName(), "StyleService");

    // A view's unloading leaves the stylers and the stored schemes alone.
    colorStyler->setForegroundScheme(Data::DELUXE_RED());
    // The stylers and a chosen scheme were fetched and set before this event, so the checks after
    // it compare against the same objects. A styler that was rebuilt on unloading would show up as
    // a different pointer.
    core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 4265, "VIEW_GROUP_MAIN_VIEW");
    core.dispatchEvent(unloaded);
    EXPECT_EQ(service->colorStyler(), colorStyler);
    EXPECT_EQ(service->textStyler(), textStyler);
    EXPECT_EQ(colorStyler->foregroundScheme(), Data::DELUXE_RED());

    // The text styler asks the (absent) localization service: no embedding.
    EXPECT_FALSE(textStyler->newTextField()->embedFonts());
}

TEST_F(StyleServiceTest, EachChangeIsHeardOnceOnTheService) {
    // Attached before start(), or the events for the default schemes would be missed.
    listenOnService();
    start();
    // init sends two events for the defaults. They are cleared next, so the later count covers
    // only the one change made by the test.
    ASSERT_EQ(heard.size(), 2u);
    heard.clear();
    service->colorStyler()->setBackgroundScheme(Data::DELUXE_BLUE_SKY());
    // The recorder listens for the background, foreground and general change types, so a size of 1
    // also proves that no second type was sent for the same change. It is an assertion because
    // heard[0] is read next.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "colorBackgroundChange");
    EXPECT_EQ(heard[0].scheme, Data::DELUXE_BLUE_SKY());
}

TEST_F(StyleServiceTest, PaletteAccessors) {
    start();
    const auto schemes = service->colorStyler()->colorSchemes();
    ASSERT_TRUE(schemes);
    using Getter = services::styleService::interfaces::ColorSchemePtr (
        services::styleService::interfaces::IColorSchemes::*)() const;
    using services::styleService::interfaces::IColorSchemes;
    // Each row pairs an accessor with a position in DELUXE_COLOR_SCHEMES, so reordering that list
    // breaks the rows. Positions may repeat: CS_RED and CS_RED_DARK both give 7, and
    // CS_COMPONENT_DEFAULT and CS_YELLOW both give 8. No row uses position 12, which is checked
    // separately below.
    const std::vector<std::pair<Getter, int>> byId = {
        {&IColorSchemes::CS_COMPONENT_DEFAULT, 8}, {&IColorSchemes::CS_PURPLE_CLASSIC, 0},
        {&IColorSchemes::CS_ORANGE_CLASSIC, 1},    {&IColorSchemes::CS_ORANGE, 9},
        {&IColorSchemes::CS_PINK_ROSE, 10},        {&IColorSchemes::CS_PURPLE_LIGHT, 4},
        {&IColorSchemes::CS_PINK_VIOLET, 11},      {&IColorSchemes::CS_RED_DARK, 7},
        {&IColorSchemes::CS_RED, 7},               {&IColorSchemes::CS_BLUE_SKY, 13},
        {&IColorSchemes::CS_BLUE_LIGHT, 6},        {&IColorSchemes::CS_BLUE_MID, 14},
        {&IColorSchemes::CS_BLUE_DARK, 5},         {&IColorSchemes::CS_YELLOW, 8},
        {&IColorSchemes::CS_GREEN_LIGHT, 2},       {&IColorSchemes::CS_GREEN_MID, 15},
        {&IColorSchemes::CS_GREEN_DARK, 3},        {&IColorSchemes::STANDARD_COLOR_SCHEME_BUTTON, 1},
    };
    // The inner parentheses are needed because a call binds tighter than the member pointer
    // operator. A failure prints its row counted from 0, so row 3 is CS_ORANGE, expected at
    // position 9.
    for (std::size_t i = 0; i < byId.size(); ++i)
        EXPECT_EQ(((*schemes).*byId[i].first)(), Data::DELUXE_COLOR_SCHEMES()[byId[i].second]) << "row " << i;
    // CS_RED is the dark red; the bright one is only in the list.
    EXPECT_EQ(schemes->CS_RED()->fillColor(), 0x990000u);
    EXPECT_EQ(schemes->DELUXE_COLOR_SCHEMES()[12]->fillColor(), 0xEA1515u);
    // Addresses are compared, so the accessor must hand out the static list itself; an equal copy
    // would fail.
    EXPECT_EQ(&schemes->DELUXE_COLOR_SCHEMES(), &Data::DELUXE_COLOR_SCHEMES());
    EXPECT_EQ(schemes->CS_TILE_ITEM_QUANTITY(), Data::CS_TILE_ITEM_QUANTITY());

    using ColourGetter = std::uint32_t (IColorSchemes::*)() const;
    // These getters return plain colour numbers, so values are compared directly. The over and
    // selected tile colours are the same on purpose of the table: both rows expect 0x8900CB.
    const std::vector<std::pair<ColourGetter, std::uint32_t>> colours = {
        {&IColorSchemes::COLOR_ITEM_CATEGORY_ALL, 0xFFFFFF},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_GIFTS, 0xFFDCE4},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_FOOD, 0xFFF1DC},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_CLOTHING, 0xDCFFE4},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_COUPONS, 0xB0E6BA},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_FURNITURE, 0xF1FFDC},
        {&IColorSchemes::COLOR_ITEM_CATEGORY_OBJECTS, 0xCCE6FF},
        {&IColorSchemes::COLOR_DELUXE_BACKDROP_TILE_OFF, 0xFFBB00},
        {&IColorSchemes::COLOR_DELUXE_BACKDROP_TILE_OVER, 0x8900CB},
        {&IColorSchemes::COLOR_DELUXE_BACKDROP_TILE_SELECTED, 0x8900CB},
        {&IColorSchemes::STANDARD_COLOR_BLUE, 0x000099},
        {&IColorSchemes::COLOR_CHOOSER_BACKGROUND, 0x48056F},
        {&IColorSchemes::COLOR_CHOOSER_CONTENT, 0x8C00CE},
    };
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(((*schemes).*colours[i].first)(), colours[i].second) << "row " << i;
}

} // namespace
