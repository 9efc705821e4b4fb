/*
 * Splits text into a queue of tokens that decoders then take or peek at one by one. tokenize()
 * first decodes everything to code points, then readToken() skips what is ignored and picks a
 * reader by the next character. The readers share a cursor: ch_ is the character under
 * examination, loc_ stands one past it, and a reader that succeeds leaves ch_ on the first
 * character it did not use. Faults go through softError() and hardError(); a lenient tokenizer
 * reads on after the first kind and ends quietly after the second, keeping the tokens read so far.
 */
#include "serialization/Tokenizer.hpp"

#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/data/Utf8.hpp"

namespace serialization {

namespace {

constexpr std::u32string_view kOperators = U",{}][>*=:";
// '.' and '>' are not in this set, so with it alone "a.b>c" reads as one name.
constexpr std::u32string_view kSharedDelimiters = U"{}[](),; =:\n\r\t\"+-/*";

bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isHexDigit(char32_t c) { return isDigit(c) || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f'); }
// A semicolon separates like a blank.
bool isWhite(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U';'; }

int hexValue(char32_t c) {
    if (isDigit(c)) return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    return static_cast<int>(c - U'A') + 10;
}

// A byte that does not decode becomes one U+FFFD; HampsterParseError::at() steps the same way, so
// positions agree.
std::u32string decodeText(std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto c = rt::utf8::decode(text, pos)) {
            chars += *c;
        } else {
            chars += U'\uFFFD';
            ++pos;
        }
    }
    return chars;
}

std::string encode(std::u32string_view chars) {
    std::string out;
    for (char32_t c : chars) rt::utf8::append(out, c);
    return out;
}

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The four hexadecimal digits at raw[at], or nothing (with the error text)
// when they are missing or faulty.
std::optional<char32_t> hexCode(std::u32string_view raw, std::size_t at, std::string* failure) {
    if (at + 4 > raw.size()) {
        *failure = "Unexpected end of input.  Expecting 4 hex digits after \\u.";
        return std::nullopt;
    }
    char32_t code = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        if (!isHexDigit(raw[k])) {
            *failure = "Excepted a hex digit, but found: " + encode(raw.substr(k, 1));
            return std::nullopt;
        }
        code = code * 16 + static_cast<char32_t>(hexValue(raw[k]));
    }
    return code;
}

} // namespace

HampsterParseError HampsterParseError::at(std::string_view text, std::size_t location, std::string message) {
    // The byte where the character under examination starts, counted as
    // decodeText() counts characters.
    const std::size_t index = location > 0 ? location - 1 : 0;
    std::size_t offset = 0;
    // For "é=" and location 2 the loop takes one step, over two bytes, giving offset 2.
    for (std::size_t k = 0; k < index && offset < text.size(); ++k)
        if (!rt::utf8::decode(text, offset)) ++offset;
    HampsterParseError error;
    static_cast<rt::DataError&>(error) = rt::DataError::at(text, offset, std::move(message));
    error.location = location;
    error.text = std::string(text);
    return error;
}

rt::Result<void, HampsterParseError> Tokenizer::tokenize(std::string_view text) {
    tokens.clear();
    error_.reset();
    stopped_ = false;
    text_ = std::string(text);
    chars_ = decodeText(text);
    loc_ = 0;
    nextChar();
    for (;;) {
        const Step step = readToken();
        if (step == Step::Token) continue;
        // A strict failure discards every token. error_ is set by then, because each failing path
        // ends in hardError().
        if (step == Step::Failed && !lenient()) {
            tokens.clear();
            return *error_;
        }
        break;
    }
    completeStream();
    return {};
}

std::optional<Token> Tokenizer::getNextToken() {
    if (tokens.empty()) return std::nullopt;
    Token token = std::move(tokens.front());
    tokens.pop_front();
    return token;
}

// n = 0 is the token getNextToken() would return. The pointer is valid until that token is taken
// or the queue is rebuilt.
const Token* Tokenizer::lookUpNextToken(std::size_t n) const {
    return n < tokens.size() ? &tokens[n] : nullptr;
}

