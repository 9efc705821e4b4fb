/*
 * Checks that maskSecrets replaces the values of secret-looking names in JSON, assignment and
 * query texts and leaves the rest as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/parserUtility/SecretMask.hpp"

namespace {

using utilities::parserUtility::maskSecrets;

TEST(SecretMask, MasksSecretMembersOfEveryTextForm) {
    struct Case {
        std::string text;
        std::string masked;
    };
    // An escaped quote does not end a value, and an unclosed one is masked to the end of the text.
    // The bare word token, array items and monkeyId stay, since none is a secret name with a
    // value.
    for (const Case& c : std::vector<Case>{
             {R"({"password": "p\"w", "user": "ann"})", R"({"password": "***", "user": "ann"})"},
             {R"({"sessionToken":42,"apiKey":"k"})", R"({"sessionToken":***,"apiKey":"***"})"},
             {R"(name = "x" secret = "s" token=abc)", R"(name = "x" secret = "***" token=***)"},
             {"a=1&token=abc&b=2", "a=1&token=***&b=2"},
             {R"(["token", "keyboard", {"monkeyId": 1}])", R"(["token", "keyboard", {"monkeyId": 1}])"},
             {"token", "token"},
             {R"({"token":")", R"({"token":"***)"},
         }) {
        EXPECT_EQ(maskSecrets(c.text), c.masked) << c.text;
    }
}

} // namespace
