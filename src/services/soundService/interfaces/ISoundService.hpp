#pragma once
// The sound service: a registry of sound groups, and play, stop, pause,
// mute and volume for all of them at once.

#include <memory>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/soundService/interfaces/ISoundGroup.hpp"

namespace services::soundService::interfaces {

class ISoundService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ISoundService);

    // playGroup on every group, in creation order.
    virtual void playAllSounds() = 0;
    virtual void stopAllSounds() = 0;
    // A new group, kept until it is destroyed.
    virtual std::shared_ptr<ISoundGroup> addSoundGroup() = 0;
    // groupVolume on every group.
    virtual void globalVolume(double volume) = 0;
    // muteGroup (a toggle) on every group.
    virtual void muteAllSounds() = 0;
    virtual void pauseAllSounds() = 0;
};

} // namespace services::soundService::interfaces
