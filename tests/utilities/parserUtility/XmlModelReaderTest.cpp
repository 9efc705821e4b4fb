/*
 * Checks how XmlModelReader turns XML text into a JSON model: attributes as strings, children as
 * lists, content under "__text__" and the cleaned source under "responseSource". A helper runs the
 * reader and gathers the model together with the conflict messages. Other tests pass a watch dog
 * list and look at which flags the reading set, or call the reader directly where it must fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/parserUtility/XmlModelReader.hpp"

namespace {

using utilities::parserUtility::WatchDogList;
using utilities::parserUtility::WatchDogRecord;
using utilities::parserUtility::XmlModelReader;
using Value = rt::json::Value;

// One reading's model and the messages it reported, in the order they came.
struct Reading {
    Value top;
    std::vector<std::string> reports;
};

// Uses EXPECT because ASSERT needs a function returning void. After a failure top stays null, so
// the caller's own comparisons fail as well.
Reading read(const std::string& text, WatchDogList* watchDogs = nullptr) {
    Reading reading;
    auto result = XmlModelReader::read(text, watchDogs, [&](const std::string& m) { reading.reports.push_back(m); });
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().describe());
    if (result.ok()) reading.top = result.value();
    return reading;
}

TEST(XmlModel, ByteOrderMarkAndTrailingControlCharactersAreCleanedAway) {
    const std::string text = std::string("\xEF\xBB\xBF<a x=\"1\">hi</a>\n\r") + '\0';
    const Reading r = read(text);
    EXPECT_EQ(r.top, (Value{{"a", {{"x", "1"}, {"__text__", "hi"}}}, {"responseSource", "<a x=\"1\">hi</a>"}}));
    // Only the first mark goes, wherever it stands; a text of control
    // characters only becomes empty.
    EXPECT_EQ(XmlModelReader::clean(" \xEF\xBB\xBF<a/>\xEF\xBB\xBF\t"), " <a/>\xEF\xBB\xBF");
    EXPECT_EQ(XmlModelReader::clean("\n\t\r"), "");
}

TEST(XmlModel, NodesHoldAttributesChildListsAndText) {
    const Reading r = read(
        "<layouts><layout id=\"7\" name=\"main\"><panel sector=\"MAIN_POS\"/><b/><c/><b>two</b></layout>"
        "<t>   hello   </t></layouts>");
    // References into r.top stay valid because r lives to the end of the test.
    const Value& layouts = r.top["layouts"];
    const Value& layout = layouts["layout"].at(0);
    EXPECT_EQ(layout["id"], "7");
    // A child that occurs once is still a list of one, so callers can index children the same way
    // whatever their number.
    EXPECT_EQ(layout["panel"], Value::array({{{"sector", "MAIN_POS"}}}));
    // Must stop the test on a wrong size, since the next line reads index 1.
    ASSERT_EQ(layout["b"].size(), 2u);
    EXPECT_EQ(layout["b"][1], (Value{{"__text__", "two"}}));
    EXPECT_EQ(layout["c"].size(), 1u);
    // Entries in document order: attributes, then child names as they first appear.
    std::vector<std::string> keys;
    // Both b elements share one entry at the place of the first, so b comes before c although the
    // second b follows c.
    for (const auto& item : layout.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "panel", "b", "c"}));
    EXPECT_EQ(layouts["t"][0]["__text__"], "hello");
    EXPECT_TRUE(r.reports.empty());
}

TEST(XmlModel, TextFormsOfContent) {
    struct Case {
        std::string xml;
        Value text;  // null: no "__text__" entry
    };
    // CDATA content is trimmed like plain text, and entities and character references are
    // resolved: &#65; becomes A. Blank content and a lone comment leave no entry at all, rather
    // than an empty string.
    for (const Case& c : std::vector<Case>{
             {"<t><![CDATA[ x<y ]]></t>", "x<y"},
             {"<t>&lt;&amp;&#65;</t>", "<&A"},
             {"<t>  \n  </t>", nullptr},
             {"<t><!-- note --></t>", nullptr},
             {"<t>a<b>c</b></t>", "<t>a<b>c</b></t>"},  // mixed content: the element's markup
         }) {
        SCOPED_TRACE(c.xml);
        const Reading r = read(c.xml);
        const Value& node = r.top["t"];
        if (c.text.is_null()) {
            EXPECT_FALSE(node.contains("__text__"));
        } else {
            EXPECT_EQ(node["__text__"], c.text);
        }
    }
}

// The attribute's "1" is gone from the model: x holds a list with one empty object instead.
TEST(XmlModel, ChildElementReplacesAnAttributeOfItsName) {
    const Reading r = read("<r x=\"1\"><x/></r>");
    EXPECT_EQ(r.reports, (std::vector<std::string>{
                             "ERROR. XML tag <x> conflicts with attribute on same level and have been ignored."}));
    EXPECT_EQ(r.top["r"], (Value{{"x", Value::array({Value::object()})}}));
}

// The item inside push would match the record, so the unset flag shows that a skipped element's
// children are not visited either. The sibling b after it is read as usual.
TEST(XmlModel, ReservedNamesAreSkippedWithTheirContent) {
    auto dogs = std::make_shared<WatchDogList>(WatchDogList{{"ITEM_SEEN", "item", {}, false}});
    const Reading r = read("<r><push><item/></push><b/></r>", dogs.get());
    EXPECT_EQ(r.reports, (std::vector<std::string>{
                             "WARNING. XML tag <push> conflicts with Array method name. XML tag <push> ignored."}));
    EXPECT_EQ(r.top["r"], (Value{{"b", Value::array({Value::object()})}}));
    EXPECT_EQ((*dogs)[0].triggered, false);
}

// The root and the source text compete for the same key. The text wins, so the attribute a
// survives only inside that string.
TEST(XmlModel, RootNamedResponseSourceGivesWayToTheText) {
    const Reading r = read("<responseSource a=\"1\"/>");
    EXPECT_EQ(r.top, (Value{{"responseSource", "<responseSource a=\"1\"/>"}}));
}

TEST(XmlModel, TextWithoutMarkupHoldsOnlyTheSource) {
    EXPECT_EQ(read("").top, (Value{{"responseSource", ""}}));
    EXPECT_EQ(read("plain words\n").top, (Value{{"responseSource", "plain words"}}));
}

// The first item passes over NO_FLAG and sets FIRST; the second finds FIRST already set and sets
// SECOND. One element sets one record at most, even when several watch it.
TEST(XmlModel, EachElementFiresTheFirstArmedRecordThatWatchesIt) {
    auto dogs = std::make_shared<WatchDogList>(WatchDogList{
        {"NO_FLAG", "item", {}, std::nullopt},  // without a flag a record never fires
        {"FIRST", "item", {}, false},
        {"SECOND", "list,item", {}, false},
        {"QUEUE", "sysMsgQueue", {}, false},
    });
    read("<reply><item/><item/><item/></reply>", dogs.get());
    EXPECT_EQ((*dogs)[0].triggered, std::nullopt);
    EXPECT_EQ((*dogs)[1].triggered, true);
    EXPECT_EQ((*dogs)[2].triggered, true);
    EXPECT_EQ((*dogs)[3].triggered, false);  // the third item found nothing armed
    // A plain substring test: "sysMsg" fires the record watching "sysMsgQueue".
    read("<reply><sysMsg/></reply>", dogs.get());
    EXPECT_EQ((*dogs)[3].triggered, true);
}

// The first text opens an a that SEEN watches before the mismatch shows up. Its flag staying false
// means the whole text is parsed before records are marked. Two roots and an unfinished tag fail
// the same way.
TEST(XmlModel, MalformedTextFailsBeforeAnyWatchDogFires) {
    auto dogs = std::make_shared<WatchDogList>(WatchDogList{{"SEEN", "a", {}, false}});
    for (const char* text : {"<a><b></a>", "<a/><b/>", "<a"}) {
        SCOPED_TRACE(text);
        auto result = XmlModelReader::read(text, dogs.get(), {});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().name, "XMLError");
    }
    EXPECT_EQ((*dogs)[0].triggered, false);
}

// The declared entity stays in the text as &e; instead of becoming boom.
TEST(XmlModel, OutsideTextExpandsNoDeclaredEntityAndNoDeepNesting) {
    const Reading r = read("<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>");
    EXPECT_EQ(r.top["a"]["__text__"], "&e;");

    // The 3000 opening and closing tags balance, so the failure comes from the depth and not from
    // a missing tag.
    std::string deep;
    for (int i = 0; i < 3000; ++i) deep += "<d>";
    for (int i = 0; i < 3000; ++i) deep += "</d>";
    EXPECT_FALSE(XmlModelReader::read(deep, nullptr, {}).ok());
}

} // namespace
