#pragma once
// The shared tokenizer of the system's own text formats and its two
// variants. The tokenizer works on characters (the UTF-8 text is decoded
// first; bytes that are not valid UTF-8 read as U+FFFD), so read positions
// and error texts count and show whole characters.
//
// Errors come in two strengths. A hard error (an unexpected character, an
// unterminated string, a number that is not finite) ends the stream in
// every variant; a soft error (a missing digit, a faulty \u escape, a
// comment fault) ends it only where the variant says so. The hamster
// variant turns both into a HampsterParseError and keeps no tokens; the ads
// variant raises nothing and keeps the tokens read before a hard error.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/data/Result.hpp"
#include "serialization/HampsterParseError.hpp"
#include "serialization/Token.hpp"

namespace serialization {

class Tokenizer {
public:
    virtual ~Tokenizer() = default;

    // Reads the whole text into the token stream (which it empties first).
    // Fails when an error of the variant stopped the reading (the stream is
    // then empty); a lenient variant always succeeds.
    rt::Result<void, HampsterParseError> tokenize(std::string_view text);

    // Removes and returns the first token; nothing when the stream is empty.
    std::optional<Token> getNextToken();
    // The token n places ahead, without removing it; null when the stream is
    // shorter.
    const Token* lookUpNextToken(std::size_t n = 0) const;

    // A string's raw text with its escapes resolved. Sets `failure` to the
    // error text of a faulty \u escape, which is then kept as written.
    static std::string unescapeString(std::u32string_view raw, std::optional<std::string>* failure = nullptr);

    // The token stream.
    std::deque<Token> tokens;

protected:
    // Whether c ends a name.
    virtual bool isNameDelimiter(char32_t c) const;
    virtual bool skipsComments() const = 0;
    // Whether soft errors are passed over and hard errors end the stream
    // quietly.
    virtual bool lenient() const = 0;
    // Runs once the whole text is read without error.
    virtual void completeStream() {}

private:
    static constexpr char32_t kEnd = static_cast<char32_t>(-1);
    enum class Step { Token, End, Failed };

    void nextChar();
    Step readToken();
    // Each returns false when reading must stop.
    bool skipIgnored();
    bool skipComment();
    bool readString();
    bool readNumber();
    void readName();
    // Records the error where the variant raises one; true when reading
    // may go on (a soft error of a lenient variant).
    bool softError(std::string message);
    bool hardError(std::string message);

    std::u32string chars_;
    std::string text_;
    std::size_t loc_ = 0;
    char32_t ch_ = kEnd;
    bool stopped_ = false;
    std::optional<HampsterParseError> error_;
};

// Names end at the delimiters "{}[](),; =:", line breaks, tab, the double
// quote, "+", "-", "/" and "*"; comments are skipped; errors throw nothing
// but fail the reading. Bare names get the value none once all is read.
class HampsterTokenizer final : public Tokenizer {
protected:
    bool skipsComments() const override { return true; }
    bool lenient() const override { return false; }
    void completeStream() override;
};

// Names run to the next ">"; only white space is skipped; errors end the
// stream quietly or are passed over.
class AdsTokenizer final : public Tokenizer {
protected:
    bool isNameDelimiter(char32_t c) const override { return c == U'>'; }
    bool skipsComments() const override { return false; }
    bool lenient() const override { return true; }
};

} // namespace serialization
