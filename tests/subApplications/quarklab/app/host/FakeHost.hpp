/*
 * Lets host tests run without a real animated host. The code under test gets the host through
 * FakeHostService::getHost, which notes the request in `asked` and returns the one shared
 * `hostObject`, so a test can hold that same object, set `accept`, send events and read
 * `sequences`. Listeners registered on the host sit in a plain list, and `send` goes through it
 * synchronously. The remaining overrides return fixed values or do nothing.
 */
#pragma once
// A scripted animated host and its service, for the game's host tests: the
// host records the sequences it is asked for and sends the events a test
// hands it to the listeners of their identifier.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/FrameworkEventBase.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/events/Callback.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/hostService/interfaces/IHostService.hpp"

namespace quarklab::testhost {

namespace host = services::hostService;

// A scripted host: records what it is asked and sends what a test tells it.
class FakeHost : public host::interfaces::IHost {
public:
    void addEventListener(const std::string& type, rt::Callback listener, bool, int, bool) override {
        // Adds without looking for duplicates: a callback registered twice for a type is called
        // twice per event. The flags and the priority are ignored, so listeners run in the order
        // they were added.
        listeners.push_back({type, std::move(listener)});
    }
    void removeEventListener(const std::string& type, const rt::Callback& listener, bool) override {
        // Removes every entry equal in both type and callback, so one call also undoes a double
        // registration. Without a match nothing changes.
        std::erase_if(listeners, [&](const auto& l) { return l.first == type && l.second == listener; });
    }
    // Listeners hear the event identifier (the bus's composite type
    // carries it along with the sender).
    void send(base::FrameworkEventBase& e) {
        // The loop runs over a copy, so a listener may add or remove listeners while it is being
        // called. One removed during a send still hears that event, and one added hears the next.
        auto copy = listeners;
        for (auto& [type, l] : copy)
            if (type == e.eventIdentifier()) l(e);
    }
    bool listening(const std::string& type) const {
        return std::any_of(listeners.begin(), listeners.end(), [&](const auto& l) { return l.first == type; });
    }
    std::string contentName() const override { return "HostService"; }
    int viewID() const override { return -1; }
    std::string uniqueIdentifier() const override { return "FakeHost1"; }
    std::shared_ptr<base::IBase> parentContent() const override { return nullptr; }
    void setParentContent(std::shared_ptr<base::IBase>) override {}
    void setTraceFunction(base::IBase::TraceFunction) override {}
    std::string serviceName() const override { return "HostService"; }
    std::shared_ptr<serviceBase::IServiceBase> parentService() const override { return nullptr; }
    void setParentService(std::shared_ptr<serviceBase::IServiceBase>) override {}
    bool doAction(const std::string&) override { return false; }
    std::string hostLocale() const override { return "us_en"; }
    std::string hostName() const override { return "Dorvel"; }
    void stopTalking() override {}
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IMinimalTextBubble> wordBubble() const override {
        return nullptr;
    }
    void setWordBubblePosition(int, int, int) override {}
    std::string hostEnvironment() const override { return "lab"; }
    bool doSequence(const std::string& name) override {
        sequences.push_back(name);
        return accept;
    }

    std::vector<std::pair<std::string, rt::Callback>> listeners;
    std::vector<std::string> sequences;
    // The answer doSequence gives. With false the name is still recorded, so a test can script a
    // refused sequence and see that it was asked for.
    bool accept = true;
};

class FakeHostService : public serviceBase::ServiceBase, public host::interfaces::IHostService {
public:
    FakeHostService() : ServiceBase(typeid(FakeHostService)) {}
    std::vector<std::string> getIndexAssetList() override { return {}; }
    std::shared_ptr<host::interfaces::IHost> getHost(const std::string& name, const std::string& environment,
                                                     rt::DisplayObjectContainer* container, int x, int y,
                                                     const std::string& locale) override {
        // The request as one line to compare, overwritten by each call. Name "A", environment
        // "lab", position 10, 20 and locale "us_en" give "A lab 10,20 us_en", followed by the
        // container's name if there is one.
        asked = name + " " + environment + " " + std::to_string(x) + "," + std::to_string(y) + " " + locale +
                (container ? " " + container->name() : "");
        return hostObject;
    }
    std::string asked;
    std::shared_ptr<FakeHost> hostObject = std::make_shared<FakeHost>();
};

} // namespace quarklab::testhost
