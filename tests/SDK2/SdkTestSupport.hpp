#pragma once
// Shared pieces of the SDK tests: a real-clock loop for runs against the
// stand-in game server, a device data service whose network a test sets,
// and an SDK made with recording social fakes.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK2/SDK.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "support/FakeDeviceData.hpp"
#include "support/GameServerProcess.hpp"

namespace sdktest {

using sdk::Json;

class NetDeviceData : public testsupport::FakeDeviceData {
public:
    bool network = true;
    bool isNetworkAvailable() const override { return network; }
};

// A loop installed for the test's life.
class LoopScope {
public:
    explicit LoopScope(rt::ClockMode mode = rt::ClockMode::Real) : loop(mode) { rt::EventLoop::install(&loop); }
    ~LoopScope() { rt::EventLoop::install(nullptr); }
    // Runs the loop until pred holds or the real time limit passes.
    bool runUntil(const std::function<bool()>& pred, int limitMs = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.runOnce(5);
        }
        return true;
    }
    // Runs the loop for a while (to see that nothing more happens).
    void runFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) loop.runOnce(5);
    }
    rt::EventLoop loop;
};

// Records every call that the SDK's transport sends.
struct SentCall {
    std::string session;
    std::string name;
    Json object;
};

inline void watchSends(sdk::SDK& s, std::vector<SentCall>& sent) {
    s.getSyncManager()->getTransportLayer().setSendWatcher(
        [&sent](const std::string&, const std::vector<Json>& args) {
            sent.push_back(SentCall{args.at(0).get<std::string>(), args.at(1).get<std::string>(), args.at(2)});
        });
}

inline std::vector<std::string> sentNames(const std::vector<SentCall>& sent) {
    std::vector<std::string> names;
    for (const auto& s : sent) names.push_back(s.name);
    return names;
}

}  // namespace sdktest
