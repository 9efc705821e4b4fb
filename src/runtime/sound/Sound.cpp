/*
 * Loads encoded audio through a backend and wraps each play of it in a channel object. A channel
 * holds its sound and the sound holds its backend, while the completion callback kept by the
 * backend holds the channel, so the chain stays alive until the play ends or is stopped. stop()
 * and completed() both check and clear playing_, so whichever runs first settles the channel and
 * the other returns at once.
 */
#include "runtime/sound/Sound.hpp"

#include <cmath>
#include <fstream>
#include <iterator>

namespace rt {

Sound::Sound(std::shared_ptr<SoundBackend> backend, SoundBackend::SoundId id, double lengthMs, std::string name)
    : backend_(std::move(backend)), id_(id), lengthMs_(lengthMs), name_(std::move(name)) {}

// Each channel owns a reference to its sound, so this runs only once no channel of the sound is
// left.
Sound::~Sound() { backend_->unload(id_); }

Sound::LoadResult Sound::fromBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                   std::shared_ptr<SoundBackend> backend) {
    if (!backend) backend = sound::backend();
    const auto loaded = backend->load(bytes);
    if (!loaded) return Error{(name.empty() ? std::string("sound") : name) + ": " + loaded.error().message};
    return std::shared_ptr<Sound>(new Sound(std::move(backend), loaded->id, loaded->lengthMs, name));
}

Result<std::shared_ptr<Sound>, FileError> Sound::fromFile(const std::string& path,
                                                          std::shared_ptr<SoundBackend> backend) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileError{path, "cannot open file"};
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return FileError{path, "read error"};
    auto loaded = fromBytes(bytes, path, std::move(backend));
    // fromBytes leads its message with the name; a FileError keeps the path apart.
    const std::size_t named = (path.empty() ? std::string("sound") : path).size() + 2;
    // For the path a.ogg the message starts with "a.ogg: ", so named is 5 + 2 = 7 and substr
    // leaves the bare reason.
    if (!loaded) return FileError{path, loaded.error().message.substr(named)};
    return std::move(loaded).value();
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform& transform) {
    // NaN, infinite and negative starts all become 0.
    const double start = std::isfinite(startMs) && startMs > 0 ? startMs : 0.0;
    const int plays = std::max(1, loops);
    std::shared_ptr<SoundChannel> channel(new SoundChannel(shared_from_this(), start, plays, transform));
    // The backend holds this callback, and with it the channel, until the
    // play ends or is stopped.
    channel->play_ = backend_->play(id_, start, plays, transform, [channel] { channel->completed(); });
    if (channel->play_ == 0) return nullptr;
    channel->playing_ = true;
    return channel;
}

SoundChannel::SoundChannel(std::shared_ptr<Sound> sound, double startMs, int plays, const SoundTransform& transform)
    : sound_(std::move(sound)), startMs_(startMs), plays_(plays), transform_(transform), stoppedAt_(startMs) {}

// stopAll() on the backend drops plays without telling their channels, so playing_ can still be
// true then; the backend has to be asked too.
bool SoundChannel::playing() const { return playing_ && sound_->backend().isPlaying(play_); }

double SoundChannel::position() const { return playing() ? sound_->backend().position(play_) : stoppedAt_; }

double SoundChannel::leftPeak() const { return playing() ? sound_->backend().peaks(play_).left : 0; }
double SoundChannel::rightPeak() const { return playing() ? sound_->backend().peaks(play_).right : 0; }

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (playing_) sound_->backend().setTransform(play_, transform);
}

void SoundChannel::stop() {
    if (!playing_) return;
    // The backend drops its hold on this channel; stay alive until done.
    const auto self = shared_from_this();
    // Must come before playing_ is cleared: after that position() returns the old stoppedAt_
    // instead of asking the backend.
    stoppedAt_ = position();
    playing_ = false;
    sound_->backend().stop(play_);
}

void SoundChannel::completed() {
    if (!playing_) return;
    const auto self = shared_from_this();
    // Both fields are settled before the dispatch, so a listener already sees playing() false and
    // position() at the sound's length.
    playing_ = false;
    stoppedAt_ = sound_->length();
    Event e(SOUND_COMPLETE);
    dispatchEvent(e);
}

} // namespace rt
