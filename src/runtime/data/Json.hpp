#pragma once
// JSON reading and writing. Values are nlohmann::ordered_json, so object
// keys keep the order of the text (and of insertion).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/data/Result.hpp"

namespace rt::json {

using Value = nlohmann::ordered_json;

// Nesting deeper than this is refused, so that no later walk over a value
// (copy, comparison, writing) can run out of stack.
inline constexpr int kMaxDepth = 1000;

// One JSON value; a leading UTF-8 byte-order mark is skipped. Refused with
// an error: malformed text, trailing text, ill-formed UTF-8 in a string, a
// number out of the double range, and nesting deeper than kMaxDepth. A key
// written twice keeps its first place and its last value.
Result<Value> parse(std::string_view text);

// JSON text the way ECMAScript's JSON.stringify writes it: numbers as
// numberToString does (NaN and infinities as null), non-ASCII characters
// as they are, control characters escaped; bytes that are not valid UTF-8
// become U+FFFD. indent 0 writes compactly; 1..10 puts each member on its
// own line indented by that many spaces per level ("key": value).
std::string stringify(const Value& value, int indent = 0);

// A text as a JSON string literal, quoted and escaped as stringify writes it.
std::string quote(std::string_view text);

} // namespace rt::json
