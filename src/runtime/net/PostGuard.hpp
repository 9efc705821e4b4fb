#pragma once
// Posts work to the loop on behalf of an object that may be closed or
// destroyed before the work runs. reset() (and destruction) drops everything
// posted before it, so a cancelled load never delivers a late event.

#include <functional>
#include <memory>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt::detail {

class PostGuard {
public:
    void post(EventLoop& loop, std::function<void()> task) { loop.post(life_.guard(std::move(task))); }
    void reset() { life_.renew(); }

private:
    LifeToken life_;
};

}  // namespace rt::detail
