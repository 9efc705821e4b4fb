#pragma once
// What the tests of the foundation services share: a core whose device
// flag, configuration values and launcher root the test sets, a virtual
// loop installed for the test, the event bus registered with the core, and
// a helper that drives a module through its contract as the core does.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "base/FrameworkEventBase.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"

namespace svctest {

class TestRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    rt::Point resolution{650, 650};
    rt::Point getScreenResolution() const override { return resolution; }
};

class TestCore : public fakes::FakeCore {
public:
    bool device = false;
    std::map<std::string, std::string> flashVars;
    std::string version = "1.4.2";
    std::shared_ptr<TestRoot> launcher = std::make_shared<TestRoot>();

    TestCore() { root = launcher; }

    bool isDevice() const override { return device; }
    std::optional<std::string> getFlashVar(const std::string& key) const override {
        if (auto it = flashVars.find(key); it != flashVars.end()) return it->second;
        return std::nullopt;
    }
    std::string versionNumber() const override { return version; }
};

// setBaseProperties, registration with the core, coreInit and init, as the
// loading pipeline does them. Returns whether the module reported ready
// within init; `ready` keeps counting afterwards.
template <class M>
bool startModule(TestCore& core, const std::shared_ptr<M>& module, const std::string& name, int id,
                 std::shared_ptr<int> ready = std::make_shared<int>(0), bool utility = false) {
    module->setBaseProperties(&core, name, id, [ready](const std::string&) { ++*ready; });
    (utility ? core.utilities : core.services)[name] = module;
    module->coreInit();
    module->init();
    return *ready > 0;
}

// The event identifiers that reach a listener, in order.
struct EventLog {
    std::vector<std::string> ids;
    rt::Callback callback = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* framework = dynamic_cast<base::FrameworkEventBase*>(&e);
        ids.push_back(framework ? framework->eventIdentifier() : e.type());
    });
    std::vector<std::string> take() {
        auto out = std::move(ids);
        ids.clear();
        return out;
    }
};

// A virtual loop for the test, the bus in the core, Report and the device
// profile as a program starts them.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::EventLoop::install(&loop);
        base::Report::resetForTesting();
        core.services["EventDispatcherService"] = bus;
        savedProfile = rt::platform::profile();
    }
    void TearDown() override {
        loop.drain();
        base::Report::resetForTesting();
        rt::platform::setProfile(savedProfile);
        rt::EventLoop::install(nullptr);
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    TestCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    rt::platform::DeviceProfile savedProfile;
};

} // namespace svctest
