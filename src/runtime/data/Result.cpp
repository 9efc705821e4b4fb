/*
 * Works out the line and column of an error from its byte offset and formats them for display.
 */
#include "runtime/data/Result.hpp"

#include <algorithm>

#include "runtime/data/Utf8.hpp"

namespace rt {

DataError DataError::at(std::string_view text, std::size_t offset, std::string message) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.find_last_of('\n');
    DataError error;
    error.message = std::move(message);
    error.offset = offset;
    error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    error.column = 1 + utf8::countChars(lineStart == std::string_view::npos ? before : before.substr(lineStart + 1));
    return error;
}

std::string DataError::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

} // namespace rt
