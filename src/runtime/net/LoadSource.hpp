#pragma once
// The two kinds of load behind URLLoader (a local file, an HTTP transfer)
// report to a LoadSink. Reports may come from inside libcurl callbacks,
// where nothing may re-enter libcurl, so a sink only records and posts; the
// events reach listeners on a later loop round.

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/net/NetEvents.hpp"

namespace rt::detail {

class LoadSink {
public:
    virtual ~LoadSink() = default;
    // The source answered (the file opened, the first response bytes arrived).
    virtual void sourceOpened() = 0;
    virtual void sourceTotal(std::int64_t bytesTotal) = 0;
    virtual void sourceData(const char* bytes, std::size_t size) = 0;
    // HTTP only: the final response's status, before the end of the load.
    virtual void sourceStatus(int status, std::string responseURL, HttpHeaders headers) = 0;
    // Exactly one of these two ends every load.
    virtual void sourceFailed(int errorID, std::string text) = 0;
    virtual void sourceDone() = 0;
};

class LoadSource {
public:
    virtual ~LoadSource() = default;  // cancels silently
    virtual void start() = 0;
};

// A URL for messages: no user name or password, no query (it may carry a
// token), no fragment.
std::string urlForText(const std::string& url);

}  // namespace rt::detail
