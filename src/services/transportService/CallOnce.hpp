#pragma once
// A callback that runs at most once, however many of the paths that may end
// a call (its reply, its fault, a time-out, a notice) reach it. Copies share
// the one run; the callback is let go of before it runs, so a call from
// inside it, and every call after it, does nothing.

#include <functional>
#include <memory>
#include <utility>

namespace services::transportHTTPService {

template <class... Args>
std::function<void(Args...)> callOnce(std::function<void(Args...)> callback) {
    auto held = std::make_shared<std::function<void(Args...)>>(std::move(callback));
    return [held](Args... args) {
        if (!*held) return;
        auto run = std::move(*held);
        *held = nullptr;
        run(std::forward<Args>(args)...);
    };
}

}  // namespace services::transportHTTPService
