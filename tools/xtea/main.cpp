// xtea enc --key HEX [--token HEX] TEXT   prints the token and the cipher text
// xtea dec --key HEX HEX                  prints the deciphered text
// The request cipher of the form-post channel. Exit 2 with one line on
// standard error (and the usage) for bad arguments, a bad key or bad cipher
// text. There is no default key: a key must always be given.
#include <iostream>
#include <string>

#include "tools/common/Usage.hpp"
#include "services/transportService/encrypt/RequestCipher.hpp"

namespace cipher = services::transportHTTPService::encrypt;

namespace {
constexpr const char* kSynopsis = "xtea enc --key HEX [--token HEX] TEXT | xtea dec --key HEX HEX";
constexpr const char* kHelp =
    "usage: xtea enc --key HEX [--token HEX] TEXT   prints the token and the cipher text\n"
    "       xtea dec --key HEX HEX                  prints the deciphered text\n"
    "  the request cipher of the form-post channel; there is no built-in key\n";
int usage(const std::string& why) { return tools::badUsage("xtea", why, kSynopsis); }
bool isHex(const std::string& s) {
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::printHelp(kHelp);
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("xtea");
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    if (command != "enc" && command != "dec") return usage("unknown command '" + command + "'");
    std::string key, token, text;
    bool haveKey = false, haveText = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--key" && i + 1 < argc) {
            key = argv[++i];
            haveKey = true;
        } else if (a == "--token" && i + 1 < argc && command == "enc") {
            token = argv[++i];
            if (!isHex(token)) return usage("the token must be hex digits");
        } else if (a.starts_with("--")) {
            return usage("unknown option '" + a + "'");
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            return usage("unexpected argument");
        }
    }
    if (!haveKey) return usage("no --key given (there is no built-in key)");
    if (!haveText) return usage(command == "enc" ? "no text given" : "no cipher text given");
    auto k = cipher::parseKey(key);
    if (!k) return usage(k.error().message);
    if (command == "enc") {
        std::cout << cipher::encipherText(text, *k, token) << "\n";
        return 0;
    }
    auto plain = cipher::decipherText(text, *k);
    if (!plain) return usage(plain.error().message);
    std::cout << *plain << "\n";
    return 0;
}
