#pragma once
// Whether a setting names a server: an http:// or https:// address with a
// host (and optional port), with no blanks or control characters. A
// relative file name or another scheme is no server address, so a setting
// checked with this can never make a server call read a local file.

#include <string>

namespace rt {

bool isServerAddress(const std::string& text);

}  // namespace rt
