#pragma once
// The sound service: a registry of sound groups in creation order, and
// play, stop, pause, mute and volume applied to all of them at once. A
// group leaves the registry when it is destroyed.

#include <memory>
#include <string>

#include "serviceBase/ServiceBase.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"

namespace services::soundService {

class SoundService : public serviceBase::ServiceBase, public virtual interfaces::ISoundService {
public:
    static constexpr const char* VERSION =
        "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";

    SoundService();
    ~SoundService() override;

    void playAllSounds() override;
    void stopAllSounds() override;
    std::shared_ptr<interfaces::ISoundGroup> addSoundGroup() override;
    void globalVolume(double volume) override;
    void muteAllSounds() override;
    void pauseAllSounds() override;

    const std::vector<std::shared_ptr<interfaces::ISoundGroup>>& groups() const { return groups_; }

private:
    void onGroupDestroyed(events::SoundServiceEvent& event);
    rt::Callback groupDestroyedListener() { return rt::Callback(this, &SoundService::onGroupDestroyed); }
    // A copy: an operation on a group may change the registry.
    std::vector<std::shared_ptr<interfaces::ISoundGroup>> snapshot() const { return groups_; }

    std::vector<std::shared_ptr<interfaces::ISoundGroup>> groups_;
};

} // namespace services::soundService
