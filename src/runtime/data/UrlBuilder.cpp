#include "runtime/data/UrlBuilder.hpp"

#include "runtime/data/UriText.hpp"

namespace rt {

std::string buildUrl(std::string_view base, std::initializer_list<std::string_view> segments) {
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    for (std::string_view segment : segments) {
        url += '/';
        url += encodeURIComponent(segment);
    }
    return url;
}

} // namespace rt
