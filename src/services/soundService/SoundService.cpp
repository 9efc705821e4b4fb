/*
 * Keeps the sound groups alive and passes each global command on to them. addSoundGroup() listens
 * for the group's SOUND_DESTROYED, and onGroupDestroyed() answers by taking the group out of
 * groups_. The commands store nothing here: they act on the groups present at the call, and a
 * group added later is not affected.
 */
#include "services/soundService/SoundService.hpp"

#include <algorithm>

#include "services/soundService/ServiceUtilityAccessor.hpp"
#include "services/soundService/SoundGroup.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"

DORVEL_REGISTER_ACCESSOR(services::soundService::ServiceUtilityAccessor);

namespace services::soundService {

using events::SoundServiceEvent;

SoundService::SoundService() : ServiceBase(typeid(SoundService)) { setServiceVersion(VERSION); }

SoundService::~SoundService() {
    // A group held elsewhere can outlive the service, and its listener is bound to this object.
    for (const auto& group : groups_) group->removeEventListener(SoundServiceEvent::SOUND_DESTROYED, groupDestroyedListener());
}

std::shared_ptr<interfaces::ISoundGroup> SoundService::addSoundGroup() {
    auto group = std::make_shared<SoundGroup>(coreRef(), serviceName());
    group->addEventListener(SoundServiceEvent::SOUND_DESTROYED, groupDestroyedListener());
    groups_.push_back(group);
    return group;
}

void SoundService::onGroupDestroyed(SoundServiceEvent& event) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& group) {
        return dynamic_cast<rt::Object*>(group.get()) == event.vessaTarget();
    });
    if (it == groups_.end()) return;
    // Copied out because erase() invalidates the iterator, while the listener has still to be
    // removed.
    const auto group = *it;
    groups_.erase(it);
    group->removeEventListener(SoundServiceEvent::SOUND_DESTROYED, groupDestroyedListener());
}

void SoundService::playAllSounds() {
    for (const auto& group : snapshot()) group->playGroup();
}

void SoundService::stopAllSounds() {
    for (const auto& group : snapshot()) group->stopGroup();
}

void SoundService::globalVolume(double volume) {
    for (const auto& group : snapshot()) group->groupVolume(volume);
}

void SoundService::muteAllSounds() {
    // Each group flips its own state, so with one group muted and another not, the call swaps
    // them.
    for (const auto& group : snapshot()) group->muteGroup();
}

void SoundService::pauseAllSounds() {
    for (const auto& group : snapshot()) group->pauseGroup();
}

} // namespace services::soundService
