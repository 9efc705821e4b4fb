#include "runtime/sound/SdlMixerBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/sound/SoundFormat.hpp"

namespace rt {

namespace {

// The device format; chunks are converted to it when they are decoded.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::uint32_t kFrameBytes = 4; // 16-bit stereo
constexpr int kInitialChannels = 16;
constexpr int kBufferFrames = 1024;

std::atomic<int> g_closeDelayMs{SdlMixerBackend::kCloseDelayMs};

double bytesToMs(std::uint64_t bytes) { return double(bytes / kFrameBytes) * 1000.0 / kRate; }
std::uint64_t msToBytes(double ms) { return std::uint64_t(std::floor(ms * kRate / 1000.0)) * kFrameBytes; }

// One mixer channel. The audio thread reads and writes the atomics; `play`
// changes under Impl::mutex only.
struct Slot {
    std::atomic<SoundBackend::PlayId> play{0};
    std::atomic<std::uint64_t> bytes{0}; // taken by the mixer since the play began
    std::atomic<float> peakLeft{0}, peakRight{0};
    EventLoop* loop = nullptr; // where the play's completion goes; under Impl::mutex
};

// Runs on the audio thread for every block the mixer takes from a channel,
// before volume and panning: counts the bytes (the play's position) and
// measures the block's levels.
void measureBlock(int, void* stream, int len, void* udata) {
    auto* slot = static_cast<Slot*>(udata);
    slot->bytes.fetch_add(std::uint64_t(std::max(len, 0)), std::memory_order_relaxed);
    const auto* s = static_cast<const std::int16_t*>(stream);
    int left = 0, right = 0;
    for (int i = 0, n = len / int(kFrameBytes); i < n; ++i) {
        left = std::max(left, std::abs(int(s[2 * i])));
        right = std::max(right, std::abs(int(s[2 * i + 1])));
    }
    slot->peakLeft.store(float(left) / 32768.f, std::memory_order_relaxed);
    slot->peakRight.store(float(right) / 32768.f, std::memory_order_relaxed);
}

void applyTransform(int channel, const SoundTransform& t) {
    const double volume = std::clamp(std::isfinite(t.volume) ? t.volume : 1.0, 0.0, 1.0);
    Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
    Mix_SetPanning(channel, Uint8(std::lround(255 * std::clamp(t.leftGain(), 0.0, 1.0))),
                   Uint8(std::lround(255 * std::clamp(t.rightGain(), 0.0, 1.0))));
}

std::atomic<SdlMixerBackend::Impl*> g_active{nullptr};
std::mutex g_openMutex;
std::weak_ptr<SdlMixerBackend> g_backend;

void channelFinished(int channel);

// Opens the device in the one format every chunk is decoded to; empty, or
// why it cannot open.
std::string openDevice() {
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0)
        return std::string("audio device: ") + Mix_GetError();
    return {};
}

} // namespace

struct SdlMixerBackend::Impl {
    struct Play {
        SoundId sound;
        int channel;        // -1: nothing to hear, completion already posted
        Mix_Chunk* partial; // the tail of the sound from the start position, or nullptr
        double startMs;
        std::uint64_t segmentBytes;
        SoundTransform transform;
        std::function<void()> onComplete;
    };

    // Shared with the audio thread.
    std::mutex mutex;
    std::vector<std::unique_ptr<Slot>> slots;
    std::weak_ptr<Impl> self;

    // Loop thread only.
    std::map<SoundId, Mix_Chunk*> sounds;
    std::map<PlayId, Play> plays;
    SoundId nextSound = 1;
    PlayId nextPlay = 1;
    bool open = true;

    // While nothing plays the device is closed: its audio thread would
    // otherwise wake for every buffer to mix silence. The next load or play
    // opens it again in the same format, so the chunks stay good.
    bool deviceOpen = true;
    EventLoop* closeLoop = nullptr;
    LifeToken::Watch closeLoopLife;
    EventLoop::TimerId closeTimer = 0;

