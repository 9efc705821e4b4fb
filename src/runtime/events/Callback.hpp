#pragma once
// A listener callback with a comparable identity. A callback made from an
// object and one of its member functions equals every other callback made
// from the same pair; a callback made from a function object gets a fresh
// identity, so the caller keeps the Callback to remove it again.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <typeinfo>

#include "runtime/events/Event.hpp"

namespace rt {

class Callback {
public:
    Callback() = default;

    // obj->method(event). E is Event or a subclass; an event of another
    // class is not delivered to such a method.
    template <class C, class E>
    Callback(C* obj, void (C::*method)(E&))
        : object_(obj), kind_(typeid(method)) {
        static_assert(sizeof(method) <= sizeof(key_), "member pointer too large");
        std::memcpy(key_.data(), &method, sizeof(method));
        fn_ = [obj, method](Event& e) {
            if constexpr (std::is_same_v<E, Event>) {
                (obj->*method)(e);
            } else if (auto* typed = dynamic_cast<E*>(&e)) {
                (obj->*method)(*typed);
            }
        };
    }

    // A callback from any function object, with an identity of its own.
    template <class F>
    static Callback fromFunction(F&& f) {
        Callback c;
        c.kind_ = typeid(Callback);
        const std::uint64_t id = nextId();
        std::memcpy(c.key_.data(), &id, sizeof(id));
        c.fn_ = std::function<void(Event&)>(std::forward<F>(f));
        return c;
    }

    bool valid() const { return static_cast<bool>(fn_); }
    void operator()(Event& e) const { fn_(e); }

    bool operator==(const Callback& o) const {
        return object_ == o.object_ && kind_ == o.kind_ && key_ == o.key_;
    }
    bool operator!=(const Callback& o) const { return !(*this == o); }

    const void* object() const { return object_; }

private:
    static std::uint64_t nextId();

    const void* object_ = nullptr;
    std::type_index kind_ = typeid(void);
    std::array<unsigned char, 16> key_{};
    std::function<void(Event&)> fn_;
};

} // namespace rt
