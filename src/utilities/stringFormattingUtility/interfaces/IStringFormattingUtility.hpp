#pragma once
// Fourteen text operations without state. Texts are UTF-8; a "blank" is
// the space character alone (tabs and line breaks are not blanks).
// Unlike the other utility interfaces this one does not extend the utility
// contract; the module class implements both.

#include <string>

#include "contracts/InterfaceName.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/data/Result.hpp"

namespace utilities::stringFormattingUtility::interfaces {

class IStringFormattingUtility {
public:
    DORVEL_INTERFACE(IStringFormattingUtility);

    virtual ~IStringFormattingUtility() = default;

    // The text, then the pad count times (nothing for a count of 0 or less).
    virtual std::string rpad(const std::string& text, int count, const std::string& pad = " ") const = 0;
    // Trailing, then leading blanks removed.
    virtual std::string trim(const std::string& text) const = 0;
    // For each entry of the object, in its order, every "[key]" replaced by
    // the entry's value as text.
    virtual std::string replaceWithParameters(const std::string& text, const rt::json::Value& parameters) const = 0;
    // The pad count times, then the text.
    virtual std::string lpad(const std::string& text, int count, const std::string& pad = " ") const = 0;
    virtual bool isEqual(const std::string& a, const std::string& b, bool ignoreCase = false) const = 0;
    // After the first occurrence of the marker; empty when it does not occur.
    virtual std::string stringAfter(const std::string& text, const std::string& marker) const = 0;
    // First character in upper case; with eachWord, that of every piece
    // between blanks (runs of blanks survive).
    virtual std::string capitalize(const std::string& text, bool eachWord = false) const = 0;
    virtual std::string ltrim(const std::string& text) const = 0;
    // Before the first occurrence of the marker; the whole text when it does
    // not occur.
    virtual std::string stringBefore(const std::string& text, const std::string& marker) const = 0;
    // Percent escapes decoded as UTF-8, then every "+" a blank. A malformed
    // escape, or escapes that are not UTF-8, give an error (and a report).
    virtual rt::Result<std::string> decodeEncodedString(const std::string& text) const = 0;
    // Every occurrence of the part removed.
    virtual std::string remove(const std::string& text, const std::string& part) const = 0;
    // Cut at every occurrence of search (left to right, without overlap)
    // and joined with the replacement; an empty search cuts between every
    // two characters.
    virtual std::string replace(const std::string& text, const std::string& search,
                                const std::string& replacement) const = 0;
    virtual std::string rtrim(const std::string& text) const = 0;
    // Every "+" a blank, then the legacy escapes: "%XX" the character of that
    // code (0 to 255), "%uXXXX" that of the 16-bit code; any other "%" stays.
    virtual std::string formatPHPEncodedString(const std::string& text) const = 0;
};

} // namespace utilities::stringFormattingUtility::interfaces

namespace utilities::stringFormattingUtility {
using interfaces::IStringFormattingUtility;
}
