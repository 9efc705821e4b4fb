#pragma once
// The contract of an arcade screen proxy: where its forwarded events go,
// showing and taking down its component, and its end.

#include <functional>

#include "runtime/events/Event.hpp"

namespace gameBase {

class IScreenProxy {
public:
    using Receiver = std::function<void(rt::Event&)>;
    virtual ~IScreenProxy() = default;
    // Keeps a non-empty receiver; an empty one is ignored.
    virtual void setHandler(Receiver receiver) = 0;
    virtual void loadComponent(rt::Event* event = nullptr) = 0;
    virtual void removeComponent(rt::Event* event = nullptr) = 0;
    virtual void destroy() = 0;
};

} // namespace gameBase
