/*
 * Copies a text from left to right and puts a fixed mask in place of each value that follows a
 * secret name. At each position maskSecrets takes a quoted text or a run of name characters as a
 * possible member name, and only if a colon or equals sign follows does isSecretName decide on
 * masking. After a name that is not secret the scan goes on right behind it, so its value is
 * searched for members as well.
 */
#include "utilities/parserUtility/SecretMask.hpp"

#include <cctype>

namespace utilities::parserUtility {

namespace {

constexpr std::string_view kMask = "***";

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// Where an unquoted value ends.
bool endsBareValue(char c) {
    return c == ',' || c == ';' || c == '}' || c == ']' || c == '&' || c == '"' || c == '<' ||
           std::isspace(static_cast<unsigned char>(c));
}

// The end of the quoted text that starts at text[open] (a double quote):
// the index of its closing quote, or the text's size.
std::size_t closingQuote(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so that \" does not end the quoted text.
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return text.size();
}

} // namespace

bool isSecretName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"password", "passwd", "token", "secret"})
        if (lower.find(word) != std::string::npos) return true;
    // "key" counts only at the end, the other words anywhere: "apiKey" and "tokenId" are secret,
    // "keyboard" is not.
    return lower.ends_with("key");
}

std::string maskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A member name: quoted, or a run of name characters.
        std::size_t nameBegin = i, nameEnd = i, after = i;
        if (text[i] == '"') {
            nameBegin = i + 1;
            nameEnd = closingQuote(text, i);
            // Without a closing quote this is one past the text's size, hence the std::min
            // wherever it is used below.
            after = nameEnd + 1;
        } else if (isNameChar(text[i]) && (i == 0 || !isNameChar(text[i - 1]))) {
            while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
            after = nameEnd;
        } else {
            out += text[i++];
            continue;
        }
        std::size_t j = std::min(after, text.size());
        while (j < text.size() && isBlank(text[j])) ++j;
        const bool member = j < text.size() && (text[j] == ':' || text[j] == '=');
        if (!member || !isSecretName(text.substr(nameBegin, nameEnd - nameBegin))) {
            out.append(text.substr(i, std::min(after, text.size()) - i));
            i = std::min(after, text.size());
            continue;
        }
        ++j;
        while (j < text.size() && isBlank(text[j])) ++j;
        out.append(text.substr(i, j - i));
        if (j < text.size() && text[j] == '"') {
            const std::size_t close = closingQuote(text, j);
            out += '"';
            out += kMask;
            if (close < text.size()) out += '"';
            i = close + 1;
        } else {
            std::size_t end = j;
            while (end < text.size() && !endsBareValue(text[end])) ++end;
            // An empty value gets no mask: "token=&a=1" stays as it is.
            if (end > j) out += kMask;
            i = end;
        }
    }
    return out;
}

} // namespace utilities::parserUtility
