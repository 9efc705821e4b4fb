#pragma once
// The error of a framework operation that fails: thrown by constructors (a
// second instance of a service class), handed back as a value elsewhere.

#include <stdexcept>
#include <string>

#include "runtime/data/Result.hpp"

namespace base {

class FrameworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string message() const { return what(); }
};

// A value (or nothing, for T = void) on success, the error otherwise.
template <class T = void>
using FrameworkResult = rt::Result<T, FrameworkError>;

} // namespace base
