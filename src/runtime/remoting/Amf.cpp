/*
 * Decodes and encodes AMF0 and AMF3 values. A reader moves one cursor over the input, fills
 * reference tables as it meets strings, traits and nodes, and charges what it builds against a
 * budget that grows with the input size. Decoding errors are thrown inside the reader and turned
 * into an AmfError at its public calls. The writer appends to one string and numbers strings,
 * traits and nodes in the order in which the reader will meet them. Tables last from value to
 * value until resetTables, so both sides must reset at the same points of a stream.
 */
#include "runtime/remoting/Amf.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include "runtime/remoting/ClassAliasRegistry.hpp"

namespace rt::remoting {

std::string AmfError::describe() const { return "offset " + std::to_string(offset) + ": " + message; }

namespace {
std::atomic<std::uint64_t> g_perByte{AmfBudget{}.perByte};
std::atomic<std::uint64_t> g_floor{AmfBudget{}.floor};
std::atomic<std::uint64_t> g_cap{AmfBudget{}.cap};
} // namespace

AmfBudget amfBudget() { return AmfBudget{g_perByte.load(), g_floor.load(), g_cap.load()}; }
// Affects readers built afterwards: a reader takes its limit once, in its constructor.
void setAmfBudget(const AmfBudget& b) {
    g_perByte = b.perByte;
    g_floor = b.floor;
    g_cap = b.cap;
}
// The limit is floor + perByte * bytes, at most cap. With perByte 2, floor 100 and cap 150, 10
// bytes give 120, while 50 bytes give 200, cut to 150. A product that would overflow counts as the
// largest number, so the cap decides.
std::uint64_t amfValueLimit(std::size_t inputBytes) {
    const AmfBudget b = amfBudget();
    const std::uint64_t bytes = inputBytes;
    // perByte * bytes without overflow.
    const std::uint64_t scaled =
        b.perByte != 0 && bytes > (UINT64_MAX - b.floor) / b.perByte ? UINT64_MAX : b.floor + b.perByte * bytes;
    return std::min(scaled, b.cap);
}

namespace {

// Thrown by fail() from any depth of the recursion and caught in guarded(), so the decoding code
// needs no error checks after each read. The offset is the cursor at the moment of failure.
struct Failure {
    std::string message;
    std::size_t offset;
};

// AMF0 markers.
enum : std::uint8_t {
    A0_NUMBER = 0x00, A0_BOOLEAN = 0x01, A0_STRING = 0x02, A0_OBJECT = 0x03, A0_MOVIECLIP = 0x04,
    A0_NULL = 0x05, A0_UNDEFINED = 0x06, A0_REFERENCE = 0x07, A0_ECMA_ARRAY = 0x08, A0_OBJECT_END = 0x09,
    A0_STRICT_ARRAY = 0x0A, A0_DATE = 0x0B, A0_LONG_STRING = 0x0C, A0_UNSUPPORTED = 0x0D, A0_RECORDSET = 0x0E,
    A0_XML_DOCUMENT = 0x0F, A0_TYPED_OBJECT = 0x10, A0_AVMPLUS = 0x11,
};
// AMF3 markers.
enum : std::uint8_t {
    A3_UNDEFINED = 0x00, A3_NULL = 0x01, A3_FALSE = 0x02, A3_TRUE = 0x03, A3_INTEGER = 0x04, A3_DOUBLE = 0x05,
    A3_STRING = 0x06, A3_XML_DOC = 0x07, A3_DATE = 0x08, A3_ARRAY = 0x09, A3_OBJECT = 0x0A, A3_XML = 0x0B,
    A3_BYTE_ARRAY = 0x0C, A3_VECTOR_INT = 0x0D, A3_VECTOR_UINT = 0x0E, A3_VECTOR_DOUBLE = 0x0F,
    A3_VECTOR_OBJECT = 0x10, A3_DICTIONARY = 0x11,
};

// The shape of an AMF3 class: its name, its flags and the names of its sealed members. Later
// objects of the same shape refer to it by its index.
struct Traits {
    std::string className;
    bool dynamic = false;
    bool externalizable = false;
    std::vector<std::string> sealed;
    // Whether the alias is registered, looked up once per traits.
    int registered = -1;
};

// Hands a decoded object to the record of its alias, when one is registered.
void attachRecord(Object& o) {
    if (o.className.empty()) return;
    auto record = ClassAliasRegistry::instance().create(o.className);
    if (!record) return;
    // The members stay in the object as well. Once a record is attached, the writer takes the
    // fields from the record and not from the members.
    for (const auto& [name, value] : o.members) record->setField(name, value);
    o.record = std::move(record);
}

void attachRecord(Object& o, Traits& t) {
    if (t.className.empty()) return;
    // -1 means not looked up yet, 0 no and 1 yes. The answer is kept in the traits, so a thousand
    // objects of one class ask the registry about the alias once here.
    if (t.registered < 0) t.registered = ClassAliasRegistry::instance().isRegistered(t.className) ? 1 : 0;
    if (t.registered) attachRecord(o);
}

// Sets the members of an object being read, a later name replacing the
// value of an earlier one in place, in time linear in the members.
class MemberIndex {
public:
    // Below 16 members a plain scan is enough and no map is built. Setting a=1, b=2, a=3 leaves
    // a=3, b=2: the first place is kept and the last value wins.
    void set(Object& o, std::string key, Value v) {
        if (o.members.size() < 16 && index_.empty()) {
            for (auto& [k, old] : o.members)
                if (k == key) {
                    old = std::move(v);
                    return;
                }
            o.members.emplace_back(std::move(key), std::move(v));
            return;
        }
        // Built once, from the members already there, which may include sealed ones set before
        // this index was used. From then on every new member must be entered here too.
        if (index_.empty())
            for (std::size_t i = 0; i < o.members.size(); ++i) index_.emplace(o.members[i].first, i);
        if (auto it = index_.find(key); it != index_.end()) {
            o.members[it->second].second = std::move(v);
            return;
        }
        // The index is the size before the push, and the key is copied here before the next line
        // moves it away.
        index_.emplace(key, o.members.size());
        o.members.emplace_back(std::move(key), std::move(v));
    }

private:
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

// ---------------------------------------------------------------- reading

// What a node, a value and text cost against the budget.
constexpr std::uint64_t kNodeCost = 4;
// Whole division, so text below 32 bytes adds nothing: 31 bytes cost 0 and 64 bytes cost 2. The
// value or name around the text is charged separately.
constexpr std::uint64_t textCost(std::size_t bytes) { return bytes / 32; }

// The state of one reader: cursor, nesting depth, budget and the tables of both formats. The AMF0
// and AMF3 tables number their entries separately, even when one input mixes the formats.
struct AmfReader::Impl {
    std::string_view in;
    std::size_t pos = 0;
    int depth = 0;
    // The budget: values made so far (references count as what they repeat)
    // and the limit for this input. Shared by every value of the input.
    std::uint64_t used = 0;
    // used never exceeds limit, so limit - used cannot wrap.
    std::uint64_t limit = 0;
    // AMF3 tables. Strings are views into the input, which outlives the reader.
    std::vector<std::string_view> strings;
    std::vector<std::shared_ptr<Node>> objects;
    // Runs parallel to objects and weights. False while the node's contents are still being read,
    // which decides how a reference to it is made.
    std::vector<bool> objectDone;
    // What each node costs written out in full: while it is open, the count
    // when it began.
    std::vector<std::uint64_t> weights;
    std::deque<Traits> traits;  // stable: objects hold a reference while nested ones add traits
    // AMF0 table.
    std::vector<std::shared_ptr<Node>> objects0;
    // Objects and arrays enter the AMF0 tables; dates and XML texts do not and take no index.
    std::vector<bool> objects0Done;
    std::vector<std::uint64_t> weights0;

