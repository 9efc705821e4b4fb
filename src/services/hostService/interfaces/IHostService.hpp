#pragma once
// The host service: an animated host character beside the board that plays
// sequences when something happens in play.
//
// Only the contract exists: no build carries a HostService module and no
// module list names one, so the game's host slot stays empty and every host
// step of the game is skipped. A host service added later fulfils this.

#include <memory>
#include <string>
#include <vector>

#include "serviceBase/IServiceBase.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace rt {
class DisplayObjectContainer;
}
namespace utilities::nimboComponentLibrary::interfaces {
class IMinimalTextBubble;
}

namespace services::hostService::interfaces {

// One host character. Its events (HostEvent, HostErrorEvent,
// SequenceEvent) are heard through addEventListener on the host.
class IHost : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IHost);

    virtual bool doAction(const std::string& actionName) = 0;
    virtual std::string hostLocale() const = 0;
    virtual std::string hostName() const = 0;
    virtual void stopTalking() = 0;
    virtual std::shared_ptr<utilities::nimboComponentLibrary::interfaces::IMinimalTextBubble> wordBubble() const = 0;
    virtual void setWordBubblePosition(int x, int y, int third = 6) = 0;
    virtual std::string hostEnvironment() const = 0;
    virtual bool doSequence(const std::string& sequenceName) = 0;
};

class IHostService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IHostService);

    virtual std::vector<std::string> getIndexAssetList() = 0;
    // The host, placed in `container` (when given) at x, y.
    virtual std::shared_ptr<IHost> getHost(const std::string& hostName, const std::string& environment,
                                           rt::DisplayObjectContainer* container = nullptr, int x = 0, int y = 0,
                                           const std::string& locale = "us_en") = 0;
};

}  // namespace services::hostService::interfaces