std::string Tokenizer::unescapeString(std::u32string_view raw, std::optional<std::string>* failure) {
    std::u32string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char32_t c = raw[i];
        if (c != U'\\' || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const char32_t next = raw[++i];
        switch (next) {
        case U'"': out += U'"'; break;
        case U'\\': out += U'\\'; break;
        case U'n': out += U'\n'; break;
        case U'r': out += U'\r'; break;
        case U't': out += U'\t'; break;
        case U'f': out += U'\f'; break;
        case U'b': out += U'\b'; break;
        case U'/': out += U'/'; break;
        case U'u': {
            std::string problem;
            auto code = hexCode(raw, i + 1, &problem);
            if (!code) {
                if (failure && !*failure) *failure = problem;
                out += U"\\u";  // kept as written
                break;
            }
            // i moves to the last digit; the loop's own ++i steps past it.
            i += 4;
            // A pair of escaped UTF-16 halves is one character; a lone half
            // has no UTF-8 form.
            if (isHighSurrogate(*code) && raw.substr(i + 1, 2) == U"\\u") {
                std::string ignored;
                auto low = hexCode(raw, i + 3, &ignored);
                if (low && isLowSurrogate(*low)) {
                    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    out += 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    i += 6;
                    break;
                }
            }
            out += (isHighSurrogate(*code) || isLowSurrogate(*code)) ? U'\uFFFD' : *code;
            break;
        }
        default:
            out += U'\\';
            out += next;
        }
    }
    return encode(out);
}

bool Tokenizer::isNameDelimiter(char32_t c) const {
    return kSharedDelimiters.find(c) != std::u32string_view::npos;
}

void Tokenizer::nextChar() {
    ch_ = loc_ < chars_.size() ? chars_[loc_] : kEnd;
    ++loc_;
}

Tokenizer::Step Tokenizer::readToken() {
    if (!skipIgnored()) return Step::Failed;
    if (ch_ == kEnd) return Step::End;
    if (kOperators.find(ch_) != std::u32string_view::npos) {
        // The view points at ch_, so the token is made before nextChar() overwrites it.
        tokens.emplace_back(Token::OPERATOR, encode(std::u32string_view(&ch_, 1)));
        nextChar();
        return Step::Token;
    }
    if (ch_ == U'"') return readString() ? Step::Token : Step::Failed;
    if (isLetter(ch_)) {
        readName();
        return Step::Token;
    }
    if (isDigit(ch_) || ch_ == U'-') return readNumber() ? Step::Token : Step::Failed;
    hardError("Unexpected " + encode(std::u32string_view(&ch_, 1)) + " encountered");
    return Step::Failed;
}

bool Tokenizer::skipIgnored() {
    std::size_t before;
    // Blanks and comments may alternate, so passes repeat until one moves nothing.
    do {
        before = loc_;
        while (isWhite(ch_)) nextChar();
        if (skipsComments() && !skipComment()) return false;
    } while (before != loc_);
    return true;
}

// Returns true with nothing consumed unless ch_ is '/'. A lenient tokenizer passes over a '/' that
// opens no comment.
bool Tokenizer::skipComment() {
    if (ch_ != U'/') return true;
    nextChar();
    if (ch_ == U'/') {
        do {
            nextChar();
        } while (ch_ != U'\n' && ch_ != kEnd);
        nextChar();
        return true;
    }
    if (ch_ == U'*') {
        nextChar();
        for (;;) {
            if (ch_ == U'*') {
                nextChar();
                if (ch_ == U'/') {
                    nextChar();
                    return true;
                }
            } else {
                nextChar();
            }
            if (ch_ == kEnd) return softError("Multi-line comment not closed");
        }
    }
    const std::string found = ch_ == kEnd ? std::string() : encode(std::u32string_view(&ch_, 1));
    return softError("Unexpected " + found + " encountered (expecting '/' or '*' )");
}

