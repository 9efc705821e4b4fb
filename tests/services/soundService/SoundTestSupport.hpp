#pragma once
// Fixtures of the sound service's tests: a virtual loop with the recording
// sound backend (plays last their length on the virtual clock), a fake core
// with the event bus, and a log of the sound events an object raises.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundFixtures.hpp"
#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"

namespace soundservicetest {

class VirtualSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::EventLoop::install(&loop);
        rt::sound::setBackend(backend);
    }
    void TearDown() override {
        backend->stopAll();
        rt::sound::setBackend(nullptr);
        rt::EventLoop::install(nullptr);
    }

    // A sound of exactly `ms` milliseconds (8 kHz mono: whole samples).
    std::shared_ptr<rt::Sound> sound(int ms) {
        auto r = rt::Sound::fromBytes(soundtest::makeWav(ms, 8000), "test.wav", backend);
        EXPECT_TRUE(r) << r.error().describe();
        return r.value();
    }

    // The backend's calls of one kind, in order.
    std::vector<rt::VirtualSoundBackend::Call> calls(const std::string& op) const {
        std::vector<rt::VirtualSoundBackend::Call> out;
        for (const auto& c : backend->calls())
            if (c.op == op) out.push_back(c);
        return out;
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<rt::VirtualSoundBackend> backend = std::make_shared<rt::VirtualSoundBackend>();
};

// Adds the core with the bus; events of assets, groups and sequences travel
// through it.
class SoundFrameworkTest : public VirtualSoundTest {
protected:
    // Here, not in SetUp: objects that fixtures make as members find the bus
    // when they are made.
    SoundFrameworkTest() { core.services["EventDispatcherService"] = bus; }
    void SetUp() override {
        VirtualSoundTest::SetUp();
        base::Report::resetForTesting();
    }
    void TearDown() override {
        base::Report::resetForTesting();
        VirtualSoundTest::TearDown();
    }

    fakes::FakeCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
};

// The sound events that one object raises, by identifier, in order.
class EventLog {
public:
    using Event = services::soundService::events::SoundServiceEvent;
    static constexpr const char* kAll[] = {Event::SOUND_PLAYING, Event::SOUND_UNAVAILABLE, Event::SOUND_STOPPED,
                                           Event::SOUND_PAUSED,  Event::SOUND_COMPLETE,    Event::SOUND_LOADED,
                                           Event::SOUND_LOAD_ERROR, Event::SOUND_DESTROYED};

    template <class T>
    explicit EventLog(T& object) {
        for (const char* id : kAll)
            object.addEventListener(id, rt::Callback::fromFunction([this, &object](rt::Event& e) {
                auto* event = dynamic_cast<Event*>(&e);
                ASSERT_TRUE(event) << "not a sound event: " << e.type();
                EXPECT_EQ(event->vessaTarget(), dynamic_cast<rt::Object*>(&object)) << "vessaTarget";
                EXPECT_EQ(event->serviceName(), "SoundService");
                ids.push_back(event->eventIdentifier());
            }));
    }

    // What arrived since the last take.
    std::vector<std::string> take() { return std::exchange(ids, {}); }

    std::vector<std::string> ids;
};

} // namespace soundservicetest
