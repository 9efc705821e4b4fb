/*
 * Holds the process-wide defaults for reply size and transfer time, and shortens URLs for
 * messages.
 */
#include "runtime/net/LoadSource.hpp"

#include <atomic>

#include "runtime/net/URLRequest.hpp"

namespace rt {

namespace {
// Atomic, so threads may read and set them without a lock.
std::atomic<std::int64_t> g_maxReplyBytes{kDefaultMaxReplyBytes};
std::atomic<int> g_deadlineMs{kDefaultTransferDeadlineMs};
}

std::int64_t defaultMaxReplyBytes() { return g_maxReplyBytes.load(); }
// A value of 0 or less restores the built-in default.
void setDefaultMaxReplyBytes(std::int64_t bytes) { g_maxReplyBytes = bytes > 0 ? bytes : kDefaultMaxReplyBytes; }
int defaultTransferDeadlineMs() { return g_deadlineMs.load(); }
void setDefaultTransferDeadlineMs(int ms) { g_deadlineMs = ms > 0 ? ms : kDefaultTransferDeadlineMs; }

}  // namespace rt

namespace rt::detail {

std::string urlForText(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto schemeEnd = out.find("://");
    if (schemeEnd != std::string::npos) {
        const auto hostStart = schemeEnd + 3;
        const auto pathStart = out.find('/', hostStart);
        // Searching back from the path finds the last "@" of the host part: "u:p@host/a@b" becomes
        // "host/a@b".
        const auto at = out.rfind('@', pathStart);
        if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    }
    return out;
}

}  // namespace rt::detail
