#pragma once
// A remote-object value as JSON, for dumps, traces and readers that take
// JSON: typed objects carry "$class", dates {"$date":MS}, byte arrays
// {"$bytes":"hex"}, XML {"$xml":"text"}, undefined {"$undefined":true},
// dictionaries {"$dict":[[key,value],...]}, vectors {"$vector":[...]};
// an array with an associative part {"$array":[dense...],"$assoc":{...}}.
// A node met twice is written again in full; a reference back into a node
// still being written is {"$cycle":true}.

#include "runtime/data/Json.hpp"
#include "runtime/remoting/AmfValue.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace rt::remoting {

rt::json::Value toJson(const Value& value);
// {"version":N,"headers":[{"name","mustUnderstand","value"}],"messages":[{"target","response","body"}]}
rt::json::Value envelopeToJson(const Envelope& envelope);

}  // namespace rt::remoting
