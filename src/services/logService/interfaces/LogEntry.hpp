#pragma once
// One log entry as publishers and formatters take it: level, the source's
// package and class, the method and line where it was made (when known),
// an entry number and the values.

#include <optional>
#include <string>

#include "base/ReportValue.hpp"

namespace services::logService::interfaces {

struct LogEntry {
    std::string level;
    std::string package;
    std::string className;
    std::optional<std::string> method;
    std::optional<std::string> line;
    int entryNumber = 0;
    base::ReportValues values;
};

// The package of a qualified class name is the text before "::", its class
// the text after it; a name without "::" is all package.
inline std::string packageOf(const std::string& qualifiedName) {
    const auto sep = qualifiedName.find("::");
    return sep == std::string::npos ? qualifiedName : qualifiedName.substr(0, sep);
}
inline std::string classOf(const std::string& qualifiedName) {
    const auto sep = qualifiedName.find("::");
    return sep == std::string::npos ? std::string() : qualifiedName.substr(sep + 2);
}

} // namespace services::logService::interfaces
