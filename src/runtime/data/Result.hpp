#pragma once
// The one result type of every call that can fail: a value, or an error that
// says what went wrong. Fallible calls hand one of these back instead of
// throwing, of null-or-text pairs and of out-parameters; it is [[nodiscard]],
// so an ignored failure does not compile quietly.
//
// Every error type has a `message` and a `describe()` that leads with what
// locates the fault (a file, a line and column, a statement). The runtime's
// own are below; areas with more to say define their own (ModuleError,
// sql::Error, skins::SkinError, ...) and use Result<T, TheirError>.
// Result<void, E> is the result of a call that has no value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace rt {

// A failure that is only its message.
struct Error {
    std::string message;

    std::string describe() const { return message; }
};

// A file that could not be read, written or used: missing, unreadable, of
// the wrong kind. No line and column: nothing inside the file was read.
struct FileError {
    std::string path;     // the file as the caller named it
    std::string message;  // the reason

    // "path: message", or the message alone when no path is known.
    std::string describe() const { return path.empty() ? message : path + ": " + message; }
};

// Text that was read but does not hold what was asked for.
struct DataError {
    std::string message;
    std::size_t offset = 0;  // byte offset into the text that was read
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, counted in characters

    // An error at `offset` of `text`, with line and column worked out.
    static DataError at(std::string_view text, std::size_t offset, std::string message);

    // "line 3, column 7: message"
    std::string describe() const;
};

// A value or the error E that prevented it.
template <class T, class E = DataError>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only for an ok() result.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only for a failed result.
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// Success, or the error E.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only for a failed result.
    const E& error() const { return *error_; }

private:
    std::optional<E> error_;
};

} // namespace rt
