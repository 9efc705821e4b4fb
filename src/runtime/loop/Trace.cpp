/*
 * Keeps one relaxed atomic flag; reading or setting it orders no other memory.
 */
#include "runtime/loop/Trace.hpp"

#include <atomic>

namespace rt {

namespace {
std::atomic<bool> g_tracing{true};
}

bool tracing() { return g_tracing.load(std::memory_order_relaxed); }

void setTracing(bool on) { g_tracing.store(on, std::memory_order_relaxed); }

} // namespace rt
