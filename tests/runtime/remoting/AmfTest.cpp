// AMF0/AMF3 values: golden bytes from the format specifications, reference
// tables, typed objects through the alias registry, round trips of shared
// and cyclic graphs, and malformed input.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "support/HostileAmf.hpp"

namespace {

using namespace rt::remoting;

// Takes a list and not a literal because the data holds zero bytes, at which a string built from a
// C string would end. Values such as 0xFF keep their bit pattern when narrowed to char.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
}

// Reading each byte as unsigned keeps both indexes within 0 to 15. A negative char shifted right
// would index before the table.
std::string hex(const std::string& s) {
    static const char* h = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(h[c >> 4]);
        out.push_back(h[c & 15]);
    }
    return out;
}

// Compares whole graphs as text, so a failed check shows both sides in readable form.
std::string json(const Value& v) { return rt::json::stringify(toJson(v)); }

TEST(Amf3, IntegersAtThe29BitEdges) {
    struct Case {
        std::int32_t value;
        std::string wire;
    };
    // An integer takes seven bits per byte with the high bit meaning that more follows, except
    // that a fourth byte carries eight bits, 29 in all. So 127 fits in 7f and 128 becomes 81 00.
    // Negative numbers are two's complement in 29 bits, which makes -1 all ones. Marker 04 starts
    // an integer and 05 a double, and the last two rows lie one step outside the range on either
    // side.
    const Case cases[] = {
        {0, "0400"},
        {127, "047f"},
        {128, "048100"},
        {16383, "04ff7f"},
        {16384, "04818000"},
        {2097151, "04ffff7f"},
        {2097152, "0480c08000"},
        {268435455, "04bfffffff"},
        {-1, "04ffffffff"},
        {-268435456, "04c0808000"},
        // Outside the 29-bit range: doubles.
        {268435456, "0541b0000000000000"},
        {-268435457, "05c1b0000001000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string wire = encodeAmf3(Value(c.value));
        EXPECT_EQ(hex(wire), c.wire);
        auto back = decodeAmf3(wire);
        ASSERT_TRUE(back.ok()) << back.error().describe();
        // Compared as a number and not as an integer, since the two rows outside the range travel
        // as doubles.
        EXPECT_EQ(back->asNumber(), double(c.value));
    }
}

TEST(Amf3, StringAndTraitReferences) {
    // The second "x" goes as a reference to string 1 ("a" is string 0).
    auto o = makeObject();
    o->set("a", "x");
    o->set("b", "x");
    // A reference is the table index shifted left by one with the low bit clear, so string 1 is
    // 02. The empty class name, sent as 01 before "a", takes no entry in the table, which is why
    // "a" has index 0.
    EXPECT_EQ(hex(encodeAmf3(Value(o))), "0a0b010361060378036206" "0201");

    // Two objects of one sealed class: the second refers to the first traits.
    auto p1 = makeObject("P");
    // Sealed members are named once in the traits, so an object of that shape sends just their
    // values. sealedCount says how many entries at the front of members are sealed.
    p1->dynamic = false;
    p1->members = {{"x", 1}};
    p1->sealedCount = 1;
    auto p2 = makeObject("P");
    p2->dynamic = false;
    p2->members = {{"x", 2}};
    p2->sealedCount = 1;
    const std::string wire = encodeAmf3(Value(makeArray({Value(p1), Value(p2)})));
    // The first object's 13 is one sealed member (1 shifted left by 4) plus the two low bits for
    // an inline object with inline traits. The second object's 01 is an inline object that refers
    // to traits 0, so only its value 04 02 follows.
    EXPECT_EQ(hex(wire), "0905010a130350037804010a010402");
    auto back = decodeAmf3(wire);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(json(*back), R"([{"$class":"P","x":1},{"$class":"P","x":2}])");
}

TEST(Amf3, SharedAndCyclicGraphsRoundTrip) {
    auto shared = makeObject();
    shared->set("n", 7);
    auto root = makeObject();
    root->set("first", Value(shared));
    root->set("second", Value(shared));
    // The root refers to itself weakly, because an owning pointer would form a cycle that
    // reference counting never frees.
    root->set("self", Value::weak(root));

    const std::string wire = encodeAmf3(Value(root));
    auto back = decodeAmf3(wire);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    auto* o = back->object();
    ASSERT_NE(o, nullptr);
    // Compares node identity, as two equal copies would print the same JSON and hide a lost
    // reference.
    EXPECT_EQ(o->get("first").node(), o->get("second").node()) << "one object, referenced twice";
    EXPECT_EQ(o->get("self").node(), back->node()) << "the cycle points back at the root";
    // A shared object is written out in full at both places. Just the link back to an object still
    // being written becomes the $cycle marker.
    EXPECT_EQ(json(*back), R"({"first":{"n":7},"second":{"n":7},"self":{"$cycle":true}})");
    // Written again, the graph gives the same bytes.
    EXPECT_EQ(encodeAmf3(*back), wire);
}

TEST(Amf3, EveryKindRoundTrips) {
    auto arr = makeArray({Value(1), Value("two")});
    // A named entry beside the dense items makes this a mixed array, which prints as $array with
    // $assoc instead of a plain JSON list.
    arr->associative = {{"k", true}};
    auto dict = std::make_shared<Dictionary>();
    // Dictionary keys are values of any kind, here a string and a number, so the JSON form has to
    // be a list of pairs and not an object.
    dict->entries = {{Value("key"), Value(3.5)}, {Value(2), Value(nullptr)}};
    auto ints = std::make_shared<Vector>(VectorType::Int);
    ints->items = {Value(-5), Value(6)};
    auto objs = std::make_shared<Vector>(VectorType::Object);
    objs->typeName = "String";
    objs->items = {Value("a")};
    auto root = makeObject();
    root->set("u", Value());
    root->set("n", nullptr);
    root->set("f", false);
    root->set("d", 0.25);
    root->set("date", Value(std::make_shared<Date>(1234567.0)));
    root->set("bytes", Value(std::make_shared<ByteArray>(bytes({0, 255, 16}))));
    root->set("xml", Value(std::make_shared<XmlText>(NodeKind::Xml, "<a/>")));
    root->set("xmldoc", Value(std::make_shared<XmlText>(NodeKind::XmlDocument, "<b/>")));
    root->set("arr", Value(arr));
    root->set("dict", Value(dict));
    root->set("ints", Value(ints));
    root->set("objs", Value(objs));

    // The $ markers keep apart what plain JSON would merge: undefined from null, a date from its
    // number, and a vector from an array. The three bytes 0, 255 and 16 print as 00ff10.
    const char* expected =
        R"({"u":{"$undefined":true},"n":null,"f":false,"d":0.25,"date":{"$date":1234567},)"
        R"("bytes":{"$bytes":"00ff10"},"xml":{"$xml":"<a/>"},"xmldoc":{"$xml":"<b/>"},)"
        R"("arr":{"$array":[1,"two"],"$assoc":{"k":true}},"dict":{"$dict":[["key",3.5],[2,null]]},)"
        R"("ints":{"$vector":[-5,6]},"objs":{"$vector":["a"]}})";
    auto back = decodeAmf3(encodeAmf3(Value(root)));
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(json(*back), expected);
}

// A plain record for the registry.
class Point : public Record {
public:
    int x = 0, y = 0;
    // Counts calls of setField(), including refused ones, so a test can tell that decoding went
    // through the setter.
    int setterCalls = 0;
    std::vector<std::string> fieldNames() const override { return {"x", "y"}; }
    Value getField(const std::string& n) const override { return n == "x" ? Value(x) : Value(y); }
    // Returns false for a name the record does not have and leaves both coordinates as they were.
    bool setField(const std::string& n, const Value& v) override {
        ++setterCalls;
        if (n == "x") x = int(v.asNumber());
        else if (n == "y") y = int(v.asNumber());
        else return false;
        return true;
    }
};

TEST(Amf3, TypedObjectsDecodeOnlyIntoRegisteredRecords) {
    // The registry is shared by the process. The factory supplies an empty record, which the
    // decoder then fills, and the alias is removed at the end so that it does not reach other
    // tests.
    ASSERT_TRUE(ClassAliasRegistry::instance().registerAlias("test.Point", [] { return std::make_shared<Point>(); }));
    auto p = std::make_shared<Point>();
    p->x = 3;
    p->y = -4;
    auto back = decodeAmf3(encodeAmf3(Value(objectForRecord("test.Point", p))));
    ASSERT_TRUE(back.ok());
    auto record = recordOf<Point>(*back);
    // recordOf() gives null if the value holds no Point, so this must be fatal before the fields
    // are read.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, 3);
    EXPECT_EQ(record->y, -4);
    // Two calls, one each for x and y. The count belongs to the new record, as the source object
    // was filled by direct assignment.
    EXPECT_EQ(record->setterCalls, 2) << "members go through the setters";

    // An alias that is not registered stays a plain object with its name.
    auto unknown = makeObject("evil.Command");
    unknown->set("run", "rm -rf /");
    auto other = decodeAmf3(encodeAmf3(Value(unknown)));
    ASSERT_TRUE(other.ok());
    // Input can name any class, but a name without a registered factory creates no record: it is
    // kept as text beside the members.
    EXPECT_EQ(other->object()->record, nullptr);
    EXPECT_EQ(json(*other), R"({"$class":"evil.Command","run":"rm -rf /"})");
    ClassAliasRegistry::instance().unregisterAlias("test.Point");
}

TEST(Amf3, MalformedInputGivesAnError) {
    struct Case {
        const char* what;
        std::string wire;
    };
    // Most rows break one rule of the low-bit encoding. In the string row, 09 announces four bytes
    // and one follows. In the reference rows, 02 and 05 point at index 1 of tables that have no
    // such entry. The huge dense count is 268,435,455 items with no data behind it, so it has to
    // be refused before memory is set aside for it. The 07 in the class row sets the bit for a
    // custom format that the class itself would have to read.
    const Case cases[] = {
        {"empty", ""},
        {"unknown marker", bytes({0x12})},
        {"truncated double", bytes({0x05, 0x40, 0x00})},
        {"string longer than the input", bytes({0x06, 0x09, 'a'})},
        {"string reference out of range", bytes({0x06, 0x02})},
        {"object reference out of range", bytes({0x0A, 0x02})},
        {"traits reference out of range", bytes({0x0A, 0x05})},
        {"huge dense count", bytes({0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"huge vector count", bytes({0x0F, 0xBF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"huge byte array", bytes({0x0C, 0xBF, 0xFF, 0xFF, 0xFF})},
        {"externalizable class", bytes({0x0A, 0x07, 0x03, 'E'})},
        {"trailing bytes", bytes({0x01, 0x01})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeAmf3(c.wire).ok());
    }
    // Nesting beyond the limit.
    std::string deep;
    // Each round opens an array of one dense item (03) with no named entries (01), so the next
    // round becomes that item, 2000 levels deep. The null added below completes the input, leaving
    // depth as the reason to fail.
    for (int i = 0; i < 2000; ++i) deep += bytes({0x09, 0x03, 0x01});
    deep += bytes({0x01});
    auto r = decodeAmf3(deep);
    ASSERT_FALSE(r.ok());
    // Checking the text shows that the depth limit stopped the read and not some other error.
    EXPECT_NE(r.error().message.find("nesting"), std::string::npos);
}

TEST(Amf3, EveryTruncationOfAValidInputFails) {
    auto root = makeObject("P");
    root->set("list", Value(makeArray({Value(1), Value(std::make_shared<Date>(5.0)), Value("text")})));
    // The same node a second time, so the valid bytes include an object reference near their end.
    root->set("again", Value(root->get("list").node()));
    const std::string wire = encodeAmf3(Value(root));
    // Covers each proper prefix, from no bytes to all but the last, so a cut inside a marker, a
    // length, a double or a reference must give an error and never a shorter value.
    for (std::size_t n = 0; n < wire.size(); ++n) EXPECT_FALSE(decodeAmf3(wire.substr(0, n)).ok()) << n;
    EXPECT_TRUE(decodeAmf3(wire).ok());
}

// Sets the process-wide budget for one test.
class BudgetScope {
public:
    // The old budget is saved in the initialiser, before the body replaces it. The destructor
    // restores it even when a failed ASSERT leaves the test early.
    explicit BudgetScope(AmfBudget b) : saved_(amfBudget()) { setAmfBudget(b); }
    ~BudgetScope() { setAmfBudget(saved_); }

private:
    AmfBudget saved_;
};

// Requires the message to state both the size of the input and the limit worked out for it, so a
// refusal for another reason does not count.
bool refusedForBudget(const AmfError& e, std::size_t bytes, std::uint64_t limit) {
    return e.message.find("too many values") != std::string::npos &&
           e.message.find(std::to_string(bytes) + " bytes") != std::string::npos &&
           e.message.find("at most " + std::to_string(limit)) != std::string::npos;
}

TEST(AmfBudget, EveryHostileShapeIsRefusedByTheReaderAndInAnEnvelope) {
    // The numbers are values per input byte, a base allowance and a cap. The limit here is 1000 +
    // 8 * size, up to 20000, which inputs of 2375 bytes and more reach.
    const BudgetScope scope({8, 1000, 20000});
    for (const auto& [name, wire] : testsupport::hostile::shapes(30000)) {
        SCOPED_TRACE(name);
        const std::uint64_t limit = amfValueLimit(wire.size());
        auto v = decodeAmf3(wire);
        ASSERT_FALSE(v.ok());
        EXPECT_TRUE(refusedForBudget(v.error(), wire.size(), limit)) << v.error().message;

        // A reply carrying it is refused like a malformed one.
        const std::string reply = testsupport::hostile::replyEnvelope(wire);
        auto env = decodeEnvelope(reply);
        ASSERT_FALSE(env.ok());
        // In an envelope the budget follows the size of the whole reply and not that of the value
        // inside, so the limit is worked out again.
        EXPECT_TRUE(refusedForBudget(env.error(), reply.size(), amfValueLimit(reply.size()))) << env.error().message;
    }
}

TEST(AmfBudget, TheLimitGrowsWithTheInputUpToItsCap) {
    {
        const BudgetScope scope({8, 1000, 1u << 30});
        EXPECT_EQ(amfValueLimit(0), 1000u);
        // 1000 + 8 * 100.
        EXPECT_EQ(amfValueLimit(100), 1800u);
        // With no cap to speak of, the doubling is refused by the size of its input alone.
        const std::string doubling = testsupport::hostile::referenceDoubling(40);
        auto v = decodeAmf3(doubling);
        ASSERT_FALSE(v.ok());
        // The formula is written out instead of asking amfValueLimit(), so the check does not
        // depend on the function under test.
        EXPECT_TRUE(refusedForBudget(v.error(), doubling.size(), 1000 + 8 * doubling.size())) << v.error().message;
        // A few levels are a real shared graph and pass.
        auto few = decodeAmf3(testsupport::hostile::referenceDoubling(6));
        ASSERT_TRUE(few.ok()) << few.error().describe();
        // The cast relies on the decoded root being an array. Its second item holds two empty
        // arrays.
        EXPECT_EQ(json(static_cast<Array&>(*few->node()).dense[1]), "[[],[]]");
    }
    // Declared after the block above has closed, so the earlier scope has already put the original
    // budget back and the two do not overlap.
    const BudgetScope scope({8, 1000, 5000});
    // A mebibyte would allow 8,389,608 values by the formula, which the cap holds down to 5000.
    EXPECT_EQ(amfValueLimit(1u << 20), 5000u);
}

// Guards the other side of the budget: no BudgetScope is used here, so the limits in force must
// let ordinary large data through. The rows and their members alone come to 120,000 values.
TEST(AmfBudget, TheDefaultPassesALargeRealReply) {
    // 20,000 typed records of five members, a shared header object met by
    // every record and strings by reference: far larger than any reply.
    auto header = makeObject("game.Header");
    header->set("season", "spring");
    std::vector<Value> rows;
    for (int i = 0; i < 20000; ++i) {
        auto row = makeObject("game.Row");
        row->set("id", i);
        // Just 100 different names occur, so most rows send theirs as a string reference, and the
        // input is small for the number of values it yields.
        row->set("name", "player " + std::to_string(i % 100));
        row->set("score", i * 1.5);
        row->set("done", i % 2 == 0);
        row->set("header", Value(header));
        rows.push_back(Value(row));
    }
    const std::string wire = encodeAmf3(Value(makeArray(std::move(rows))));
    auto v = decodeAmf3(wire);
    ASSERT_TRUE(v.ok()) << v.error().describe();
    EXPECT_EQ(toJson(*v).size(), 20000u);
}

TEST(AmfJson, ABackReferenceMetFromOutsideItsTargetIsACycle) {
    // [B, A, A] with B = [A] and A = [back reference to B]: written out from
    // the root's second and third items, A would repeat all of B each time.
    const std::string wire =
        bytes({0x09, 0x07, 0x01, 0x09, 0x03, 0x01, 0x09, 0x03, 0x01, 0x09, 0x02, 0x09, 0x04, 0x09, 0x04});
    auto v = decodeAmf3(wire);
    ASSERT_TRUE(v.ok()) << v.error().describe();
    // The objects are numbered as they are met: root 0, B 1, A 2. So 09 02 inside A points to B,
    // and the two 09 04 are A again. When A is written from the root, B is not among the objects
    // being written, yet the link must still print as $cycle, since it was read while B was open.
    EXPECT_EQ(json(*v), R"([[[{"$cycle":true}]],[{"$cycle":true}],[{"$cycle":true}]])");
}

TEST(Amf0, GoldenBytesAndReferences) {
    // A number is marker 00 and a big-endian double. Strings and names carry a two-byte length,
    // and an object ends with an empty name followed by 09.
    EXPECT_EQ(hex(encodeAmf0(Value(1.0))), "003ff0000000000000");
    EXPECT_EQ(hex(encodeAmf0(Value("hi"))), "0200026869");
    auto o = makeObject();
    o->set("a", true);
    EXPECT_EQ(hex(encodeAmf0(Value(o))), "030001610101000009");
    auto typed = makeObject("T");
    typed->set("b", nullptr);
    EXPECT_EQ(hex(encodeAmf0(Value(typed))), "1000015400016205000009");

    // An object met twice is a reference (0x07) the second time.
    const std::string wire = encodeAmf0(Value(makeArray({Value(o), Value(o)})));
    // The reference is 07 with a two-byte index. It is 1 because the array itself took index 0.
    EXPECT_EQ(hex(wire), "0a00000002030001610101000009070001");
    auto back = decodeAmf0(wire);
    ASSERT_TRUE(back.ok());
    auto* arr = static_cast<Array*>(back->node().get());
    EXPECT_EQ(arr->dense[0].node(), arr->dense[1].node());

    // The switch marker reads an AMF3 value.
    auto switched = decodeAmf0(bytes({0x11, 0x04, 0x05}));
    ASSERT_TRUE(switched.ok());
    EXPECT_EQ(switched->asInteger(), 5);

    // In order: a reference into an empty table, an object with 08 where 09 would end it, an array
    // announcing 4,294,967,295 items with none present, and a string of length five with one byte.
    for (const auto& bad : {bytes({0x07, 0x00, 0x00}), bytes({0x03, 0x00, 0x01, 'a', 0x05, 0x00, 0x00, 0x08}),
                            bytes({0x0A, 0xFF, 0xFF, 0xFF, 0xFF}), bytes({0x02, 0x00, 0x05, 'a'})})
        EXPECT_FALSE(decodeAmf0(bad).ok()) << hex(bad);
}

// An empty name alone does not end an object: the reader has to look at the marker after it. With
// 09 the object is finished, and any other marker starts the value of a property named "".
TEST(Amf0, AnEmptyPropertyNameBeforeAValueNamesAProperty) {
    const std::string end = bytes({0x00, 0x00, 0x09});
    const std::string emptyName = bytes({0x00, 0x00});
    const std::string one = bytes({0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
    struct Case {
        std::string wire;
        std::string json;  // "" for input that must fail
    };
    // The last two rows stop too early: one right after the empty name, the other after its null
    // value but before an end marker.
    const std::vector<Case> cases = {
        {bytes({0x03}) + emptyName + bytes({0x02, 0x00, 0x01, 'x'}) + end, R"({"":"x"})"},
        {bytes({0x03, 0x00, 0x01, 'a', 0x01, 0x01}) + emptyName + one + end, R"({"a":true,"":1})"},
        {bytes({0x10, 0x00, 0x01, 'T'}) + emptyName + bytes({0x05}) + end, R"({"$class":"T","":null})"},
        // An empty name right before the end marker still ends the object.
        {bytes({0x03}) + end, "{}"},
        {bytes({0x03}) + emptyName, ""},
        {bytes({0x03}) + emptyName + bytes({0x05}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.wire));
        auto v = decodeAmf0(c.wire);
        if (c.json.empty()) {
            EXPECT_FALSE(v.ok());
            continue;
        }
        ASSERT_TRUE(v.ok()) << v.error().message;
        ASSERT_NE(v->object(), nullptr);
        // Of the rows that decode, just the bare object has no property named "".
        EXPECT_EQ(v->object()->has(""), c.json != "{}");
        EXPECT_EQ(json(*v), c.json);
    }

    // In an associative array too.
    auto a = decodeAmf0(bytes({0x08, 0, 0, 0, 1}) + emptyName + bytes({0x02, 0x00, 0x01, 'y'}) + end);
    // Marker 08 is followed by a four-byte count, here 1, and then by named entries closed the
    // same way as an object's.
    ASSERT_TRUE(a.ok());
    auto* arr = static_cast<Array*>(a->node().get());
    ASSERT_EQ(arr->associative.size(), 1u);
    EXPECT_EQ(arr->associative[0].first, "");
    EXPECT_EQ(arr->associative[0].second.asString(), "y");
}

TEST(AmfJson, JsonBecomesRemoteValuesAndReadsBackTheSame) {
    struct Case {
        const char* json;
        bool integer;  // whole numbers within 32 bits travel as integers
    };
    // The rows on either side of 2147483647 test the switch to double. This range is wider than
    // AMF3's 29 bits, so an integer value may still be written as a double on the wire.
    const Case cases[] = {
        {"null", false},
        {"true", false},
        {"\"text\"", false},
        {"2147483647", true},
        {"-2147483648", true},
        {"2147483648", false},
        {"1.5", false},
        {R"([1,"a",[true,null]])", false},
        {R"({"a":1,"b":{"c":[2.5]}})", false},
    };
    for (const auto& c : cases) {
        const auto json = rt::json::parse(c.json).value();
        const Value value = toAmf(json);
        // Looks at the outermost value alone, which is why the rows with numbers inside an array
        // or object expect false.
        EXPECT_EQ(c.integer, value.isInteger()) << c.json;
        EXPECT_EQ(rt::json::stringify(json), rt::json::stringify(toJson(value))) << c.json;
    }
}

TEST(AmfJson, NumbersOfRemoteValuesAreReadLikeJsonOnes) {
    using rt::NumberReading;
    struct Case {
        Value value;
        std::optional<double> whole, leadingInteger;
    };
    // The first result needs the whole text to be a number, apart from spaces around it; the
    // second takes the integer it starts with. So "12px" gives nothing and 12, and -12.75 gives
    // -12, cut towards zero and not rounded down to -13. Booleans, null and undefined do not count
    // as 0 or 1.
    const Case cases[] = {
        {Value(12), 12, 12},
        {Value(-12.75), -12.75, -12},
        {Value(std::string(" 12 ")), 12, 12},
        {Value(std::string("12px")), std::nullopt, 12},
        {Value(std::string("")), std::nullopt, std::nullopt},
        {Value(std::nan("")), std::nullopt, std::nullopt},
        {Value(true), std::nullopt, std::nullopt},
        {Value(nullptr), std::nullopt, std::nullopt},
        {Value(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Two empty optionals compare equal, so the rows without a number need no branch of their
        // own.
        EXPECT_EQ(c.whole, readNumber(c.value)) << json(c.value);
        EXPECT_EQ(c.leadingInteger, readNumber(c.value, NumberReading::LeadingInteger)) << json(c.value);
    }
}

}  // namespace
