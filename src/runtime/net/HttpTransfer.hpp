#pragma once
// One HTTP(S) request on the loop's shared multi handle.

#include <curl/curl.h>

#include <memory>
#include <string>

#include "runtime/net/CurlMulti.hpp"
#include "runtime/net/LoadSource.hpp"
#include "runtime/net/RealTimer.hpp"
#include "runtime/net/URLRequest.hpp"

namespace rt::detail {

// Why a redirect may not be followed under RedirectPolicy::SameOrigin, or
// empty when it may: `requested` is the address the load was made for,
// `current` the one that answered with `status` and `location`. A status
// that is no redirect is never refused.
std::string sameOriginRefusal(const std::string& requested, const std::string& current, const std::string& location,
                              long status, bool sendsBody);

class HttpTransfer : public LoadSource, private CurlClient {
public:
    HttpTransfer(std::shared_ptr<CurlMulti> multi, const URLRequest& request, LoadSink& sink);
    ~HttpTransfer() override;

    void start() override;

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    void curlDone(CURLcode result) override;
    void idleCheck();
    void deadlinePassed();
    // Empty when the redirect the response just announced may be followed;
    // otherwise why it may not.
    std::string redirectRefusal();
    void finish();
    void announceResponse();
    void fail(int errorID, std::string text);
    // False (and the size kept) when n more bytes take the reply past the limit.
    bool withinLimit(std::size_t n);

    std::shared_ptr<CurlMulti> multi_;
    LoadSink& sink_;
    std::string url_;
    std::string body_;
    int idleTimeoutMs_;
    int deadlineMs_;
    RedirectPolicy redirects_;
    bool sendsBody_;
    std::string redirectRefused_;
    std::int64_t maxReplyBytes_;
    std::int64_t received_ = 0;
    // Set when the reply passed the limit: its announced or counted size.
    std::int64_t refusedSize_ = -1;
    bool refusedAnnounced_ = false;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    RealTimer idle_;
    RealTimer deadline_;
    std::int64_t lastActivity_ = 0;
    curl_off_t uploaded_ = 0;
    // How far the transfer got; the steps come in this order. The easy
    // handle is on the multi handle from Running until Finished.
    enum class Stage { Made, Running, Opened, Announced, Finished };
    bool onMulti() const { return stage_ != Stage::Made && stage_ != Stage::Finished; }
    Stage stage_ = Stage::Made;
    HttpHeaders headers_;
};

}  // namespace rt::detail