    [[noreturn]] void fail(const std::string& m) const { throw Failure{m, pos}; }
    // Compares with what is left instead of adding first, so a huge n cannot overflow. On failure
    // the budget is marked as used up, so later charges above 0 on this reader fail too.
    void charge(std::uint64_t n) {
        if (n > limit - used) {
            used = limit;
            fail("too many values: " + std::to_string(in.size()) + " bytes of input may make at most " +
                 std::to_string(limit) + " (a reference counts as all it repeats)");
        }
        used += n;
    }
    // Room for a count of elements, never more than the budget leaves.
    std::size_t room(std::uint64_t count) const { return std::size_t(std::min<std::uint64_t>(count, limit - used)); }
    // pos never passes the end of the input, so the subtraction cannot wrap. Every read must check
    // here before it touches the bytes.
    void need(std::size_t n) const {
        if (in.size() - pos < n) fail("truncated input");
    }
    std::size_t left() const { return in.size() - pos; }
    std::uint8_t u8() {
        need(1);
        return std::uint8_t(in[pos++]);
    }
    std::uint16_t u16() {
        need(2);
        // Numbers are big-endian: the bytes 01 02 give 258.
        std::uint16_t v = std::uint16_t(std::uint8_t(in[pos]) << 8 | std::uint8_t(in[pos + 1]));
        pos += 2;
        return v;
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | std::uint8_t(in[pos + i]);
        pos += 4;
        return v;
    }
    double f64() {
        need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | std::uint8_t(in[pos + i]);
        pos += 8;
        return std::bit_cast<double>(v);
    }
    std::string bytes(std::size_t n) {
        need(n);
        std::string s(in.substr(pos, n));
        pos += n;
        return s;
    }
    // Each element of a counted list takes at least `each` bytes.
    void needCount(std::uint64_t count, std::size_t each) const {
        // Divides instead of multiplying, so a large count cannot overflow. With 10 bytes left and
        // 4 per element, 2 passes and 3 fails. This runs before space is reserved, so a short
        // input cannot ask for a huge list.
        if (count > left() / each) fail("count exceeds the input");
    }
    // Counts one level of nesting for as long as it is in scope. If its constructor fails, its
    // destructor does not run and depth stays one too high; guarded() sets it back to 0.
    struct Depth {
        Impl& r;
        explicit Depth(Impl& i) : r(i) {
            if (++r.depth > kMaxAmfDepth) r.fail("nesting too deep");
        }
        ~Depth() { --r.depth; }
    };

