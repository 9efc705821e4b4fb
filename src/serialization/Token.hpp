/*
 * Pairs a kind, kept as text, with a JSON value, so names, literals and operators travel in one
 * type. An operator holds its character as a string, while a keyword holds the actual true, false
 * or null, so a reader can store its value directly. Kinds are compared by content, not by
 * pointer.
 */
#pragma once
// One token of the system's own text formats: a kind and a value.

#include <string>
#include <string_view>

#include "runtime/data/Json.hpp"

namespace serialization {

class Token {
public:
    using Value = rt::json::Value;

    // Kinds.
    static constexpr const char* IDENTIFIER = "IDENTIFIER";
    static constexpr const char* KEYWORD = "KEYWORD";
    static constexpr const char* STRING = "STRING";
    static constexpr const char* NUMBER = "NUMBER";
    static constexpr const char* OPERATOR = "OPERATOR";
    static constexpr const char* UNKNOWN = "";

    // Keyword words.
    static constexpr const char* TRUE = "true";
    static constexpr const char* FALSE = "false";
    static constexpr const char* NULL_WORD = "null";

    // Operator characters, in the order the tokenizer tests them.
    static constexpr const char* COMMA = ",";
    static constexpr const char* LEFT_BRACE = "{";
    static constexpr const char* RIGHT_BRACE = "}";
    static constexpr const char* RIGHT_BRACKET = "]";
    static constexpr const char* LEFT_BRACKET = "[";
    static constexpr const char* GREATER_THEN = ">";
    static constexpr const char* STAR = "*";
    static constexpr const char* EQUAL = "=";
    static constexpr const char* COLON = ":";

    // Without arguments this makes an UNKNOWN token holding JSON null.
    explicit Token(std::string kind = UNKNOWN, Value value = nullptr)
        : kind_(std::move(kind)), value_(std::move(value)) {}

    const std::string& kind() const { return kind_; }
    void setKind(std::string kind) { kind_ = std::move(kind); }
    const Value& value() const { return value_; }
    void setValue(Value value) { value_ = std::move(value); }

    bool is(std::string_view kind) const { return kind_ == kind; }
    // An OPERATOR token holding that character.
    bool isOperator(std::string_view op) const {
        // The kind is tested first, so a quoted "{" (a STRING) is not taken for a brace;
        // is_string() guards the string reference, since setValue() can store any value under any
        // kind.
        return kind_ == OPERATOR && value_.is_string() && value_.get_ref<const std::string&>() == op;
    }

private:
    std::string kind_;
    Value value_;
};

} // namespace serialization
