#pragma once
// The error of a framework operation that fails: thrown by constructors (a
// second instance of a service class), handed back as a value elsewhere.

#include <optional>
#include <stdexcept>
#include <string>

namespace base {

class FrameworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string message() const { return what(); }
};

// Nothing on success, the error otherwise.
using MaybeError = std::optional<FrameworkError>;

} // namespace base
