#pragma once
// Reading and writing AMF0 and AMF3 values, as the published format
// specifications define them, with their reference tables (strings,
// objects, traits in AMF3; objects in AMF0).
//
// Reading outside input never crashes and never allocates more than the
// input can fill: every count is checked against the bytes left, nesting is
// limited, and a malformed or truncated input gives an AmfError.
//
// One input also makes at most a budget of values, tied to its size (see
// AmfBudget). Every value read counts, and a reference counts as all the
// values of what it repeats, so that the tree written out in full (as
// toJson and every other walker does) stays within the budget; an input
// past it is refused like a malformed one, with a message naming its size
// and the limit.
// Objects under an alias of the ClassAliasRegistry also get their record.
// Writing sends integers outside the 29-bit range as doubles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/data/Result.hpp"
#include "runtime/remoting/AmfValue.hpp"

namespace rt::remoting {

struct AmfError {
    std::string message;
    std::size_t offset = 0;
    // "offset 12: message"
    std::string describe() const;
};

template <class T>
using AmfResult = rt::Result<T, AmfError>;

inline constexpr int kMaxAmfDepth = 256;
inline constexpr std::int32_t kAmf3IntMin = -(1 << 28);
inline constexpr std::int32_t kAmf3IntMax = (1 << 28) - 1;

// The budget of values one input may make: `floor` plus `perByte` for each
// byte, and never more than `cap`. A value costs 1; a node (object, array,
// date, ...) 4 more; a member or dictionary entry 1 more; a string, member
// name or byte array 1 more for every 32 bytes it holds. Process-wide; the configuration's "maxAmfValues" sets the
// cap.
struct AmfBudget {
    std::uint64_t perByte = 8;
    std::uint64_t floor = 65536;
    std::uint64_t cap = 1'000'000;
};
AmfBudget amfBudget();
void setAmfBudget(const AmfBudget& budget);
// The limit for an input of that many bytes.
std::uint64_t amfValueLimit(std::size_t inputBytes);

// One whole input holding exactly one value (trailing bytes are an error).
AmfResult<Value> decodeAmf3(std::string_view bytes);
AmfResult<Value> decodeAmf0(std::string_view bytes);

std::string encodeAmf3(const Value& value);
std::string encodeAmf0(const Value& value);

namespace detail {
class Amf3Reader;
class Amf3Writer;
}  // namespace detail

// Cursor-style reading for the envelope: values one after another out of
// one buffer. AMF3 values met through the AMF0 switch marker share one AMF3
// context per AmfReader.
class AmfReader {
public:
    explicit AmfReader(std::string_view bytes);
    ~AmfReader();
    AmfResult<Value> readAmf0();
    AmfResult<Value> readAmf3();
    // Starts a fresh set of reference tables.
    void resetTables();
    std::size_t offset() const;
    std::size_t remaining() const;
    // Raw fields of the envelope.
    AmfResult<std::uint8_t> readU8();
    AmfResult<std::uint16_t> readU16();
    AmfResult<std::uint32_t> readU32();
    AmfResult<std::string> readUtf8();  // u16 length, bytes

    struct Impl;

private:
    Impl* impl_;
};

class AmfWriter {
public:
    AmfWriter();
    ~AmfWriter();
    void writeAmf0(const Value& value);
    void writeAmf3(const Value& value);
    // AMF0 switch marker followed by the AMF3 value.
    void writeAmf0SwitchedToAmf3(const Value& value);
    void resetTables();
    void writeU8(std::uint8_t v);
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    void writeUtf8(std::string_view s);  // u16 length, bytes
    void writeRaw(std::string_view s);
    const std::string& bytes() const;
    std::string take();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace rt::remoting
