#pragma once
// One sound that plays on five channel slots in turn, so that it follows up
// to five overlapping plays of itself. Made by a sound group; its events
// (SoundServiceEvent) travel under the sound service's name and the asset's
// unique identifier, so listeners attach to the asset itself.

#include <cstdint>
#include <memory>
#include <optional>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace rt {
class Sound;
}

namespace services::soundService::interfaces {

class ISoundAsset : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ISoundAsset);

    // Stops the asset ("soundStopped"), drops its channels and its sound,
    // then raises "soundDestroyed"; its group lets it go.
    virtual void destroy() = 0;
    // Levels of the latest play; 0 before the first.
    virtual double rightPeak() const = 0;
    // Milliseconds; 0 until loaded.
    virtual std::uint32_t duration() const = 0;
    virtual bool isPlaying() const = 0;
    virtual double leftPeak() const = 0;
    // Rounded milliseconds of the first playing slot; 0 when none plays.
    virtual double position() = 0;
    virtual bool muted() const = 0;
    // Stops every channel and starts over at the first slot; always raises
    // "soundStopped".
    virtual void stopSound() = 0;
    // None until loaded.
    virtual std::shared_ptr<rt::Sound> sound() const = 0;
    // Stores the volume (0 to 1) and gives it to what plays.
    virtual void setVolume(double volume) = 0;
    // A toggle: silences the asset, or gives it its volume back.
    virtual void muteSound() = 0;
    // Stops what plays, remembering the positions, and raises "soundPaused";
    // nothing when already paused.
    virtual void pauseSound() = 0;
    virtual double volume() const = 0;
    // Without arguments (or with none as the position) from the beginning,
    // once; with a position from there; with a loop count as the platform
    // counts plays (0 and 1 play once). While paused, the arguments are not
    // used: the sound starts again from its beginning.
    // Raises "soundPlaying", or "soundUnavailable" when not loaded.
    virtual void playSound(std::optional<double> startPosition = std::nullopt,
                           std::optional<int> loopCount = std::nullopt) = 0;
    virtual bool isLoaded() const = 0;
};

} // namespace services::soundService::interfaces
