#pragma once
// Plays a list of sound assets in turn: each completion of the current
// sound stops it, moves on (after the last comes the first), starts the next
// from its beginning and gives it the sequence volume. The list is the
// caller's own, shared, not a copy; an index that a shortened list no longer
// holds starts over at the first sound, and an empty list plays nothing.
//
// destroy() stops the sequence and lets go of the list, so a destroyed
// sequence no longer moves on by itself. Dropping the last hold on a
// sequence also stops it from moving on (its sound plays out).

#include <cstddef>
#include <memory>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/soundService/interfaces/ISoundGroup.hpp"
#include "services/soundService/interfaces/ISoundSequencer.hpp"

namespace services::soundService {

class SoundSequencer : public serviceBase::ServiceObjectBase, public virtual interfaces::ISoundSequencer {
public:
    SoundSequencer(core::ICore* core, const std::string& serviceName, std::shared_ptr<interfaces::SoundAssetList> list,
                   std::weak_ptr<interfaces::ISoundGroup> group);
    ~SoundSequencer() override;

    void stopSequence() override;
    bool isPlaying() const override { return playing_; }
    void playSequence() override;
    void pauseSequence() override;
    double position() const override { return 0; }
    void destroy() override;
    void setVolume(double volume) override;

    std::size_t currentIndex() const { return index_; }
    double sequenceVolume() const { return volume_; }

private:
    // The asset at the current index (the index starts over when the list
    // has shrunk below it); none for an empty list.
    std::shared_ptr<interfaces::ISoundAsset> current();
    void listenTo(const std::shared_ptr<interfaces::ISoundAsset>& asset);
    void stopListening();
    void onSoundComplete(rt::Event& event);

    std::shared_ptr<interfaces::SoundAssetList> list_;
    std::weak_ptr<interfaces::ISoundGroup> group_;
    // The asset whose completion is heard, if any.
    std::weak_ptr<interfaces::ISoundAsset> listened_;
    std::size_t index_ = 0;
    double volume_ = 1;
    bool playing_ = false;
};

} // namespace services::soundService
