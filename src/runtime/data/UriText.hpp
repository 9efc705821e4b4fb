#pragma once
// Percent escapes: the ECMAScript URI functions and form-encoded text
// (application/x-www-form-urlencoded). Texts are UTF-8; escapes stand for
// UTF-8 bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/data/Result.hpp"

namespace rt {

// Every escape resolved. A '%' without two hexadecimal digits after it, or
// escapes that do not spell valid UTF-8 (stray continuation byte, cut-off or
// overlong sequence, surrogate), give an error at the offending '%'.
Result<std::string> decodeURIComponent(std::string_view text);
// Like decodeURIComponent, but an escape of one of ;/?:@&=+$,# stays as written.
Result<std::string> decodeURI(std::string_view text);

// Every byte outside A-Z a-z 0-9 - _ . ! ~ * ' ( ) becomes %XX (upper-case
// hexadecimal). Bytes that are not valid UTF-8 are escaped one by one, so
// such a text does not decode back.
std::string encodeURIComponent(std::string_view text);
// Like encodeURIComponent, but also keeps ;/?:@&=+$,#.
std::string encodeURI(std::string_view text);

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x+y%21" -> {("a", "1"), ("b", "x y!")}, in the order written. '+' is
// a space; the value runs from the first '=' to the next '&'; empty pieces
// ("a=1&&b=2", a trailing '&') are skipped. A piece without '=' or a
// malformed escape gives an error.
Result<FormPairs> decodeForm(std::string_view text);
// The reverse: A-Z a-z 0-9 * - . _ stay, a space becomes '+', every other
// byte %XX.
std::string encodeForm(const FormPairs& pairs);

} // namespace rt
