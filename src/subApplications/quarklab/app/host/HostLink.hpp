#pragma once
// The game screen's link to the animated host: the host frame of the game
// view, the host settings of the configuration ("HostData") and the
// priority rule by which moments of play ask the host for sequences. With
// no host service (this build) nothing is asked for and every call is a
// no-op.
//
// The game screen holds one HostLink: it makes it while it is built, hands
// every moment's record to doHostSequence, calls levelStarted() at each
// level start and cleanup() in its own clean-up.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Event;
} // namespace rt
namespace services::hostService::interfaces {
class IHost;
class IHostService;
} // namespace services::hostService::interfaces

namespace quarklab {

// Where the host stands: a container with the children "hostHolder" (the
// host's place) and "hostMask" (the holder's clipping mask).
class HostFrame {
public:
    explicit HostFrame(std::shared_ptr<rt::DisplayObjectContainer> frame);
    rt::DisplayObjectContainer* hostHolder() const;
    rt::DisplayObject* hostMask() const;

private:
    std::shared_ptr<rt::DisplayObjectContainer> frame_;
};

struct HostSequence {
    std::string name;
    int priority = 0;
};

// The configuration's "HostData".
struct HostData {
    std::string hostName;
    std::string hostEnvironment;
    int x = 0;
    int y = 0;
    int radiationRemoveCountForSequence = 0;
    std::map<std::string, HostSequence> sequences;  // "SequenceCombo", ...

    static HostData fromConfig(const rt::json::Value& hostData);
    std::optional<HostSequence> sequence(const std::string& key) const;
};

class HostLink {
public:
    // Asks the service for the host when there is a service; `frame` may
    // be null (the host then has no container).
    HostLink(std::shared_ptr<services::hostService::interfaces::IHostService> service, const HostFrame* frame,
             const HostData& data);
    ~HostLink();
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // Plays the sequence when a host exists and `priority` is above the
    // priority of the sequence playing; the priority is then raised to it,
    // whatever the host answers.
    void doHostSequence(const std::string& name, int priority);
    // A new level: the priority goes back to 0.
    void levelStarted() { priority_ = 0; }
    // Stops listening on the host (the host itself is kept).
    void cleanup();

    int priority() const { return priority_; }
    const std::shared_ptr<services::hostService::interfaces::IHost>& host() const { return host_; }

private:
    void onHostReady(rt::Event& event);
    void onHostAnimationDone(rt::Event& event);

    std::shared_ptr<services::hostService::interfaces::IHost> host_;
    int priority_ = 0;
    bool ready_ = false;
};

} // namespace quarklab
