#pragma once
// A remote-object value as JSON, for dumps, traces and readers that take
// JSON: typed objects carry "$class", dates {"$date":MS}, byte arrays
// {"$bytes":"hex"}, XML {"$xml":"text"}, undefined {"$undefined":true},
// dictionaries {"$dict":[[key,value],...]}, vectors {"$vector":[...]};
// an array with an associative part {"$array":[dense...],"$assoc":{...}}.
// A node met twice is written again in full (the reader has counted every
// such repeat against its budget); a back reference (a reference into a
// node that contains it) is {"$cycle":true}.

#include <optional>

#include "runtime/data/Json.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/remoting/AmfValue.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace rt::remoting {

rt::json::Value toJson(const Value& value);
// {"version":N,"headers":[{"name","mustUnderstand","value"}],"messages":[{"target","response","body"}]}
rt::json::Value envelopeToJson(const Envelope& envelope);

// A JSON value as a remote-object value, for calls made from JSON: null,
// booleans, texts, lists (dense arrays) and objects (anonymous objects);
// whole numbers within 32 bits become integers, other numbers doubles.
Value toAmf(const rt::json::Value& value);

// The number a remote value holds, read as rt::readNumber reads JSON: an
// integer or double as it is (LeadingInteger cuts its fraction), a text read
// by `how`; none for anything else and for numbers that are not finite.
std::optional<double> readNumber(const Value& value, NumberReading how = NumberReading::Whole);

}  // namespace rt::remoting
