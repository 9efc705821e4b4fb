#pragma once
// Posts work to the loop on behalf of an object that may be closed or
// destroyed before the work runs. reset() (and destruction) drops everything
// posted before it, so a cancelled load never delivers a late event.

#include <functional>
#include <memory>

#include "runtime/loop/EventLoop.hpp"

namespace rt::detail {

class PostGuard {
public:
    void post(EventLoop& loop, std::function<void()> task) {
        loop.post([alive = std::weak_ptr<char>(token_), task = std::move(task)] {
            if (!alive.expired()) task();
        });
    }
    void reset() { token_ = std::make_shared<char>(); }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

}  // namespace rt::detail
