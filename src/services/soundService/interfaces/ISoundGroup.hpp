#pragma once
// A group of sound assets that play, pause, stop, mute and take one volume
// together (a group volume replaces each asset's volume). It also makes
// sound sequences, which it does not keep.

#include <memory>
#include <string>
#include <vector>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/soundService/interfaces/ISoundAsset.hpp"
#include "services/soundService/interfaces/ISoundSequencer.hpp"

namespace rt {
class Sound;
}

namespace services::soundService::interfaces {

using SoundAssetList = std::vector<std::shared_ptr<ISoundAsset>>;

class ISoundGroup : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ISoundGroup);

    // Sets the volume of every asset of the group.
    virtual void groupVolume(double volume) = 0;
    // An asset that loads the sound file at the path through the asset
    // loader service; it raises "soundLoaded" or "soundLoadError" later.
    virtual std::shared_ptr<ISoundAsset> newSoundAsset(const std::string& assetId, const std::string& path,
                                                       double volume = 1) = 0;
    // An asset over a sound in memory, ready (and "soundLoaded" raised)
    // before this returns.
    virtual std::shared_ptr<ISoundAsset> addSoundAsset(std::shared_ptr<rt::Sound> sound, double volume = 1) = 0;
    // A sequence over the list itself: later changes of the list reach it.
    // The list should hold at least one asset.
    virtual std::shared_ptr<ISoundSequencer> addSoundSequencer(std::shared_ptr<SoundAssetList> list) = 0;
    // A toggle over the assets, by the group's and each asset's mute state.
    virtual void muteGroup() = 0;
    virtual void pauseGroup() = 0;
    // Destroys every asset, then raises "soundDestroyed" for the group.
    virtual void destroy() = 0;
    // Plays every asset from its beginning, once.
    virtual void playGroup() = 0;
    virtual void stopGroup() = 0;
};

} // namespace services::soundService::interfaces