bool Tokenizer::readString() {
    // loc_ stands one past the opening quote, where the raw text begins.
    const std::size_t start = loc_;
    std::size_t from = start;
    std::size_t close;
    for (;;) {
        close = chars_.find(U'"', from);
        // loc_ has not moved, so this error points at the opening quote.
        if (close == std::u32string::npos) return hardError("Unterminated string literal");
        // An odd run of backslashes escapes the quote: after a\" (one) the search goes on, after
        // a\\" (two) it ends.
        std::size_t backslashes = 0;
        for (std::size_t k = close; k > start && chars_[k - 1] == U'\\'; --k) ++backslashes;
        if (backslashes % 2 == 0) break;
        from = close + 1;
    }
    std::optional<std::string> failure;
    std::string value = unescapeString(std::u32string_view(chars_).substr(start, close - start), &failure);
    if (failure && !softError(*failure)) return false;
    tokens.emplace_back(Token::STRING, std::move(value));
    loc_ = close + 1;
    nextChar();
    return true;
}

// Collects the number's text, then converts it. No separator is required after it, so "12abc"
// gives the number 12 and the name abc.
bool Tokenizer::readNumber() {
    std::string number;
    auto takeDigits = [&] {
        while (isDigit(ch_)) {
            number += static_cast<char>(ch_);
            nextChar();
        }
    };
    if (ch_ == U'-') {
        number += '-';
        nextChar();
    }
    if (!isDigit(ch_) && !softError("Expecting a digit")) return false;
    if (ch_ == U'0') {
        // "0x" is refused (the tokenizer is always strict): the 0 ends the
        // number and the x starts a name.
        number += '0';
        nextChar();
        // When lenient the 0 stands alone: "07" gives 0 and then 7.
        if (isDigit(ch_) && !softError("A digit cannot immediately follow 0")) return false;
    } else {
        takeDigits();
    }
    if (ch_ == U'.') {
        number += '.';
        nextChar();
        if (!isDigit(ch_) && !softError("Expecting a digit")) return false;
        takeDigits();
    }
    if (ch_ == U'e' || ch_ == U'E') {
        number += 'e';
        nextChar();
        if (ch_ == U'+' || ch_ == U'-') {
            number += static_cast<char>(ch_);
            nextChar();
        }
        if (!isDigit(ch_) && !softError("Scientific notation number needs exponent value")) return false;
        takeDigits();
    }
    const double value = rt::toNumber(number);
    // Stops even a lenient tokenizer, so a NUMBER token made here holds a finite value.
    if (!std::isfinite(value)) return hardError("Number " + rt::numberToString(value) + " is not valid!");
    tokens.emplace_back(Token::NUMBER, value);
    return true;
}

void Tokenizer::readName() {
    std::u32string name;
    while (ch_ != kEnd && !isNameDelimiter(ch_)) {
        name += ch_;
        nextChar();
    }
    const std::string text = encode(name);
    // The match is exact: "True" is an identifier.
    if (text == Token::TRUE) {
        tokens.emplace_back(Token::KEYWORD, true);
    } else if (text == Token::FALSE) {
        tokens.emplace_back(Token::KEYWORD, false);
    } else if (text == Token::NULL_WORD) {
        tokens.emplace_back(Token::KEYWORD, nullptr);
    } else {
        tokens.emplace_back(Token::IDENTIFIER, text);
    }
}

// True tells the caller to carry on, false to give up.
bool Tokenizer::softError(std::string message) {
    if (lenient()) return true;
    return hardError(std::move(message));
}

// Returns false in either mode; lenient mode records no error, so tokenize() succeeds with what it
// has.
bool Tokenizer::hardError(std::string message) {
    if (!lenient()) error_ = HampsterParseError::at(text_, loc_, std::move(message));
    return false;
}

// Inserts "=" and null after a name followed by another name, by "}" or by nothing: "a b=1"
// becomes a = null b = 1. A name before "{" or another token is left alone.
void HampsterTokenizer::completeStream() {
    // A bare name stands for the name with the value none.
    std::deque<Token> completed;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Copied, not moved: the tests below still read tokens, and a separate queue keeps its
        // indexes steady.
        completed.push_back(tokens[i]);
        if (!tokens[i].is(Token::IDENTIFIER)) continue;
        const Token* next = lookUpNextToken(i + 1);
        if (!next || next->is(Token::IDENTIFIER) || next->isOperator(Token::RIGHT_BRACE)) {
            completed.emplace_back(Token::OPERATOR, Token::EQUAL);
            completed.emplace_back(Token::KEYWORD, nullptr);
        }
    }
    tokens = std::move(completed);
}

} // namespace serialization
