#pragma once
// A group of sound assets, kept in creation order, that are played, paused,
// stopped, muted and given one volume together. A group volume replaces the
// volume of each asset. An asset leaves the group when it is destroyed,
// whoever destroys it. The sequences a group makes are not kept by it.

#include <memory>
#include <string>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"
#include "services/soundService/interfaces/ISoundGroup.hpp"

namespace services::soundService {

class SoundGroup : public serviceBase::ServiceObjectBase, public virtual interfaces::ISoundGroup {
public:
    // Held by a std::shared_ptr: the group hands itself to its assets.
    SoundGroup(core::ICore* core, const std::string& serviceName, int viewID = -1);
    ~SoundGroup() override;

    void groupVolume(double volume) override;
    std::shared_ptr<interfaces::ISoundAsset> newSoundAsset(const std::string& assetId, const std::string& path,
                                                           double volume = 1) override;
    std::shared_ptr<interfaces::ISoundAsset> addSoundAsset(std::shared_ptr<rt::Sound> sound,
                                                           double volume = 1) override;
    std::shared_ptr<interfaces::ISoundSequencer> addSoundSequencer(
        std::shared_ptr<interfaces::SoundAssetList> list) override;
    void muteGroup() override;
    void pauseGroup() override;
    void destroy() override;
    void playGroup() override;
    void stopGroup() override;

    const interfaces::SoundAssetList& assets() const { return assets_; }
    bool groupMuted() const { return muted_; }

    using serviceBase::ServiceObjectBase::dispatchEvent;

private:
    std::weak_ptr<interfaces::ISoundGroup> self();
    std::shared_ptr<interfaces::ISoundAsset> adopt(std::shared_ptr<interfaces::ISoundAsset> asset);
    void onAssetDestroyed(events::SoundServiceEvent& event);
    rt::Callback assetDestroyedListener() { return rt::Callback(this, &SoundGroup::onAssetDestroyed); }

    interfaces::SoundAssetList assets_;
    bool muted_ = false;
};

} // namespace services::soundService
