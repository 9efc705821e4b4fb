#pragma once
// Plays a list of sound assets one after the other, and the first again
// after the last, until it is stopped.

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace services::soundService::interfaces {

class ISoundSequencer : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ISoundSequencer);

    // Stops the current sound; the next playSequence starts it again.
    virtual void stopSequence() = 0;
    virtual bool isPlaying() const = 0;
    // Plays the current sound from its beginning.
    virtual void playSequence() = 0;
    // Pauses the current sound; the sequence still counts as playing.
    virtual void pauseSequence() = 0;
    // Always 0.
    virtual double position() const = 0;
    // Stops the sequence and lets go of its sounds.
    virtual void destroy() = 0;
    // Given to each sound as the sequence moves on to it, and to the current
    // one while the sequence plays.
    virtual void setVolume(double volume) = 0;
};

} // namespace services::soundService::interfaces
