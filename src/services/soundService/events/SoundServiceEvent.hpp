#pragma once
// The events of sound assets and sound groups. They travel through the bus
// under the sound service's name and the sender's unique identifier and
// view id; vessaTarget is the sending asset or group.

#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::soundService::events {

class SoundServiceEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* SOUND_PLAYING = "soundPlaying";
    static constexpr const char* SOUND_UNAVAILABLE = "soundUnavailable";
    static constexpr const char* SOUND_STOPPED = "soundStopped";
    static constexpr const char* SOUND_PAUSED = "soundPaused";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* SOUND_LOADED = "soundLoaded";
    static constexpr const char* SOUND_LOAD_ERROR = "soundLoadError";
    static constexpr const char* SOUND_DESTROYED = "soundDestroyed";

    SoundServiceEvent(core::ICore* core, std::string serviceName, std::string eventIdentifier, rt::Object* vessaTarget,
                      std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1,
                      bool bubbles = false, bool cancelable = false)
        : ServiceEventBase(core, std::move(serviceName), std::move(eventIdentifier), vessaTarget,
                           std::move(uniqueIdentifier), viewID, bubbles, cancelable) {}

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<SoundServiceEvent>(coreReference(), serviceName(), eventIdentifier(), vessaTarget(),
                                                   uniqueIdentifier(), viewID());
    }
};

} // namespace services::soundService::events
