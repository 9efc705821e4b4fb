// SDL_mixer, loaded when the audio device is first opened. Linking it
// brings in its decoders and the synthesiser with theirs (FLAC, Opus,
// Vorbis, MP3, JACK, libsndfile, readline, Berkeley DB ...), whose symbols
// the dynamic linker would otherwise bind at every start, also in the runs
// that never open the device (headless and virtual-clock runs). The device
// backend calls the functions below as it would call the library's own;
// each one loads the library on first use and forwards.
//
// When the library cannot be loaded, opening the device fails with the
// reason in SDL's error text, and nothing else is called.

#include <string>

#include "runtime/modules/LateLibrary.hpp"

// The definitions stay inside this library: SDL_mixer's own calls to its
// public functions must reach SDL_mixer, not these. SDL's headers mark
// every function for export; with DECLSPEC empty the pragma holds.
#define DECLSPEC
#include <SDL.h>

#pragma GCC visibility push(hidden)
#include <SDL_mixer.h>

namespace {

// Never destroyed: the device may close after static destruction began.
const rt::detail::LateLibrary& mixer() {
    static const auto* library = new rt::detail::LateLibrary("libSDL2_mixer-2.0.so.0");
    return *library;
}

// The library's own function of that name, or null (SDL's error text then
// says why).
template <class F>
F* function(const char* name) {
    std::string why;
    F* f = mixer().function<F>(name, why);
    if (!f) SDL_SetError("%s", why.c_str());
    return f;
}

} // namespace

#define DORVEL_MIXER_FORWARD(Result, name, failed, params, args) \
    DORVEL_LATE_FORWARD(function, Result, name, failed, params, args)
#define DORVEL_MIXER_FORWARD_VOID(name, params, args) DORVEL_LATE_FORWARD_VOID(function, name, params, args)

extern "C" {

DORVEL_MIXER_FORWARD(int, Mix_Init, 0, (int flags), (flags))
DORVEL_MIXER_FORWARD_VOID(Mix_Quit, (void), ())
DORVEL_MIXER_FORWARD(int, Mix_OpenAudioDevice, -1,
                     (int frequency, Uint16 format, int channels, int chunksize, const char* device, int changes),
                     (frequency, format, channels, chunksize, device, changes))
DORVEL_MIXER_FORWARD_VOID(Mix_CloseAudio, (void), ())
DORVEL_MIXER_FORWARD(int, Mix_AllocateChannels, 0, (int channels), (channels))
DORVEL_MIXER_FORWARD_VOID(Mix_ChannelFinished, (void (*finished)(int channel)), (finished))
DORVEL_MIXER_FORWARD(Mix_Chunk*, Mix_LoadWAV_RW, nullptr, (SDL_RWops * source, int freeSource), (source, freeSource))
DORVEL_MIXER_FORWARD(Mix_Chunk*, Mix_QuickLoad_RAW, nullptr, (Uint8 * memory, Uint32 length), (memory, length))
DORVEL_MIXER_FORWARD_VOID(Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
DORVEL_MIXER_FORWARD(int, Mix_PlayChannel, -1, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
DORVEL_MIXER_FORWARD(int, Mix_HaltChannel, 0, (int channel), (channel))
DORVEL_MIXER_FORWARD(int, Mix_Volume, 0, (int channel, int volume), (channel, volume))
DORVEL_MIXER_FORWARD(int, Mix_SetPanning, 0, (int channel, Uint8 left, Uint8 right), (channel, left, right))
DORVEL_MIXER_FORWARD(int, Mix_RegisterEffect, 0, (int channel, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg),
                     (channel, f, d, arg))
DORVEL_MIXER_FORWARD(int, Mix_UnregisterAllEffects, 0, (int channel), (channel))

} // extern "C"

#pragma GCC visibility pop
