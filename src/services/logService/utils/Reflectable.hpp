#pragma once
// C++ has no reflection: an object that wants its members to show in log
// text lists them itself, in its own order. Members tagged "Transient" are
// left out of the encoder's text.

#include <string>
#include <vector>

namespace services::logService::utils {

struct ReflectedMember {
    std::string name;
    std::string text;                   // the value's plain text form
    std::vector<std::string> metadata;  // tag names, such as "Transient"
};

class IReflectable {
public:
    virtual ~IReflectable() = default;
    // Public variables and readable properties.
    virtual std::vector<ReflectedMember> reflectMembers() const = 0;
};

} // namespace services::logService::utils
