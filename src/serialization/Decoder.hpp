#pragma once
// The decoders of the system's own text formats. Each is constructed on a
// text, tokenizes and decodes it at once, and hands the result out through
// getValue(); a reading that failed leaves the value null and says why.
//
// Values are JSON values (rt::json::Value): a hamster node is an object
// whose entries hold texts, numbers, true, false or null for named values
// and lists of child nodes for named blocks, the shape of the parsed-XML
// model; the ads list is a list of texts.

#include <memory>
#include <optional>
#include <string_view>

#include "runtime/data/Json.hpp"
#include "runtime/data/Result.hpp"
#include "serialization/HampsterParseError.hpp"
#include "serialization/Tokenizer.hpp"

namespace serialization {

class Decoder {
public:
    virtual ~Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const rt::json::Value& getValue() const { return value_; }

protected:
    explicit Decoder(std::unique_ptr<Tokenizer> tokenizer) : tokenizer_(std::move(tokenizer)) {}

    // Moves on to the next token of the stream; false when none is left.
    bool nextToken();
    const Token* lookUp(std::size_t n = 0) const { return tokenizer_->lookUpNextToken(n); }

    std::unique_ptr<Tokenizer> tokenizer_;
    std::optional<Token> token_;
    rt::json::Value value_;
};

class HampsterDecoder final : public Decoder {
public:
    // Blocks nested deeper than this are refused, so that no later walk over
    // the value (copying, comparing, writing) can run out of stack.
    static constexpr int kMaxDepth = rt::json::kMaxDepth;

    explicit HampsterDecoder(std::string_view text);

    bool ok() const { return !error_; }
    const std::optional<HampsterParseError>& error() const { return error_; }

private:
    void decode(std::string_view text);

    std::optional<HampsterParseError> error_;
};

class AdsDecoder final : public Decoder {
public:
    // Reads the form variable `url` of the form-encoded text (the first one
    // when it is there more than once; an empty list without it) and keeps
    // the names of its ">"-separated list.
    explicit AdsDecoder(std::string_view text);

    bool ok() const { return !error_; }
    // Set when the text is not form-encoded.
    const std::optional<rt::DataError>& error() const { return error_; }

private:
    std::optional<rt::DataError> error_;
};

} // namespace serialization
