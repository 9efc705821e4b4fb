#pragma once

// A system library that is opened at its first use instead of linked
// (libcurl, SDL, SDL_mixer: see docs/ARCHITECTURE.md, "Start-up cost of
// linking"). It opens with RTLD_LOCAL, so its symbols stay out of the
// global scope that every later library load walks. The forwarding
// functions of each library use it through the macros below.
//
// Header only, included before a forwarding file hides its definitions
// (the forwarders, not this class, must stay inside their library).

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace rt::detail {

class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : soname_(soname) {}

    const char* soname() const { return soname_; }

    // The library's handle (opened at the first call, from any thread; a
    // second caller waits), or null with the reason in problem().
    void* handle() const {
        std::call_once(once_, [this] {
            handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
            if (!handle_) {
                const char* why = dlerror();
                problem_ = std::string(soname_) + " cannot be loaded (" + (why ? why : "unknown reason") + ")";
            }
        });
        return handle_;
    }
    const std::string& problem() const { return problem_; }

    // The library's function of that name, or null with the reason in
    // `why`.
    template <class F>
    F* function(const char* name, std::string& why) const {
        void* h = handle();
        if (!h) {
            why = problem_;
            return nullptr;
        }
        auto* f = reinterpret_cast<F*>(dlsym(h, name));
        if (!f) why = std::string(soname_) + " lacks " + name;
        return f;
    }

private:
    const char* soname_;
    mutable std::once_flag once_;
    mutable void* handle_ = nullptr;
    mutable std::string problem_;
};

} // namespace rt::detail

// A forwarder of the library function `name`: `lookup<Signature>(name)`
// finds it once; `failed` is what it gives when the library is not there.
#define DORVEL_LATE_FORWARD(lookup, Result, name, failed, params, args)         \
    Result name params {                                                         \
        static auto* const real = lookup<Result params>(#name);                 \
        if (!real) return failed;                                                \
        return real args;                                                        \
    }
#define DORVEL_LATE_FORWARD_VOID(lookup, name, params, args)                     \
    void name params {                                                           \
        static auto* const real = lookup<void params>(#name);                   \
        if (real) real args;                                                     \
    }