    // ---- AMF3
    std::uint32_t u29() {
        // Seven bits per byte, the high bit saying that another byte follows: 81 00 gives 1 << 7 |
        // 0 = 128.
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            std::uint8_t b = u8();
            if (!(b & 0x80)) return v << 7 | b;
            v = v << 7 | (b & 0x7F);
        }
        // Three bytes have given 21 bits. The fourth has no continuation bit and gives all 8,
        // which makes 29.
        return v << 8 | u8();
    }
    // Like bytes(), but without a copy: the result points into the input.
    std::string_view view(std::size_t n) {
        need(n);
        std::string_view v = in.substr(pos, n);
        pos += n;
        return v;
    }
    std::string_view stringView3() {
        // The low bit tells text from a reference. A header of 5 means 2 bytes of text follow, and
        // a header of 2 repeats table entry 1.
        std::uint32_t h = u29();
        if (!(h & 1)) {
            if ((h >> 1) >= strings.size()) fail("string reference out of range");
            return strings[h >> 1];
        }
        std::string_view s = view(h >> 1);
        // Empty strings take no index. Entering them would shift every later reference: after "a",
        // "" and "b", "b" is entry 1.
        if (!s.empty()) strings.push_back(s);
        return s;
    }
    std::string string3() {
        std::string_view v = stringView3();
        // Charged for a reference as well, because the next line makes a full copy each time.
        charge(textCost(v.size()));
        return std::string(v);
    }
    // A member name, an array key or a sealed name.
    std::string key3() {
        std::string_view v = stringView3();
        // An empty name costs nothing, since it serves as the end mark of name lists. Other names
        // cost 1 beside their text, even when they are references.
        if (!v.empty()) charge(1 + textCost(v.size()));
        return std::string(v);
    }
    // Must run before the node's children are read: indexes follow the order in which nodes begin,
    // and a child may refer back to its parent. weights holds the count at the start until done()
    // turns it into the cost.
    std::size_t addObject(std::shared_ptr<Node> n) {
        objects.push_back(std::move(n));
        objectDone.push_back(false);
        weights.push_back(used);
        charge(kNodeCost);
        return objects.size() - 1;
    }
    Value objectRef(std::uint32_t h) {
        std::size_t i = h >> 1;
        if (i >= objects.size()) fail("object reference out of range");
        // The node is still open, so this reference lies inside it. A shared owner here would form
        // a cycle that keeps itself alive, hence the weak value.
        if (!objectDone[i]) return Value::weak(objects[i]);
        // Repeating a finished node costs as much as writing it out again. Otherwise a few bytes
        // of references to lists of references could stand for an enormous tree.
        charge(weights[i]);
        return Value(objects[i]);
    }
    // Closes a node once its contents are complete. For an array of three nulls as the first
    // value, used is 1 at its start, 5 after the node cost and 8 at the end, so its weight is 8 -
    // 1 + 1 = 8.
    Value done(std::size_t index) {
        objectDone[index] = true;
        // The value's own 1 was counted before the node began.
        weights[index] = used - weights[index] + 1;
        return Value(objects[index]);
    }

