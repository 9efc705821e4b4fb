#include "runtime/net/LoadSource.hpp"

namespace rt::detail {

std::string urlForText(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto schemeEnd = out.find("://");
    if (schemeEnd != std::string::npos) {
        const auto hostStart = schemeEnd + 3;
        const auto pathStart = out.find('/', hostStart);
        const auto at = out.rfind('@', pathStart);
        if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    }
    return out;
}

}  // namespace rt::detail