    bool ensureOpen() {
        cancelClose();
        if (deviceOpen) return true;
        if (!openDevice().empty()) return false;
        deviceOpen = true;
        std::size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            count = slots.size();
        }
        Mix_AllocateChannels(int(count));
        Mix_ChannelFinished(channelFinished);
        return true;
    }

    void cancelClose() {
        if (closeTimer && closeLoopLife) closeLoop->cancel(closeTimer);
        closeTimer = 0;
        closeLoop = nullptr;
    }

    // Closes the device a while after the last play ended, once the
    // device has played out what it was given (closing on silence gives no
    // click).
    void closeWhenIdle() {
        if (!open || !deviceOpen || !plays.empty()) return;
        cancelClose();
        closeLoop = &EventLoop::current();
        closeLoopLife = closeLoop->watch();
        closeTimer = closeLoop->callLater(g_closeDelayMs.load(), [weak = self] {
            if (auto impl = weak.lock()) {
                impl->closeTimer = 0;
                impl->closeDevice();
            }
        });
    }

    void closeDevice() {
        if (!deviceOpen || !plays.empty()) return;
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        deviceOpen = false;
    }

    void grow(int count) {
        Mix_AllocateChannels(count); // locks the audio thread out itself
        std::lock_guard<std::mutex> lock(mutex);
        while (int(slots.size()) < count) slots.push_back(std::make_unique<Slot>());
    }

    // A free mixer channel, reserved for the play.
    int reserve(PlayId id, EventLoop* loop) {
        for (;;) {
            int count = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (std::size_t i = 0; i < slots.size(); ++i) {
                    Slot& s = *slots[i];
                    if (s.play.load() != 0) continue;
                    s.play = id;
                    s.loop = loop;
                    s.bytes = 0;
                    s.peakLeft = s.peakRight = 0;
                    return int(i);
                }
                count = int(slots.size());
            }
            grow(std::max(kInitialChannels, count * 2));
        }
    }

    // Takes the channel back from the play; false when it had ended already.
    bool unreserve(int channel, PlayId id) {
        std::lock_guard<std::mutex> lock(mutex);
        if (channel < 0 || std::size_t(channel) >= slots.size()) return false;
        PlayId expected = id;
        return slots[std::size_t(channel)]->play.compare_exchange_strong(expected, 0);
    }

    // On the audio thread (or inside a halt): hands the completion to the
    // play's loop.
    void finishedOnMixer(int channel) {
        std::unique_lock<std::mutex> lock(mutex);
        if (channel < 0 || std::size_t(channel) >= slots.size()) return;
        Slot& s = *slots[std::size_t(channel)];
        const PlayId id = s.play.exchange(0);
        if (id == 0 || !s.loop) return;
        EventLoop* loop = s.loop;
        std::weak_ptr<Impl> weak = self;
        lock.unlock();
        loop->postFromAnyThread([weak, id] {
            if (auto impl = weak.lock()) impl->completed(id);
        });
    }

    void completed(PlayId id) {
        auto it = plays.find(id);
        if (it == plays.end()) return; // stopped meanwhile
        if (it->second.partial) Mix_FreeChunk(it->second.partial);
        auto done = std::move(it->second.onComplete);
        plays.erase(it);
        closeWhenIdle();
        if (done) done();
    }

    void release(std::map<PlayId, Play>::iterator it) {
        Play& p = it->second;
        if (p.channel >= 0 && unreserve(p.channel, it->first)) Mix_HaltChannel(p.channel);
        if (p.partial) Mix_FreeChunk(p.partial);
        auto done = std::move(p.onComplete); // dropped after the play is gone
        plays.erase(it);
        closeWhenIdle();
    }

    void shutdown() {
        if (!open) return;
        open = false;
        cancelClose();
        Mix_ChannelFinished(nullptr);
        g_active = nullptr;
        // The mixer has no channels while the device is closed.
        if (deviceOpen) Mix_HaltChannel(-1);
        std::vector<std::function<void()>> dropped;
        for (auto& [id, p] : plays) {
            if (p.partial) Mix_FreeChunk(p.partial);
            dropped.push_back(std::move(p.onComplete));
        }
        plays.clear();
        for (auto& [id, chunk] : sounds) Mix_FreeChunk(chunk);
        sounds.clear();
        if (deviceOpen) Mix_CloseAudio();
        deviceOpen = false;
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {
void channelFinished(int channel) {
    if (SdlMixerBackend::Impl* impl = g_active.load()) impl->finishedOnMixer(channel);
}
} // namespace

Result<std::shared_ptr<SdlMixerBackend>, Error> SdlMixerBackend::open() {
    std::lock_guard<std::mutex> lock(g_openMutex);
    if (auto existing = g_backend.lock()) return existing;
    auto fail = [](std::string why) { return Error{std::move(why)}; };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_OPUS); // formats missing here fail at load
    if (std::string why = openDevice(); !why.empty()) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    auto impl = std::make_shared<Impl>();
    impl->self = impl;
    impl->grow(kInitialChannels);
    g_active = impl.get();
    Mix_ChannelFinished(channelFinished);
    std::shared_ptr<SdlMixerBackend> backend(new SdlMixerBackend(impl));
    g_backend = backend;
    impl->closeWhenIdle();
    return backend;
}

SdlMixerBackend::SdlMixerBackend(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixerBackend::~SdlMixerBackend() { impl_->shutdown(); }

SoundBackend::LoadResult SdlMixerBackend::load(std::span<const std::uint8_t> bytes) {
    const auto info = probeSound(bytes);
    if (!info) return info.error();
    // Decoding converts to the open device's format.
    if (!impl_->ensureOpen()) return Error{std::string("audio device: ") + Mix_GetError()};
    struct IdleAfter {
        Impl& m;
        ~IdleAfter() { m.closeWhenIdle(); }
    } idleAfter{*impl_};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) return Error{std::string(soundFormatName(info->format)) + " data cannot be decoded: " + Mix_GetError()};
    if (chunk->alen < kFrameBytes) {
        Mix_FreeChunk(chunk);
        return Error{std::string(soundFormatName(info->format)) + " data holds no audio"};
    }
    const SoundId id = impl_->nextSound++;
    impl_->sounds[id] = chunk;
    return Loaded{id, bytesToMs(chunk->alen)};
}