    // Reads one value, marker first, and calls itself for nested ones. For kinds kept in the
    // object table, a header with a clear low bit is a reference; otherwise the remaining bits
    // hold a length, a count or flags.
    Value amf3() {
        Depth d(*this);
        charge(1);
        std::uint8_t m = u8();
        switch (m) {
        case A3_UNDEFINED: return {};
        case A3_NULL: return nullptr;
        case A3_FALSE: return false;
        case A3_TRUE: return true;
        case A3_INTEGER: {
            std::uint32_t v = u29();
            // Bit 28 is the sign of a 29-bit integer, so the three bits above it are filled in:
            // 1FFFFFFF becomes FFFFFFFF, which is -1.
            if (v & 0x10000000) return std::int32_t(v | 0xE0000000u);
            return std::int32_t(v);
        }
        case A3_DOUBLE: return f64();
        case A3_STRING: return string3();
        case A3_XML_DOC:
        case A3_XML: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            auto x = std::make_shared<XmlText>(m == A3_XML ? NodeKind::Xml : NodeKind::XmlDocument, bytes(h >> 1));
            std::size_t idx = addObject(x);
            charge(textCost(x->text.size()));
            return done(idx);
        }
        case A3_DATE: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            auto dt = std::make_shared<Date>(f64());
            return done(addObject(dt));
        }
        case A3_BYTE_ARRAY: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            auto b = std::make_shared<ByteArray>(bytes(h >> 1));
            std::size_t idx = addObject(b);
            charge(textCost(b->bytes.size()));
            return done(idx);
        }
        case A3_ARRAY: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            std::uint32_t count = h >> 1;
            auto a = std::make_shared<Array>();
            std::size_t idx = addObject(a);
            // The named part comes before the dense one and ends at an empty name. Repeated names
            // are kept as separate entries here, unlike the members of objects.
            for (;;) {
                std::string key = key3();
                if (key.empty()) break;
                Value v = amf3();
                a->associative.emplace_back(std::move(key), std::move(v));
            }
            // Checked after the named part, when the bytes left are those that can hold the dense
            // items. Each item takes at least its marker byte.
            needCount(count, 1);
            a->dense.reserve(room(count));
            for (std::uint32_t i = 0; i < count; ++i) a->dense.push_back(amf3());
            return done(idx);
        }
        case A3_OBJECT: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            Traits* t;
            // Bit 1 set means the traits are written out here; bit 2 then marks externalizable,
            // bit 3 dynamic, and the rest is the sealed count. 1B is a new dynamic shape with one
            // sealed name, while 05 refers to traits entry 1.
            if (!(h & 2)) {
                std::size_t ti = h >> 2;
                if (ti >= traits.size()) fail("traits reference out of range");
                t = &traits[ti];
            } else if (h & 4) {
                Traits ext;
                ext.externalizable = true;
                ext.className = string3();
                traits.push_back(std::move(ext));
                t = &traits.back();
            } else {
                Traits fresh;
                fresh.dynamic = (h & 8) != 0;
                std::uint32_t sealedCount = h >> 4;
                fresh.className = string3();
                // A name takes at least one byte, so this bounds the reserve on the next line.
                needCount(sealedCount, 1);
                fresh.sealed.reserve(sealedCount);
                for (std::uint32_t i = 0; i < sealedCount; ++i) fresh.sealed.push_back(key3());
                // Entered before any member value is read, since nested objects may refer to these
                // traits or add their own after them.
                traits.push_back(std::move(fresh));
                t = &traits.back();
            }
            // The body of an externalizable class has a format of its own, so its end cannot be
            // found here and the whole read fails. Its traits are already in the table, so a later
            // reference to them fails in the same way.
            if (t->externalizable) fail("externalizable class '" + t->className + "' is not supported");
            auto o = std::make_shared<Object>(t->className);
            o->dynamic = t->dynamic;
            // The first sealedCount members are the sealed ones. The writer uses this number to
            // split them from the dynamic members again.
            o->sealedCount = t->sealed.size();
            std::size_t idx = addObject(o);
            // Each object holds its own copy of the class and sealed names.
            charge(textCost(t->className.size()));
            o->members.reserve(room(t->sealed.size()));
            for (const auto& name : t->sealed) {
                charge(1 + textCost(name.size()));
                o->members.emplace_back(name, amf3());
            }
            if (t->dynamic) {
                // Created after the sealed members are in place, so a dynamic name equal to a
                // sealed one replaces its value and does not disturb the split.
                MemberIndex index;
                for (;;) {
                    std::string key = key3();
                    if (key.empty()) break;
                    Value v = amf3();
                    index.set(*o, std::move(key), std::move(v));
                }
            }
            // Waits until all members are read, because the record is filled from them.
            attachRecord(*o, *t);
            return done(idx);
        }
        case A3_VECTOR_INT:
        case A3_VECTOR_UINT:
        case A3_VECTOR_DOUBLE:
        case A3_VECTOR_OBJECT: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            std::uint32_t count = h >> 1;
            VectorType type = m == A3_VECTOR_INT ? VectorType::Int
                              : m == A3_VECTOR_UINT ? VectorType::Uint
                              : m == A3_VECTOR_DOUBLE ? VectorType::Double : VectorType::Object;
            auto v = std::make_shared<Vector>(type);
            v->fixed = u8() != 0;
            std::size_t idx = addObject(v);
            if (type == VectorType::Object) v->typeName = string3();
            // The smallest size of an item: 8 bytes for a double, 4 for an int or uint, and one
            // marker byte for an object value.
            needCount(count, type == VectorType::Double ? 8 : type == VectorType::Object ? 1 : 4);
            v->items.reserve(room(count));
            for (std::uint32_t i = 0; i < count; ++i) {
                // Items of an object vector are charged by amf3() itself; the bare numbers have no
                // marker and are charged here.
                if (type != VectorType::Object) charge(1);
                switch (type) {
                case VectorType::Int: v->items.emplace_back(std::int32_t(u32())); break;
                // Held as a double because the upper half of the range, such as 4294967295, does
                // not fit a signed 32-bit integer.
                case VectorType::Uint: v->items.emplace_back(double(u32())); break;
                case VectorType::Double: v->items.emplace_back(f64()); break;
                case VectorType::Object: v->items.push_back(amf3()); break;
                }
            }
            return done(idx);
        }
        case A3_DICTIONARY: {
            std::uint32_t h = u29();
            if (!(h & 1)) return objectRef(h);
            std::uint32_t count = h >> 1;
            auto dict = std::make_shared<Dictionary>();
            dict->weakKeys = u8() != 0;
            std::size_t idx = addObject(dict);
            needCount(count, 2);
            for (std::uint32_t i = 0; i < count; ++i) {
                charge(1); // the entry itself, beside its key and value
                // Two statements fix the order: as arguments of one call, key and value could be
                // read in either order.
                Value k = amf3();
                Value v = amf3();
                dict->entries.emplace_back(std::move(k), std::move(v));
            }
            return done(idx);
        }
        // Steps back so that the reported offset is that of the unknown marker itself.
        default: --pos; fail("unknown AMF3 marker " + std::to_string(m));
        }
    }

    // ---- AMF0
    std::size_t addObject0(std::shared_ptr<Node> n) {
        // The same bookkeeping as addObject(), on the AMF0 tables.
        objects0.push_back(std::move(n));
        objects0Done.push_back(false);
        weights0.push_back(used);
        charge(kNodeCost);
        return objects0.size() - 1;
    }
    Value done0(std::size_t i) {
        objects0Done[i] = true;
        weights0[i] = used - weights0[i] + 1;
        return Value(objects0[i]);
    }
    // Takes no charge itself; members0() charges for the names it reads.
    std::string utf8() { return bytes(u16()); }
    // Charges before copying, so text beyond the budget is not allocated.
    std::string text0(std::size_t n) {
        charge(textCost(n));
        return bytes(n);
    }
    void members0(Object& o) {
        MemberIndex index;
        for (;;) {
            std::string key = utf8();
            // An empty name ends the members only when the end marker
            // follows; before any other value it names a property "".
            if (key.empty() && pos < in.size() && std::uint8_t(in[pos]) == A0_OBJECT_END) {
                ++pos;
                return;
            }
            // Input that stops after an empty name gets this message instead of a general one
            // about truncation.
            if (key.empty() && pos >= in.size()) fail("object end marker expected");
            // An empty name that gets here is a real property, so it costs 1 too, unlike in
            // key3().
            charge(1 + textCost(key.size()));
            Value v = amf0();
            index.set(o, std::move(key), std::move(v));
        }
    }
    Value amf0() {
        Depth d(*this);
        charge(1);
        std::uint8_t m = u8();
        switch (m) {
        case A0_NUMBER: return f64();
        case A0_BOOLEAN: return u8() != 0;
        case A0_STRING: return text0(u16());
        case A0_LONG_STRING: return text0(u32());
        case A0_NULL: return nullptr;
        case A0_UNDEFINED:
        case A0_UNSUPPORTED: return {};
        case A0_REFERENCE: {
            std::uint16_t i = u16();
            if (i >= objects0.size()) fail("reference out of range");
            if (!objects0Done[i]) return Value::weak(objects0[i]);
            charge(weights0[i]);
            return Value(objects0[i]);
        }
        case A0_OBJECT:
        case A0_TYPED_OBJECT: {
            auto o = std::make_shared<Object>();
            // The object takes its index before its class name and members are read, so members
            // can refer back to it.
            std::size_t idx = addObject0(o);
            if (m == A0_TYPED_OBJECT) o->className = utf8();
            members0(*o);
            attachRecord(*o);
            return done0(idx);
        }
        case A0_ECMA_ARRAY: {
            u32();  // the count is only a hint
            auto a = std::make_shared<Array>();
            std::size_t idx = addObject0(a);
            // A holder outside the reference table, used to collect the pairs with repeated names
            // already merged.
            Object tmp;
            members0(tmp);
            // Keys that are indexes 0..n-1 in order form the dense part.
            for (auto& [k, v] : tmp.members) {
                // The names "0", "1", "x", "2" give two dense items; "x" ends the dense part, so
                // "2" stays a named entry even though it would be the next index.
                if (k == std::to_string(a->dense.size()) && a->associative.empty())
                    a->dense.push_back(std::move(v));
                else
                    a->associative.emplace_back(std::move(k), std::move(v));
            }
            return done0(idx);
        }
        case A0_STRICT_ARRAY: {
            std::uint32_t count = u32();
            needCount(count, 1);
            auto a = std::make_shared<Array>();
            std::size_t idx = addObject0(a);
            a->dense.reserve(room(count));
            for (std::uint32_t i = 0; i < count; ++i) a->dense.push_back(amf0());
            return done0(idx);
        }
        case A0_DATE: {
            double ms = f64();
            u16();  // time zone, unused
            // The date takes no table index, but its cost still counts in the weight of the node
            // around it.
            charge(kNodeCost);
            return Value(std::make_shared<Date>(ms));
        }
        case A0_XML_DOCUMENT: {
            charge(kNodeCost);
            std::uint32_t n = u32();
            return Value(std::make_shared<XmlText>(NodeKind::XmlDocument, text0(n)));
        }
        // Switches format for this one value. It fills the AMF3 tables, while depth and budget go
        // on counting.
        case A0_AVMPLUS: return amf3();
        default: --pos; fail("unknown AMF0 marker " + std::to_string(m));
        }
    }
};

