#pragma once
// The error of the hamster text format: what went wrong, where the
// tokenizer's read position stood (one past the character under
// examination, counted in characters; the text's length plus one at its
// end) and the whole text that was read.

#include <cstddef>
#include <string>

namespace serialization {

struct HampsterParseError {
    static constexpr const char* NAME = "HampsterParseError";

    std::string name = NAME;
    std::string message;
    std::size_t location = 0;
    std::string text;
};

} // namespace serialization
