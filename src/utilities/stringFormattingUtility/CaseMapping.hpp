#pragma once
// Simple one-to-one case mapping for the scripts the app's languages use:
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic. Other characters
// map to themselves.

#include <string>
#include <string_view>

namespace utilities::stringFormattingUtility {

char32_t toUpperCase(char32_t c);
char32_t toLowerCase(char32_t c);

std::string toLowerCase(std::string_view text);
// The text with its first character in upper case.
std::string upperFirst(std::string_view text);

} // namespace utilities::stringFormattingUtility
