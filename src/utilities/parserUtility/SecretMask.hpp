#pragma once
// Passwords, keys and tokens never reach a trace: the parser traces whole
// replies, so before tracing it masks the value of every member whose name
// says it is secret. It understands the member forms of the texts it reads:
// JSON ("token": "abc"), the hamster notation (token = "abc") and form text
// (a=1&token=abc).

#include <string>
#include <string_view>

namespace utilities::parserUtility {

// Whether a member of that name holds a secret (password, token, secret,
// key and names ending in key, any case).
bool isSecretName(std::string_view name);

// The text with the value of each secret member replaced by "***".
std::string maskSecrets(std::string_view text);

} // namespace utilities::parserUtility
