#pragma once
// The text of one value for log output, JSON-like: texts escaped and
// quoted, finite numbers in their shortest form (NaN and the infinities as
// null), lists and records recursively, other objects as their reflected
// members with plain, unquoted values.

#include <string>

#include "base/ReportValue.hpp"

namespace services::logService::utils {

class JSONEncoder {
public:
    std::string convertToString(const base::ReportValue& value) const;

    // The text escaped and in double quotes.
    static std::string quote(const std::string& text);
};

} // namespace services::logService::utils
