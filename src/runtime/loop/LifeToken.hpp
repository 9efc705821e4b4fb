#pragma once
// Tells callbacks whether the object they were made for still exists. The
// object keeps a LifeToken as a member; work that may run after the object
// is gone (posted tasks, timers, answers of other threads handed back to
// the loop) captures a Watch and checks it before touching the object:
//
//   loop.post([this, life = life_.watch()] { if (life) finish(); });
//   loop.post(life_.guard([this] { finish(); }));   // the same
//
// end() (and destruction) ends every watch taken so far; renew() does so
// too but lets the owner go on, so that work posted before a cancel never
// runs. Watches are checked on the loop's thread, where their owner is
// destroyed.

#include <memory>
#include <utility>

namespace rt {

class LifeToken {
public:
    class Watch {
    public:
        Watch() = default;
        bool alive() const { return !flag_.expired(); }
        explicit operator bool() const { return alive(); }

    private:
        friend class LifeToken;
        explicit Watch(std::weak_ptr<const char> flag) : flag_(std::move(flag)) {}
        std::weak_ptr<const char> flag_;
    };

    LifeToken() = default;
    // A copy of the owner is another object: it gets a token of its own.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    Watch watch() const { return Watch(flag_); }
    bool ended() const { return !flag_; }

    // Ends every watch for good; watches taken later are ended too.
    void end() { flag_.reset(); }
    // Ends every watch taken so far; later ones live until the next renew().
    void renew() { flag_ = std::make_shared<const char>(0); }

    // `work` wrapped so that it runs only while the owner lives.
    template <class F>
    auto guard(F work) const {
        return [life = watch(), work = std::move(work)](auto&&... args) mutable {
            if (life) work(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const char> flag_ = std::make_shared<const char>(0);
};

} // namespace rt
