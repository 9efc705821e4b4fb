// libcurl, loaded when the first transfer needs it. Linking it brings in
// some twenty more libraries (TLS, Kerberos, LDAP, SSH ...) whose symbols
// the dynamic linker would otherwise bind at every start, before a single
// line of the application runs, though most runs reach no server for a
// while. The HTTP client calls the curl functions below as it would call
// the library's own; each one loads the library on first use and forwards.
//
// When the library cannot be loaded the handles come back empty and the
// codes say CURLE_FAILED_INIT, which the client already reports as a failed
// transfer; the reason is written to standard error once.

#define CURL_DISABLE_TYPECHECK 1

#include "runtime/net/CurlLibrary.hpp"

#include "runtime/loop/Aside.hpp"
#include "runtime/modules/LateLibrary.hpp"

#include <dlfcn.h>

#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>

// The definitions stay inside this library: libcurl's own calls to its
// public functions must reach libcurl, not these.
#pragma GCC visibility push(hidden)
#include <curl/curl.h>

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct Curl {
    void* handle = nullptr;
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_socket_action)(CURLM*, curl_socket_t, int, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU*) = nullptr;
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    void (*free)(void*) = nullptr;
    bool ok = false;
};

template <class F>
bool bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

const Curl& curl() {
    static Curl c;
    static std::once_flag once;
    std::call_once(once, [] {
        static const auto* library = new rt::detail::LateLibrary(kLibrary);  // never destroyed
        c.handle = library->handle();
        if (!c.handle) {
            std::fprintf(stderr, "network: %s; every transfer fails\n", library->problem().c_str());
            return;
        }
        c.ok =
            bind(c.handle, "curl_global_init", c.global_init) && bind(c.handle, "curl_easy_init", c.easy_init) &&
            bind(c.handle, "curl_easy_cleanup", c.easy_cleanup) && bind(c.handle, "curl_easy_setopt", c.easy_setopt) &&
            bind(c.handle, "curl_easy_getinfo", c.easy_getinfo) &&
            bind(c.handle, "curl_easy_strerror", c.easy_strerror) &&
            bind(c.handle, "curl_slist_append", c.slist_append) &&
            bind(c.handle, "curl_slist_free_all", c.slist_free_all) &&
            bind(c.handle, "curl_multi_init", c.multi_init) && bind(c.handle, "curl_multi_cleanup", c.multi_cleanup) &&
            bind(c.handle, "curl_multi_setopt", c.multi_setopt) &&
            bind(c.handle, "curl_multi_add_handle", c.multi_add_handle) &&
            bind(c.handle, "curl_multi_remove_handle", c.multi_remove_handle) &&
            bind(c.handle, "curl_multi_socket_action", c.multi_socket_action) &&
            bind(c.handle, "curl_multi_info_read", c.multi_info_read) && bind(c.handle, "curl_url", c.url) &&
            bind(c.handle, "curl_url_cleanup", c.url_cleanup) && bind(c.handle, "curl_url_set", c.url_set) &&
            bind(c.handle, "curl_url_get", c.url_get) && bind(c.handle, "curl_free", c.free);
        if (!c.ok) std::fprintf(stderr, "network: %s lacks a function it should have; every transfer fails\n", kLibrary);
    });
    return c;
}

// The one argument after an option, read as the type its number stands
// for (curl numbers its options by argument type: long, then pointers,
// then curl_off_t, then blobs).
template <class Set, class Handle, class Option>
auto forwardOption(Set set, Handle* h, Option option, va_list args) {
    if (option < CURLOPTTYPE_OBJECTPOINT) return set(h, option, va_arg(args, long));
    if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) return set(h, option, va_arg(args, curl_off_t));
    return set(h, option, va_arg(args, void*));
}

} // namespace

extern "C" {

CURLU* curl_url() {
    const Curl& c = curl();
    return c.ok ? c.url() : nullptr;
}

void curl_url_cleanup(CURLU* u) {
    if (const Curl& c = curl(); c.ok && u) c.url_cleanup(u);
}

CURLUcode curl_url_set(CURLU* u, CURLUPart part, const char* content, unsigned int flags) {
    const Curl& c = curl();
    return c.ok && u ? c.url_set(u, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* u, CURLUPart part, char** out, unsigned int flags) {
    const Curl& c = curl();
    return c.ok && u ? c.url_get(u, part, out, flags) : CURLUE_OUT_OF_MEMORY;
}

void curl_free(void* p) {
    if (const Curl& c = curl(); c.ok && p) c.free(p);
}

CURLcode curl_global_init(long flags) {
    const Curl& c = curl();
    return c.ok ? c.global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const Curl& c = curl();
    return c.ok ? c.easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* h) {
    if (const Curl& c = curl(); c.ok) c.easy_cleanup(h);
}

CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
    const Curl& c = curl();
    if (!c.ok) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const CURLcode code = forwardOption(c.easy_setopt, h, option, args);
    va_end(args);
    return code;
}

CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
    const Curl& c = curl();
    if (!c.ok) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);  // every kind of answer goes to a pointer
    va_end(args);
    return c.easy_getinfo(h, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    const Curl& c = curl();
    return c.ok ? c.easy_strerror(code) : "the network library could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const Curl& c = curl();
    return c.ok ? c.slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const Curl& c = curl(); c.ok) c.slist_free_all(list);
}

CURLM* curl_multi_init() {
    const Curl& c = curl();
    return c.ok ? c.multi_init() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* m) {
    const Curl& c = curl();
    return c.ok ? c.multi_cleanup(m) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_setopt(CURLM* m, CURLMoption option, ...) {
    const Curl& c = curl();
    if (!c.ok) return CURLM_INTERNAL_ERROR;
    va_list args;
    va_start(args, option);
    const CURLMcode code = forwardOption(c.multi_setopt, m, option, args);
    va_end(args);
    return code;
}

CURLMcode curl_multi_add_handle(CURLM* m, CURL* h) {
    const Curl& c = curl();
    return c.ok ? c.multi_add_handle(m, h) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* m, CURL* h) {
    const Curl& c = curl();
    return c.ok ? c.multi_remove_handle(m, h) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_socket_action(CURLM* m, curl_socket_t s, int mask, int* running) {
    const Curl& c = curl();
    return c.ok ? c.multi_socket_action(m, s, mask, running) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* m, int* queued) {
    const Curl& c = curl();
    return c.ok ? c.multi_info_read(m, queued) : nullptr;
}

} // extern "C"

#pragma GCC visibility pop

namespace rt {

void beginLoadingNetworkLibrary() {
    static std::once_flag begun;
    std::call_once(begun, [] {
        if (void* linked = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
            dlclose(linked);
            return;
        }
        runAside([] { (void)curl(); });
    });
}

} // namespace rt
