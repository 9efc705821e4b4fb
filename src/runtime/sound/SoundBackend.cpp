/*
 * Keeps the one backend shared by the process behind a mutex and creates a silent virtual one on
 * first use if none is set. Replacing it stops the plays of the old one. The installer tries the
 * audio device first unless a virtual clock is asked for.
 */
#include "runtime/sound/SoundBackend.hpp"

#include <iostream>
#include <mutex>
#include <utility>

#include "runtime/sound/SdlMixerBackend.hpp"
#include "runtime/sound/VirtualSoundBackend.hpp"

namespace rt::sound {

namespace {
std::mutex g_mutex;
std::shared_ptr<SoundBackend> g_backend;
} // namespace

std::shared_ptr<SoundBackend> backend() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_backend) g_backend = std::make_shared<VirtualSoundBackend>();
    return g_backend;
}

void setBackend(std::shared_ptr<SoundBackend> next) {
    std::shared_ptr<SoundBackend> previous;
    {
        // The lock ends with this block because backend(), called below, takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        previous = std::exchange(g_backend, std::move(next));
    }
    // Channels playing on the old backend hold it (and it holds them); stop
    // them so neither outlives its use.
    if (previous && previous != backend()) previous->stopAll();
}

std::shared_ptr<SoundBackend> installDefaultBackend(bool virtualClock) {
    std::shared_ptr<SoundBackend> chosen;
    if (!virtualClock) {
        auto opened = SdlMixerBackend::open();
        if (opened) chosen = opened.value();
        else std::cerr << "sound: cannot open the audio device (" << opened.error().message << "); playing without audio\n";
    }
    if (!chosen) chosen = std::make_shared<VirtualSoundBackend>();
    setBackend(chosen);
    return chosen;
}

} // namespace rt::sound