// Keeps a view and not a copy, so the bytes must outlive the reader.
AmfReader::AmfReader(std::string_view bytes) : impl_(new Impl) {
    impl_->in = bytes;
    impl_->limit = amfValueLimit(bytes.size());
}
AmfReader::~AmfReader() { delete impl_; }

namespace {
// Runs one read and turns a Failure into an AmfError. The cursor goes back to where the read
// began, but table entries and budget spent by the failed read remain.
template <class F>
auto guarded(AmfReader::Impl* impl, F&& f) -> AmfResult<decltype(f())> {
    std::size_t start = impl->pos;
    try {
        return f();
    } catch (const Failure& e) {
        impl->pos = start;
        // Zero is right because reads start here at the outermost level, and a failed Depth
        // constructor leaves its count behind.
        impl->depth = 0;
        return AmfError{e.message, e.offset};
    }
}
}  // namespace

AmfResult<Value> AmfReader::readAmf0() { return guarded(impl_, [&] { return impl_->amf0(); }); }
AmfResult<Value> AmfReader::readAmf3() { return guarded(impl_, [&] { return impl_->amf3(); }); }
// Restarts all numbering at 0. The parallel tables must be cleared together, or indexes would no
// longer match. Position and spent budget stay, since the limit covers the whole input.
void AmfReader::resetTables() {
    impl_->strings.clear();
    impl_->objects.clear();
    impl_->objectDone.clear();
    impl_->weights.clear();
    impl_->traits.clear();
    impl_->objects0.clear();
    impl_->objects0Done.clear();
    impl_->weights0.clear();
}
std::size_t AmfReader::offset() const { return impl_->pos; }
std::size_t AmfReader::remaining() const { return impl_->left(); }
AmfResult<std::uint8_t> AmfReader::readU8() { return guarded(impl_, [&] { return impl_->u8(); }); }
AmfResult<std::uint16_t> AmfReader::readU16() { return guarded(impl_, [&] { return impl_->u16(); }); }
AmfResult<std::uint32_t> AmfReader::readU32() { return guarded(impl_, [&] { return impl_->u32(); }); }
AmfResult<std::string> AmfReader::readUtf8() { return guarded(impl_, [&] { return impl_->utf8(); }); }

namespace {
template <class Read>
AmfResult<Value> decodeWhole(std::string_view bytes, Read read) {
    AmfReader r(bytes);
    auto v = read(r);
    // One value must fill the input exactly. The offset given is that of the first unread byte.
    if (v && r.remaining() != 0) return AmfError{"trailing bytes after the value", r.offset()};
    return v;
}
}  // namespace

AmfResult<Value> decodeAmf3(std::string_view bytes) {
    return decodeWhole(bytes, [](AmfReader& r) { return r.readAmf3(); });
}
AmfResult<Value> decodeAmf0(std::string_view bytes) {
    return decodeWhole(bytes, [](AmfReader& r) { return r.readAmf0(); });
}

// ---------------------------------------------------------------- writing

