#pragma once
// The error of the hamster text format: a data error (what went wrong, at
// which byte, line and column) that also keeps the format's own error name,
// where the tokenizer's read position stood (one past the character under
// examination, counted in characters; the text's length plus one at its
// end) and the whole text that was read.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/data/Result.hpp"

namespace serialization {

struct HampsterParseError : rt::DataError {
    static constexpr const char* NAME = "HampsterParseError";

    std::string name = NAME;
    std::size_t location = 0;
    std::string text;

    // The error with the read position `location` in `text`; the line and
    // column are those of the character under examination (the first one
    // for location 0, which no read position has).
    static HampsterParseError at(std::string_view text, std::size_t location, std::string message);
};

} // namespace serialization
