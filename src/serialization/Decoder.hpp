#pragma once
// The decoders of the system's own text formats. Each one's decode() reads
// a whole text and hands back its value, or the error that stopped it.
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

protected:
    explicit Decoder(std::unique_ptr<Tokenizer> tokenizer) : tokenizer_(std::move(tokenizer)) {}

    // Moves on to the next token of the stream; false when none is left.
    bool nextToken();
    const Token* lookUp(std::size_t n = 0) const { return tokenizer_->lookUpNextToken(n); }

    std::unique_ptr<Tokenizer> tokenizer_;
    std::optional<Token> token_;
};

class HampsterDecoder final : public Decoder {
public:
    // Blocks nested deeper than this are refused, so that no later walk over
    // the value (copying, comparing, writing) can run out of stack.
    static constexpr int kMaxDepth = rt::json::kMaxDepth;

    // The node of the text, or the first fault in it.
    static rt::Result<rt::json::Value, HampsterParseError> decode(std::string_view text);

private:
    HampsterDecoder();
    rt::Result<rt::json::Value, HampsterParseError> read(std::string_view text);
};

class AdsDecoder final : public Decoder {
public:
    // Reads the form variable `url` of the form-encoded text (the first one
    // when it is there more than once; an empty list without it) and keeps
    // the names of its ">"-separated list. Fails when the text is not
    // form-encoded.
    static rt::Result<rt::json::Value, rt::DataError> decode(std::string_view text);

private:
    AdsDecoder();
    rt::Result<rt::json::Value, rt::DataError> read(std::string_view text);
};

} // namespace serialization