struct AmfWriter::Impl {
    std::string out;
    std::unordered_map<std::string, std::uint32_t> strings;
    // Keyed by address: the same node met again becomes a reference, while an equal but separate
    // node is written in full.
    std::unordered_map<const Node*, std::uint32_t> objects;
    std::map<std::string, std::uint32_t> traits;
    std::unordered_map<const Node*, std::uint16_t> objects0;
    int depth = 0;

    void u8(std::uint8_t v) { out.push_back(char(v)); }
    void u16(std::uint16_t v) {
        u8(std::uint8_t(v >> 8));
        u8(std::uint8_t(v));
    }
    void u32(std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) u8(std::uint8_t(v >> s));
    }
    void f64(double d) {
        std::uint64_t v = std::bit_cast<std::uint64_t>(d);
        for (int s = 56; s >= 0; s -= 8) u8(std::uint8_t(v >> s));
    }
    // Keeps the low 29 bits, so -1 goes out as four FF bytes. 300 takes two bytes: 300 >> 7 is 2,
    // giving 82, and the low seven bits give 2C.
    void u29(std::uint32_t v) {
        v &= 0x1FFFFFFF;
        if (v < 0x80) {
            u8(std::uint8_t(v));
        } else if (v < 0x4000) {
            u8(std::uint8_t(v >> 7 | 0x80));
            u8(std::uint8_t(v & 0x7F));
        } else if (v < 0x200000) {
            u8(std::uint8_t(v >> 14 | 0x80));
            u8(std::uint8_t((v >> 7 & 0x7F) | 0x80));
            u8(std::uint8_t(v & 0x7F));
        } else {
            // The last byte carries 8 bits instead of 7, hence shifts of 22, 15 and 8 here against
            // multiples of 7 above.
            u8(std::uint8_t(v >> 22 | 0x80));
            u8(std::uint8_t((v >> 15 & 0x7F) | 0x80));
            u8(std::uint8_t((v >> 8 & 0x7F) | 0x80));
            u8(std::uint8_t(v));
        }
    }
    void string3(const std::string& s) {
        if (s.empty()) {
            // An inline string of length 0. It is not entered in the table, which keeps the
            // numbering equal to the reader's.
            u8(0x01);
            return;
        }
        if (auto it = strings.find(s); it != strings.end()) {
            u29(it->second << 1);
            return;
        }
        std::uint32_t idx = std::uint32_t(strings.size());
        strings.emplace(s, idx);
        u29(std::uint32_t(s.size()) << 1 | 1);
        out += s;
    }
    // Writes a reference and returns true when the node was written before.
    bool ref3(const Node* n) {
        if (auto it = objects.find(n); it != objects.end()) {
            u29(it->second << 1);
            return true;
        }
        // Registered before the contents are written, so a node that contains itself meets its own
        // entry and the recursion ends. The third node gets index 2 and is repeated as header 04.
        std::uint32_t idx = std::uint32_t(objects.size());
        objects.emplace(n, idx);
        return false;
    }
    static bool fitsInt29(double d) {
        return d >= kAmf3IntMin && d <= kAmf3IntMax && std::trunc(d) == d && !(d == 0 && std::signbit(d));
    }

    void amf3(const Value& v) {
        // Too deep a value is replaced by null, so the output stays well formed and writing goes
        // on. This path must undo the count itself. AMF0 and AMF3 nesting share the counter.
        if (++depth > kMaxAmfDepth * 4) {
            --depth;
            u8(A3_NULL);
            return;
        }
        write3(v);
        --depth;
    }
    void write3(const Value& v) {
        if (v.isUndefined()) return u8(A3_UNDEFINED);
        if (v.isBool()) return u8(v.asBool() ? A3_TRUE : A3_FALSE);
        if (v.isInteger()) {
            std::int32_t i = v.asInteger();
            // u29() would cut the upper bits of an integer outside this range, so such a number is
            // sent as a double.
            if (i >= kAmf3IntMin && i <= kAmf3IntMax) {
                u8(A3_INTEGER);
                return u29(std::uint32_t(i));
            }
            u8(A3_DOUBLE);
            return f64(i);
        }
        if (v.isDouble()) {
            u8(A3_DOUBLE);
            return f64(v.asNumber());
        }
        if (v.isString()) {
            u8(A3_STRING);
            return string3(v.asString());
        }
        auto n = v.node();
        // A value that is none of the kinds above and has no node is null.
        if (!n) return u8(A3_NULL);
        switch (n->kind) {
        case NodeKind::Date: {
            u8(A3_DATE);
            if (ref3(n.get())) return;
            // A date has no length, so the header is just the bit that says it is written out
            // here.
            u29(1);
            return f64(static_cast<const Date&>(*n).millis);
        }
        case NodeKind::Xml:
        case NodeKind::XmlDocument: {
            u8(n->kind == NodeKind::Xml ? A3_XML : A3_XML_DOC);
            if (ref3(n.get())) return;
            const auto& t = static_cast<const XmlText&>(*n).text;
            u29(std::uint32_t(t.size()) << 1 | 1);
            out += t;
            return;
        }
        case NodeKind::ByteArray: {
            u8(A3_BYTE_ARRAY);
            if (ref3(n.get())) return;
            const auto& b = static_cast<const ByteArray&>(*n).bytes;
            u29(std::uint32_t(b.size()) << 1 | 1);
            out += b;
            return;
        }
        case NodeKind::Array: {
            u8(A3_ARRAY);
            if (ref3(n.get())) return;
            const auto& a = static_cast<const Array&>(*n);
            u29(std::uint32_t(a.dense.size()) << 1 | 1);
            for (const auto& [k, val] : a.associative) {
                // An empty name would end the named part early, and the reader would take what
                // follows for dense items.
                if (k.empty()) continue;
                string3(k);
                amf3(val);
            }
            string3("");
            for (const auto& val : a.dense) amf3(val);
            return;
        }
        case NodeKind::Object: {
            u8(A3_OBJECT);
            if (ref3(n.get())) return;
            const auto& o = static_cast<const Object&>(*n);
            std::vector<std::string> sealed;
            std::vector<Value> sealedValues;
            std::vector<const std::pair<std::string, Value>*> dynamicMembers;
            // With a record, its current fields are sent and the object's own members are ignored.
            // All of them go out as sealed members.
            if (o.record) {
                sealed = o.record->fieldNames();
                for (const auto& name : sealed) sealedValues.push_back(o.record->getField(name));
            } else {
                // The members may be fewer than the sealed count says, so the smaller number is
                // used.
                std::size_t count = std::min(o.sealedCount, o.members.size());
                for (std::size_t i = 0; i < o.members.size(); ++i) {
                    if (i < count) {
                        sealed.push_back(o.members[i].first);
                        sealedValues.push_back(o.members[i].second);
                    } else {
                        dynamicMembers.push_back(&o.members[i]);
                    }
                }
            }
            // Members beyond the sealed ones force the dynamic form even if the flag is off: three
            // members with a sealed count of 2 send the third as a dynamic one.
            bool dynamic = o.record ? false : (o.dynamic || !dynamicMembers.empty());
            // The key joins class name, form and sealed names with zero bytes, such as "A", "d",
            // "x". One class with two different sealed lists therefore gets two traits entries.
            std::string key = o.className + '\0' + (dynamic ? "d" : "s");
            for (const auto& s : sealed) key += '\0' + s;
            if (auto it = traits.find(key); it != traits.end()) {
                u29(it->second << 2 | 1);
            } else {
                traits.emplace(key, std::uint32_t(traits.size()));
                // The lowest two bits say that both object and traits are written out here. Two
                // sealed names without dynamic members give 2 << 4 | 3 = 23 in hex.
                u29(std::uint32_t(sealed.size()) << 4 | (dynamic ? 8 : 0) | 3);
                string3(o.className);
                for (const auto& s : sealed) string3(s);
            }
            // Sealed values carry no names, so they must follow in exactly the order of the names
            // in the traits.
            for (const auto& val : sealedValues) amf3(val);
            if (dynamic) {
                for (const auto* m : dynamicMembers) {
                    // An empty name is the end mark of the dynamic members, so a member with that
                    // name is left out.
                    if (m->first.empty()) continue;
                    string3(m->first);
                    amf3(m->second);
                }
                string3("");
            }
            return;
        }
        case NodeKind::Dictionary: {
            u8(A3_DICTIONARY);
            if (ref3(n.get())) return;
            const auto& d = static_cast<const Dictionary&>(*n);
            u29(std::uint32_t(d.entries.size()) << 1 | 1);
            u8(d.weakKeys ? 1 : 0);
            for (const auto& [k, val] : d.entries) {
                amf3(k);
                amf3(val);
            }
            return;
        }
        case NodeKind::Vector: {
            const auto& vec = static_cast<const Vector&>(*n);
            u8(vec.type == VectorType::Int ? A3_VECTOR_INT
               : vec.type == VectorType::Uint ? A3_VECTOR_UINT
               : vec.type == VectorType::Double ? A3_VECTOR_DOUBLE : A3_VECTOR_OBJECT);
            if (ref3(n.get())) return;
            u29(std::uint32_t(vec.items.size()) << 1 | 1);
            // The flag, then the type name for object vectors, then the items: the reader expects
            // this order.
            u8(vec.fixed ? 1 : 0);
            if (vec.type == VectorType::Object) string3(vec.typeName);
            for (const auto& item : vec.items) {
                switch (vec.type) {
                case VectorType::Int: u32(std::uint32_t(std::int32_t(item.asNumber()))); break;
                // Goes through a 64-bit integer because converting a negative double straight to
                // unsigned is undefined. This way -1 becomes 4294967295.
                case VectorType::Uint: u32(std::uint32_t(std::int64_t(item.asNumber()))); break;
                case VectorType::Double: f64(item.asNumber()); break;
                case VectorType::Object: amf3(item); break;
                }
            }
            return;
        }
        }
    }

    // ---- AMF0
    void utf8(std::string_view s) {
        // The length field has 16 bits, so longer text is cut to 65535 bytes. String values above
        // that size use the long form in write0() and are not cut.
        std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
        u16(std::uint16_t(n));
        out.append(s.substr(0, n));
    }
    bool ref0(const Node* n) {
        if (auto it = objects0.find(n); it != objects0.end()) {
            u8(A0_REFERENCE);
            u16(it->second);
            return true;
        }
        // A reference has a 16-bit index. Once the table is full, further nodes are not recorded,
        // and a repeated one is written in full again.
        if (objects0.size() < 0xFFFF) objects0.emplace(n, std::uint16_t(objects0.size()));
        return false;
    }
    void amf0(const Value& v) {
        if (++depth > kMaxAmfDepth * 4) {
            --depth;
            u8(A0_NULL);
            return;
        }
        write0(v);
        --depth;
    }
    void pairs0(const std::vector<std::pair<std::string, Value>>& members) {
        for (const auto& [k, val] : members) {
            if (k.empty()) continue;
            utf8(k);
            amf0(val);
        }
        // An empty name followed by the end marker closes the list: 00 00 09.
        utf8("");
        u8(A0_OBJECT_END);
    }
    void write0(const Value& v) {
        if (v.isUndefined()) return u8(A0_UNDEFINED);
        if (v.isBool()) {
            u8(A0_BOOLEAN);
            return u8(v.asBool() ? 1 : 0);
        }
        // AMF0 has one number type, so integers go out as doubles too.
        if (v.isNumber()) {
            u8(A0_NUMBER);
            return f64(v.asNumber());
        }
        if (v.isString()) {
            const auto& s = v.asString();
            if (s.size() > 0xFFFF) {
                u8(A0_LONG_STRING);
                u32(std::uint32_t(s.size()));
                out += s;
                return;
            }
            u8(A0_STRING);
            return utf8(s);
        }
        auto n = v.node();
        if (!n) return u8(A0_NULL);
        switch (n->kind) {
        case NodeKind::Date:
            // Dates and XML texts skip ref0(), because the reader gives them no index; registering
            // them would shift all later references.
            u8(A0_DATE);
            f64(static_cast<const Date&>(*n).millis);
            return u16(0);
        case NodeKind::Xml:
        case NodeKind::XmlDocument: {
            // Both kinds of XML become an XML document here, so the difference between them is
            // lost in AMF0.
            const auto& t = static_cast<const XmlText&>(*n).text;
            u8(A0_XML_DOCUMENT);
            u32(std::uint32_t(t.size()));
            out += t;
            return;
        }
        case NodeKind::Object: {
            if (ref0(n.get())) return;
            // Past the reference table a back reference cannot be sent.
            if (v.isWeak() && objects0.size() >= 0xFFFF) return u8(A0_NULL);
            const auto& o = static_cast<const Object&>(*n);
            // Holds the record's fields in the form that pairs0() takes; it stays empty for an
            // object without a record.
            std::vector<std::pair<std::string, Value>> members;
            if (o.record)
                for (const auto& name : o.record->fieldNames()) members.emplace_back(name, o.record->getField(name));
            if (o.className.empty()) {
                u8(A0_OBJECT);
            } else {
                u8(A0_TYPED_OBJECT);
                utf8(o.className);
            }
            return pairs0(o.record ? members : o.members);
        }
        case NodeKind::Array: {
            if (ref0(n.get())) return;
            // ref0() has found no entry and the table is full. A weak value may point to a node
            // still being written, so writing its contents could go round in a circle; null is
            // sent instead.
            if (v.isWeak() && objects0.size() >= 0xFFFF) return u8(A0_NULL);
            const auto& a = static_cast<const Array&>(*n);
            if (a.associative.empty()) {
                u8(A0_STRICT_ARRAY);
                u32(std::uint32_t(a.dense.size()));
                for (const auto& val : a.dense) amf0(val);
                return;
            }
            // Named entries need the pair form, where dense items are named by index: two items
            // and "x" go out as "0", "1", "x" with a count of 3.
            u8(A0_ECMA_ARRAY);
            u32(std::uint32_t(a.dense.size() + a.associative.size()));
            std::vector<std::pair<std::string, Value>> members;
            for (std::size_t i = 0; i < a.dense.size(); ++i) members.emplace_back(std::to_string(i), a.dense[i]);
            // The named entries come after the indexes, because the reader stops adding to the
            // dense part at the first other name.
            members.insert(members.end(), a.associative.begin(), a.associative.end());
            return pairs0(members);
        }
        case NodeKind::ByteArray:
        case NodeKind::Dictionary:
        case NodeKind::Vector:
            // No AMF0 form: switched to AMF3.
            u8(A0_AVMPLUS);
            return amf3(v);
        }
    }
};

