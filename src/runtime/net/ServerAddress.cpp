/*
 * Checks by text alone whether a setting is an http or https address with a well-formed host and
 * optional port. isServerAddress() rejects blanks and control characters, then the scheme, and
 * leaves the host to startsWithHost(); nothing is looked up or contacted.
 */
#include "runtime/net/ServerAddress.hpp"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

bool hasBlankOrControl(const std::string& text) {
    // Taken as unsigned, bytes from 0x80 up are not mistaken for control characters.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// host[:port] at the start of text (up to "/", "?" or "#"): letters, digits,
// dots, dashes and a bracketed IPv6 form; the port all digits.
bool startsWithHost(const std::string& text) {
    const std::string authority = text.substr(0, text.find_first_of("/?#"));
    // An "@" is refused, so an address cannot carry a user name or hide its real host behind one.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    std::string port;
    if (host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos) return false;
        // The port keeps its colon for the test at the end: "[::1]:80" gives ":80", while
        // "[::1]80" gives "80" and fails.
        port = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
    } else {
        const auto colon = host.find(':');
        if (colon != std::string::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty() || host.front() == '.' || host.front() == '-') return false;
        if (!std::all_of(host.begin(), host.end(),
                         [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }))
            return false;
    }
    if (port.empty()) return true;
    // The size includes the colon, so one to five digits pass and a bare ":" fails.
    return port.size() > 1 && port.size() <= 6 && port[0] == ':' &&
           std::all_of(port.begin() + 1, port.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool isServerAddress(const std::string& text) {
    if (hasBlankOrControl(text)) return false;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return false;
    // Lower case first, so "HTTPS" is accepted as well.
    const std::string scheme = lower(text.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return false;
    return startsWithHost(text.substr(schemeEnd + 3));
}

}  // namespace rt
