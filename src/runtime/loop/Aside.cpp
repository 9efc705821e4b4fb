/*
 * Keeps every helper thread in one static list, guarded by a mutex while it grows; its destructor
 * joins them, waiting for unfinished work.
 */
#include "runtime/loop/Aside.hpp"

#include <mutex>
#include <thread>
#include <vector>

namespace rt {

namespace {

struct Helpers {
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~Helpers() {
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

Helpers& helpers() {
    static Helpers h;
    return h;
}

} // namespace

void runAside(void (*work)()) {
    Helpers& h = helpers();
    std::lock_guard lock(h.mutex);
    h.threads.emplace_back(work);
}

} // namespace rt