AmfWriter::AmfWriter() : impl_(new Impl) {}
AmfWriter::~AmfWriter() { delete impl_; }
void AmfWriter::writeAmf0(const Value& v) { impl_->amf0(v); }
void AmfWriter::writeAmf3(const Value& v) { impl_->amf3(v); }
// Writes the whole value as AMF3 behind the switch marker, even kinds such as objects and arrays
// that have an AMF0 form.
void AmfWriter::writeAmf0SwitchedToAmf3(const Value& v) {
    impl_->u8(A0_AVMPLUS);
    impl_->amf3(v);
}
// Leaves the bytes written so far alone. The reader must reset at the same point, or later
// references would lead to the wrong entries.
void AmfWriter::resetTables() {
    impl_->strings.clear();
    impl_->objects.clear();
    impl_->traits.clear();
    impl_->objects0.clear();
}
void AmfWriter::writeU8(std::uint8_t v) { impl_->u8(v); }
void AmfWriter::writeU16(std::uint16_t v) { impl_->u16(v); }
void AmfWriter::writeU32(std::uint32_t v) { impl_->u32(v); }
void AmfWriter::writeUtf8(std::string_view s) { impl_->utf8(s); }
// Adds no marker and no length, so the caller must supply whatever the format needs.
void AmfWriter::writeRaw(std::string_view s) { impl_->out.append(s); }
const std::string& AmfWriter::bytes() const { return impl_->out; }
// Moves the bytes out but keeps the tables; call resetTables() too before writing an independent
// message.
std::string AmfWriter::take() { return std::move(impl_->out); }

// A fresh writer for each call, so references start at 0 and the result can be decoded by itself.
std::string encodeAmf3(const Value& value) {
    AmfWriter w;
    w.writeAmf3(value);
    return w.take();
}
std::string encodeAmf0(const Value& value) {
    AmfWriter w;
    w.writeAmf0(value);
    return w.take();
}

}  // namespace rt::remoting
