#pragma once
// Builds a URL from a base ("http://host" or "http://host/some/path") and
// path segments: each segment is percent-encoded as a URI component and
// joined with "/", so a segment can never add a path step, a query or a
// fragment of its own.

#include <initializer_list>
#include <string>
#include <string_view>

namespace rt {

std::string buildUrl(std::string_view base, std::initializer_list<std::string_view> segments);

} // namespace rt
