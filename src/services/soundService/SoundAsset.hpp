#pragma once
// One sound of a sound group: loads its file (or takes a sound in memory)
// and plays it on five channel slots in turn. Every state change is raised
// as a SoundServiceEvent on the asset itself.
//
// Made only through create(), which also makes it ready: an asset over a
// sound in memory raises "soundLoaded" before create() returns, so only
// listeners added by then hear it. An asset over a file loads it through a
// file loader of the asset loader service (sound files are told by their
// extension) and raises "soundLoaded" or "soundLoadError" once the loader
// answers; a failure known before create() returns (no asset loader
// service, a name no loader takes) is raised on a later loop round, so
// that the caller can hear it.
//
// Against the plain play rules, a play beyond the fifth overlapping one does
// not escape stopSound (see ChannelSlots), and every new play takes the
// asset's volume and mute state. A play while paused starts the current
// slot from its beginning; the recorded positions are not used again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/soundService/ChannelSlots.hpp"
#include "services/soundService/interfaces/ISoundAsset.hpp"
#include "services/soundService/interfaces/ISoundGroup.hpp"

namespace services::assetLoaderService::interfaces {
class IFileLoaderObject;
}

namespace services::soundService {

class SoundAsset : public serviceBase::ServiceObjectBase, public virtual interfaces::ISoundAsset {
public:
    static std::shared_ptr<SoundAsset> create(core::ICore* core, const std::string& serviceName,
                                              std::weak_ptr<interfaces::ISoundGroup> group, std::string assetId = "",
                                              std::string path = "", double volume = 1,
                                              std::shared_ptr<rt::Sound> sound = nullptr, int viewID = -1);
    ~SoundAsset() override;

    // --- ISoundAsset ---------------------------------------------------------
    void destroy() override;
    double rightPeak() const override { return slots_.rightPeak(); }
    std::uint32_t duration() const override { return duration_; }
    bool isPlaying() const override { return slots_.anyPlaying(); }
    double leftPeak() const override { return slots_.leftPeak(); }
    double position() override { return slots_.position(); }
    bool muted() const override { return slots_.muted(); }
    void stopSound() override;
    std::shared_ptr<rt::Sound> sound() const override { return sound_; }
    void setVolume(double volume) override { slots_.setVolume(volume); }
    void muteSound() override { slots_.setMuted(!slots_.muted()); }
    void pauseSound() override;
    double volume() const override { return slots_.volume(); }
    void playSound(std::optional<double> startPosition = std::nullopt,
                   std::optional<int> loopCount = std::nullopt) override;
    bool isLoaded() const override { return loaded_; }

    // --- the rest ------------------------------------------------------------
    const std::string& assetId() const { return assetId_; }
    const std::string& path() const { return path_; }
    std::shared_ptr<interfaces::ISoundGroup> group() const { return group_.lock(); }
    bool paused() const { return paused_; }
    bool destroyed() const { return destroyed_; }
    const ChannelSlots& slots() const { return slots_; }

    // The bus delivers the asset's events; a plain runtime event keeps the
    // display container's own dispatching.
    using serviceBase::ServiceObjectBase::dispatchEvent;

private:
    SoundAsset(core::ICore* core, const std::string& serviceName, std::weak_ptr<interfaces::ISoundGroup> group,
               std::string assetId, std::string path, double volume, int viewID);

    void start(std::shared_ptr<rt::Sound> sound);
    void startLoading();
    void makeReady(std::shared_ptr<rt::Sound> sound);
    void onFileLoaded(rt::Event& event);
    void onFileNotLoaded(rt::Event& event);
    void loadFailed(const std::string& why);
    // Stops listening to the file loader and lets it go.
    void dropFileLoader();
    void onSlotComplete();
    void raise(const char* eventIdentifier);

    std::string assetId_;
    std::string path_;
    std::weak_ptr<interfaces::ISoundGroup> group_;
    std::shared_ptr<rt::Sound> sound_;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> fileLoader_;
    bool creating_ = false;
    ChannelSlots slots_;
    std::uint32_t duration_ = 0;
    bool loaded_ = false;
    bool paused_ = false;
    bool destroyed_ = false;
};

} // namespace services::soundService
