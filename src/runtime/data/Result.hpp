#pragma once
// The outcome of reading data text: a value, or an error that says what went
// wrong and where. Readers of outside input (XML, JSON, URI escapes, form
// text) hand back one of these instead of throwing.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace rt {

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

// A value or the error E that prevented it. Other readers (symbol libraries,
// for example) use it with an error type of their own.
template <class T, class E = DataError>
class Result {
public:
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

} // namespace rt
