#pragma once
// What to load: an address (a path inside the application folder, or an
// http/https URL), the method, extra headers and, for POST, a body.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rt {

enum class URLRequestMethod { GET, POST, HEAD };

// The reply size an HTTP load takes at most when its request names none:
// 32 MiB until the configuration sets another ("maxReplyBytes").
inline constexpr std::int64_t kDefaultMaxReplyBytes = std::int64_t(32) << 20;
std::int64_t defaultMaxReplyBytes();
// 0 or less restores the built-in 32 MiB.
void setDefaultMaxReplyBytes(std::int64_t bytes);

// How long an HTTP load may take as a whole when its request names no
// other: 12 s until the configuration sets another ("transferDeadlineMs").
// Enough for a server reply over a slow mobile link; a peer that trickles
// its answer ends like a silent one.
inline constexpr int kDefaultTransferDeadlineMs = 12000;
int defaultTransferDeadlineMs();
// 0 or less restores the built-in 12 s.
void setDefaultTransferDeadlineMs(int ms);

// Which redirects an HTTP load follows.
enum class RedirectPolicy {
    // Any http(s) address, at most five in a row.
    Any,
    // Only to the same scheme, host and port, and never one that would send
    // the body again (307 and 308 after a POST); any other ends the load
    // with NetErrorID::RedirectRefused. For calls to a server.
    SameOrigin,
};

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
    // An HTTP load fails with NetErrorID::Timeout when it has not ended this
    // long after it started, however steadily bytes arrive; 0 or less: no
    // limit. Real milliseconds, like the idle timeout.
    int deadlineMs = defaultTransferDeadlineMs();
    // A reply body larger than this (announced by Content-Length or counted
    // as it arrives) ends the load with NetErrorID::TransferFailed, naming
    // the size and the limit; nothing beyond the limit is kept.
    std::int64_t maxReplyBytes = defaultMaxReplyBytes();
    // Set for calls to a server: an address that is not an http(s) URL is
    // refused (NetErrorID::SchemeRefused) instead of read as a local path.
    bool remoteOnly = false;
    RedirectPolicy redirects = RedirectPolicy::Any;
};

}  // namespace rt
