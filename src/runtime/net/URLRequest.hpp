#pragma once
// What to load: an address (a path inside the application folder, or an
// http/https URL), the method, extra headers and, for POST, a body.

#include <string>
#include <utility>
#include <vector>

namespace rt {

enum class URLRequestMethod { GET, POST, HEAD };

struct URLRequestHeader {
    std::string name;
    std::string value;
};

struct URLRequest {
    URLRequest() = default;
    explicit URLRequest(std::string address, URLRequestMethod m = URLRequestMethod::GET)
        : url(std::move(address)), method(m) {}

    std::string url;
    URLRequestMethod method = URLRequestMethod::GET;
    // Sent as given. A name that is not a plain token, or a name or value
    // holding a line break or a zero byte, refuses the load.
    std::vector<URLRequestHeader> requestHeaders;
    // The bytes sent with POST; ignored by GET and HEAD.
    std::string body;
    // Content-Type of a POST body.
    std::string contentType = "application/x-www-form-urlencoded";
    // An HTTP load fails with NetErrorID::Timeout when nothing arrives for
    // this long (connecting included); 0 or less: no limit. Real
    // milliseconds: the network does not follow the virtual clock.
    int idleTimeoutMs = 30000;
};

}  // namespace rt
