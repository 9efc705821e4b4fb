#include "serialization/Decoder.hpp"

#include <vector>

#include "runtime/data/UriText.hpp"

namespace serialization {

bool Decoder::nextToken() {
    token_ = tokenizer_->getNextToken();
    return token_.has_value();
}

HampsterDecoder::HampsterDecoder() : Decoder(std::make_unique<HampsterTokenizer>()) {}

rt::Result<rt::json::Value, HampsterParseError> HampsterDecoder::decode(std::string_view text) {
    return HampsterDecoder().read(text);
}

rt::Result<rt::json::Value, HampsterParseError> HampsterDecoder::read(std::string_view text) {
    if (auto tokenized = tokenizer_->tokenize(text); !tokenized) return tokenized.error();
    rt::json::Value top = rt::json::Value::object();
    // The blocks being read, innermost last. A child is appended to its
    // list before it is filled; the list does not change while the child is
    // open, so the pointer stays valid.
    std::vector<rt::json::Value*> open{&top};
    while (const Token* next = lookUp()) {
        if (next->isOperator(Token::RIGHT_BRACE)) {
            nextToken();
            open.pop_back();
            // A "}" that closes nothing ends the text; the rest is ignored.
            if (open.empty()) break;
            continue;
        }
        nextToken();
        rt::json::Value& node = *open.back();
        if (!token_->is(Token::IDENTIFIER)) continue;
        const std::string name = token_->value().get<std::string>();
        const Token* after = lookUp();
        if (after && after->isOperator(Token::EQUAL)) {
            nextToken();
            // A value that is not one (a "{" too) is used up and sets nothing.
            if (nextToken() && (token_->is(Token::STRING) || token_->is(Token::NUMBER) || token_->is(Token::KEYWORD)))
                node[name] = token_->value();
        } else if (after && after->isOperator(Token::LEFT_BRACE)) {
            // Tokens keep no read position: the error has none either.
            if (static_cast<int>(open.size()) >= kMaxDepth)
                return HampsterParseError::at(text, 0,
                                              "Blocks nested more than " + std::to_string(kMaxDepth) + " deep");
            nextToken();
            // A name that held a value and now opens a block becomes the block list.
            if (!node.contains(name) || !node[name].is_array()) node[name] = rt::json::Value::array();
            node[name].push_back(rt::json::Value::object());
            open.push_back(&node[name].back());
        }
        // Anything else (a value, another operator, a name followed by ":"
        // or ",") is passed over.
    }
    return top;
}

AdsDecoder::AdsDecoder() : Decoder(std::make_unique<AdsTokenizer>()) {}

rt::Result<rt::json::Value, rt::DataError> AdsDecoder::decode(std::string_view text) { return AdsDecoder().read(text); }

rt::Result<rt::json::Value, rt::DataError> AdsDecoder::read(std::string_view text) {
    auto pairs = rt::decodeForm(text);
    if (!pairs) return pairs.error();
    std::string list;
    for (const auto& [name, value] : *pairs) {
        if (name == "url") {
            list = value;
            break;
        }
    }
    (void)tokenizer_->tokenize(list);  // lenient: keeps what it read before a fault
    rt::json::Value names = rt::json::Value::array();
    while (nextToken())
        if (token_->is(Token::IDENTIFIER)) names.push_back(token_->value());
    return names;
}

} // namespace serialization
