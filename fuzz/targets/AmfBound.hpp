#pragma once
// The property the remote-object targets check beside the sanitizers: a
// decoded value written out as JSON never makes more than the reader's
// budget for that input allows, so no input multiplies what it costs.
#include <cstdint>
#include <cstdlib>

#include "runtime/data/Json.hpp"
#include "runtime/remoting/Amf.hpp"

namespace fuzzbound {

// The JSON nodes of a value, counting stops once past `stop`.
inline std::uint64_t nodes(const rt::json::Value& v, std::uint64_t stop, std::uint64_t seen = 0) {
    ++seen;
    if (v.is_array() || v.is_object())
        for (const auto& item : v) {
            if (seen > stop) break;
            seen = nodes(item, stop, seen);
        }
    return seen;
}

// Aborts when the JSON of one input is larger than its budget allows. A
// value the reader counts once may take two nodes ({"$undefined":true}),
// and an envelope's headers and messages are nodes of their own.
inline void check(const rt::json::Value& written, std::size_t inputBytes) {
    const std::uint64_t allowed = 3 * rt::remoting::amfValueLimit(inputBytes) + 16;
    if (nodes(written, allowed) > allowed) std::abort();
}

} // namespace fuzzbound