void SdlMixerBackend::unload(SoundId sound) {
    for (auto it = impl_->plays.begin(); it != impl_->plays.end();) {
        auto next = std::next(it);
        if (it->second.sound == sound) impl_->release(it);
        it = next;
    }
    auto it = impl_->sounds.find(sound);
    if (it == impl_->sounds.end()) return;
    Mix_FreeChunk(it->second);
    impl_->sounds.erase(it);
}

SoundBackend::PlayId SdlMixerBackend::play(SoundId sound, double startMs, int plays, const SoundTransform& transform,
                                           std::function<void()> onComplete) {
    Impl& m = *impl_;
    auto s = m.sounds.find(sound);
    if (!m.open || s == m.sounds.end() || plays < 1) return 0;
    Mix_Chunk* whole = s->second;
    const std::uint64_t offset = std::min<std::uint64_t>(msToBytes(std::max(0.0, startMs)), whole->alen);
    const PlayId id = m.nextPlay++;
    EventLoop* loop = &EventLoop::current();

    if (offset + kFrameBytes > whole->alen) {
        // Starting at (or past) the end: nothing to hear, done at once.
        m.plays.emplace(id, Impl::Play{sound, -1, nullptr, startMs, 0, transform, std::move(onComplete)});
        loop->post([weak = std::weak_ptr<Impl>(impl_), id] {
            if (auto impl = weak.lock()) impl->completed(id);
        });
        return id;
    }
    // Each repetition starts again at the start position, so the mixer
    // plays the tail of the sound as a chunk of its own (sharing the data).
    Mix_Chunk* partial = offset ? Mix_QuickLoad_RAW(whole->abuf + offset, Uint32(whole->alen - offset)) : nullptr;
    if (offset && !partial) return 0;
    if (!m.ensureOpen()) {
        if (partial) Mix_FreeChunk(partial);
        m.closeWhenIdle();
        return 0;
    }
    const int channel = m.reserve(id, loop);
    Mix_UnregisterAllEffects(channel);
    Mix_RegisterEffect(channel, measureBlock, nullptr, m.slots[std::size_t(channel)].get());
    applyTransform(channel, transform);
    if (Mix_PlayChannel(channel, partial ? partial : whole, plays - 1) < 0) {
        m.unreserve(channel, id);
        Mix_UnregisterAllEffects(channel);
        if (partial) Mix_FreeChunk(partial);
        m.closeWhenIdle();
        return 0;
    }
    m.plays.emplace(id, Impl::Play{sound, channel, partial, startMs, whole->alen - offset, transform,
                                   std::move(onComplete)});
    return id;
}

void SdlMixerBackend::stop(PlayId play) {
    auto it = impl_->plays.find(play);
    if (it != impl_->plays.end()) impl_->release(it);
}

void SdlMixerBackend::stopAll() {
    while (!impl_->plays.empty()) impl_->release(impl_->plays.begin());
}

bool SdlMixerBackend::isPlaying(PlayId play) const { return impl_->plays.count(play) != 0; }

double SdlMixerBackend::position(PlayId play) const {
    auto it = impl_->plays.find(play);
    if (it == impl_->plays.end()) return 0;
    const Impl::Play& p = it->second;
    if (p.channel < 0 || p.segmentBytes == 0) return p.startMs;
    const Slot& s = *impl_->slots[std::size_t(p.channel)];
    // Ended on the mixer, completion on its way: at the end.
    if (s.play.load() != play) return p.startMs + bytesToMs(p.segmentBytes);
    return p.startMs + bytesToMs(s.bytes.load(std::memory_order_relaxed) % p.segmentBytes);
}

SoundPeaks SdlMixerBackend::peaks(PlayId play) const {
    auto it = impl_->plays.find(play);
    if (it == impl_->plays.end() || it->second.channel < 0) return {};
    const Slot& s = *impl_->slots[std::size_t(it->second.channel)];
    if (s.play.load() != play) return {};
    const SoundTransform& t = it->second.transform;
    const double volume = std::clamp(t.volume, 0.0, 1.0);
    return {std::min(1.0, s.peakLeft.load() * volume * t.leftGain()),
            std::min(1.0, s.peakRight.load() * volume * t.rightGain())};
}

void SdlMixerBackend::setTransform(PlayId play, const SoundTransform& transform) {
    auto it = impl_->plays.find(play);
    if (it == impl_->plays.end()) return;
    it->second.transform = transform;
    const int channel = it->second.channel;
    if (channel >= 0 && impl_->slots[std::size_t(channel)]->play.load() == play) applyTransform(channel, transform);
}

bool SdlMixerBackend::deviceOpen() const { return impl_->deviceOpen; }

void SdlMixerBackend::setCloseDelay(int ms) { g_closeDelayMs = std::max(0, ms); }

int SdlMixerBackend::mixerChannels() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return int(impl_->slots.size());
}

} // namespace rt
