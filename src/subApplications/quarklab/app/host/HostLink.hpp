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

#include <memory>
#include <string>

#include "subApplications/quarklab/app/host/HostData.hpp"
#include "subApplications/quarklab/app/host/HostFrame.hpp"

namespace rt {
class Event;
} // namespace rt
namespace services::hostService::interfaces {
class IHost;
class IHostService;
} // namespace services::hostService::interfaces

namespace quarklab {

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
